#pragma once
// Connects the noise, statistics, retention-time-lock and graduation branches of the dispatch
// to their drivers, with their built-in templates and the export-mode result file.

class TChromModule;
class TDataModule1;
class TReportPrintModule;

void InstallAuxReportDrivers(TReportPrintModule& dispatch, TDataModule1& data, TChromModule& chrom);
