#include "ReportDrivers.h"

#include "AuxReportDrivers.h"
#include "Bilingual.h"
#include "ChromDriver.h"
#include "ChromHooks.h"
#include "Dispatcher.h"
#include "GasolineProtocolDialog.h"
#include "JobRecord.h"
#include "MethodReport.h"
#include "PacketReport.h"
#include "PeakPropertyReport.h"
#include "Programmes.h"
#include "Prompt.h"
#include "ProtocolReport.h"
#include "RepeatabilityReport.h"
#include "Report.h"
#include "ReportSession.h"
#include "ResultFile.h"
#include "RunDocument.h"
#include "Templates.h"

namespace {

// The title of a PDF file of the report: its kind, and the chromatogram's or method's name.
QString DocumentTitle(const QString& kind, const QString& name) {
    const QString n = name.trimmed();
    return tarvex::Pick(kind) + (n.isEmpty() ? QString() : QStringLiteral(": ") + n);
}

} // namespace

void InstallReportDrivers(Dispatcher& dispatch, ReportSession& data, JobRecord& chrom) {
    data.SetBuiltInTemplate(data.commonReport(),
                            tarvex::templates::bytes(QStringLiteral("CommonReport.fr3")));

    dispatch.drivers.chromatogram = [&data, &chrom] {
        tarvex::setRunDocument(
            DocumentTitle(QStringLiteral("Хроматограмма\r\nChromatogram"), chrom.szNameChrom()),
            chrom.szNameMan().trimmed());
        InstallChromatogramSources(data, chrom);
        InstallProgrammeSources(data, chrom);
        InstallDetectorSources(data, chrom);
        data.commonReport().onBeforePrint = [&data, &chrom](tarvex::engine::Object& object) {
            commonBeforePrint(data, chrom, object);
            MethodBeforePrint(data, chrom, object);
        };
        RunChromatogramReport(data, chrom, [](ReportSession& d, JobRecord& c) {
            WriteResultFile(d, c, d.commonReport(), true);
        });
    };

    // The gasoline protocol, packet, repeatability and peak-property reports.
    data.SetBuiltInTemplate(data.packetReport(),
                            tarvex::templates::bytes(QStringLiteral("PacketReport.fr3")));
    data.SetBuiltInTemplate(data.repeatabilityReport(),
                            tarvex::templates::bytes(QStringLiteral("ShodReport.fr3")));
    data.SetBuiltInTemplate(data.peakPropertyReport(),
                            tarvex::templates::bytes(QStringLiteral("PeakPropertyReport.fr3")));
    dispatch.drivers.protocol = [&data] {
        return PrintProtocolReport(
            [&data](const GasolineRecord& record) { GasolineProtocolDialog::PrintProtocol(data, record); });
    };
    dispatch.drivers.packet = [&data] { PrintPacketReport(data); };
    const RepeatabilityFileWriter writeReportFile = [&chrom](ReportSession& d,
                                                             tarvex::engine::Report& report) {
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
        data.commonReport().onBeforePrint = [&data, &chrom](tarvex::engine::Object& object) {
            commonBeforePrint(data, chrom, object);
            MethodBeforePrint(data, chrom, object);
        };
        RunMethodReport(data, chrom, [](ReportSession& d, JobRecord& c) {
            WriteResultFile(d, c, d.commonReport(), false);
        });
    };
}
