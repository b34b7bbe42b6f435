#include "ReportDrivers.h"

#include "AuxReportDrivers.h"
#include "Bilingual.h"
#include "ChromDriver.h"
#include "ChromReport.h"
#include "MethodReport.h"
#include "PacketDriver.h"
#include "PeakPropertyDriver.h"
#include "Programmes.h"
#include "Prompt.h"
#include "ProtocolDriver.h"
#include "Report.h"
#include "RunDocument.h"
#include "ResultFile.h"
#include "ResultTables.h"
#include "ShodDriver.h"
#include "TBenzinForm.h"
#include "TChromModule.h"
#include "TDataModule1.h"
#include "TReportPrintModule.h"
#include "templates.h"

namespace {

// The title of a PDF file of the report: its kind, and the chromatogram's or method's name.
QString DocumentTitle(const QString& kind, const QString& name) {
    const QString n = name.trimmed();
    return tarvex::Pick(kind) + (n.isEmpty() ? QString() : QStringLiteral(": ") + n);
}

} // namespace

void InstallReportDrivers(TReportPrintModule& dispatch, TDataModule1& data, TChromModule& chrom) {
    data.SetBuiltInTemplate(data.CommonReport(),
                            tarvex::templates::bytes(QStringLiteral("CommonReport.fr3")));

    dispatch.drivers.chromatogram = [&data, &chrom] {
        tarvex::setRunDocument(DocumentTitle(QStringLiteral("Хроматограмма\r\nChromatogram"), chrom.szNameChrom()),
                               chrom.szNameMan().trimmed());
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
    data.SetBuiltInTemplate(data.PacketReport(),
                            tarvex::templates::bytes(QStringLiteral("PacketReport.fr3")));
    data.SetBuiltInTemplate(data.ShodReport(), tarvex::templates::bytes(QStringLiteral("ShodReport.fr3")));
    data.SetBuiltInTemplate(data.PeakPropertyReport(),
                            tarvex::templates::bytes(QStringLiteral("PeakPropertyReport.fr3")));
    dispatch.drivers.protocol = [&data] {
        return PrintProtocolReport(
            [&data](const TGasolineRecord& record) { TBenzinForm::PrintProtocol(data, record); });
    };
    dispatch.drivers.packet = [&data] { PrintPacketReport(data); };
    const TReportFileWriter writeReportFile = [&chrom](TDataModule1& d, tarvex::engine::Report& report) {
        WritePageFormatResult(d, chrom, report);
    };
    dispatch.drivers.repeatability = [&data, writeReportFile] {
        PrintRepeatabilityReport(data, writeReportFile);
    };
    dispatch.drivers.peakProperty = [&data, writeReportFile] {
        PrintPeakPropertyReport(data, writeReportFile);
    };
    InstallAuxReportDrivers(dispatch, data, chrom);
    dispatch.drivers.method = [&data, &chrom] {
        tarvex::setRunDocument(DocumentTitle(QStringLiteral("Метод\r\nMethod"), chrom.szNameMethod()),
                               chrom.szNameMan().trimmed());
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
