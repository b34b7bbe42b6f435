#include "ReportDrivers.h"

#include "AuxReportDrivers.h"
#include "ChromDriver.h"
#include "Bilingual.h"
#include "ChromReport.h"
#include "MethodReport.h"
#include "PacketDriver.h"
#include "PeakPropertyDriver.h"
#include "ProtocolDriver.h"
#include "ShodDriver.h"
#include "TBenzinForm.h"
#include "Programmes.h"
#include "Prompt.h"
#include "Report.h"
#include "ResultFile.h"
#include "ResultTables.h"
#include "TChromModule.h"
#include "TDataModule1.h"
#include "TReportPrintModule.h"
#include "templates.h"

void InstallReportDrivers(TReportPrintModule& dispatch, TDataModule1& data, TChromModule& chrom) {
    data.SetBuiltInTemplate(data.CommonReport(), tarvex::templates::bytes(QStringLiteral("CommonReport.fr3")));

    dispatch.drivers.chromatogram = [&data, &chrom] {
        InstallChromatogramSources(data, chrom);
        InstallProgrammeSources(data, chrom);
        InstallDetectorSources(data, chrom);
        data.CommonReport().onBeforePrint = [&data, &chrom](tarvex::engine::Object& object) {
            CommonReportBeforePrint(data, chrom, object);
            MethodBeforePrint(data, chrom, object);
        };
        RunChromatogramReport(data, chrom, [](TDataModule1& d, TChromModule& c) {
            const TResultTables tables(c, d.printSettings);
            WriteResultFile(d, c, d.CommonReport(), &tables);
        });
    };

    // The gasoline protocol, packet, repeatability and peak-property reports.
    data.SetBuiltInTemplate(data.PacketReport(), tarvex::templates::bytes(QStringLiteral("PacketReport.fr3")));
    data.SetBuiltInTemplate(data.ShodReport(), tarvex::templates::bytes(QStringLiteral("ShodReport.fr3")));
    data.SetBuiltInTemplate(data.PeakPropertyReport(), tarvex::templates::bytes(QStringLiteral("PeakPropertyReport.fr3")));
    dispatch.drivers.protocol = [&data] {
        return PrintProtocolReport([&data](const TGasolineRecord& record) { TBenzinForm::PrintProtocol(data, record); });
    };
    dispatch.drivers.packet = [&data] { PrintPacketReport(data); };
    const TReportFileWriter writeReportFile = [&chrom](TDataModule1& d, tarvex::engine::Report& report) {
        // The file's name and format are in the print settings, which these reports' branches do
        // not otherwise read.
        if (!d.ReadPrintSettings()) {
            tarvex::prompt().error(QStringLiteral(
                "Отсутствуют настройки печати хроматограммы\r\nthere Are no adjustments of a press chromatogram"));
            return;
        }
        // The workbook, the listings and the signal files are made of a chromatogram; these
        // reports have none, and an empty listing must not pass for a result.
        const int format = d.printSettings.bExport_Format();
        if (format == 7 || (format >= 9 && format <= 12)) {
            tarvex::prompt().error(tarvex::Pick(QStringLiteral("Этот формат файла результата не поддерживается\r\n"
                                                               "This result file format is not supported")) +
                                   QStringLiteral(" (%1)").arg(format));
            return;
        }
        WriteResultFile(d, chrom, report, nullptr);
    };
    dispatch.drivers.repeatability = [&data, writeReportFile] { PrintRepeatabilityReport(data, writeReportFile); };
    dispatch.drivers.peakProperty = [&data, writeReportFile] { PrintPeakPropertyReport(data, writeReportFile); };
    InstallAuxReportDrivers(dispatch, data, chrom);
    dispatch.drivers.method = [&data, &chrom] {
        LoadCompGradGraphs(data);
        LoadGroupGradGraphs(data);
        InstallMethodSources(data, chrom);
        InstallProgrammeSources(data, chrom);
        InstallDetectorSources(data, chrom);
        data.CommonReport().onBeforePrint = [&data, &chrom](tarvex::engine::Object& object) {
            CommonReportBeforePrint(data, chrom, object);
            MethodBeforePrint(data, chrom, object);
        };
        RunMethodReport(data, chrom, [](TDataModule1& d, TChromModule& c) {
            WriteResultFile(d, c, d.CommonReport(), nullptr);
        });
    };
}
