#pragma once
// Connects the dispatch's branches to the report drivers this program has.

class JobRecord;
class ReportSession;
class Dispatcher;

/// Loads the built-in templates into the report components and installs the drivers.
void InstallReportDrivers(Dispatcher& dispatch, ReportSession& data, JobRecord& chrom);
