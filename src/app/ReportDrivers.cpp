/*
 * Installs all the report drivers on the dispatcher. Every session component first gets its
 * built-in template, then each driver slot gets a closure that sets up its row sources and hooks
 * and prints. Chromatogram and method write their result file directly; the page-format reports go
 * through the format check. `data` and `chrom` are captured by reference and must outlive the
 * dispatcher. Every driver but protocol returns true; protocol returns PrintProtocolReport's
 * answer, and on false the dispatcher shows its refusal.
 */
#include "ReportDrivers.h"

#include "Bilingual.h"
#include "ChromDriver.h"
#include "ChromHooks.h"
#include "Dispatcher.h"
#include "GasolineProtocolDialog.h"
#include "GraduationBlock.h"
#include "GraduationReport.h"
#include "JobRecord.h"
#include "MethodReport.h"
#include "NoiseReport.h"
#include "PacketReport.h"
#include "PeakPropertyReport.h"
#include "Programmes.h"
#include "Prompt.h"
#include "ProtocolReport.h"
#include "RepeatabilityReport.h"
#include "Report.h"
#include "ReportSession.h"
#include "ResultFile.h"
#include "RtlReport.h"
#include "RunDocument.h"
#include "StatisticsReport.h"
#include "Templates.h"

#include <memory>

using namespace tarvex::ui;

using namespace tarvex::reports;

using namespace tarvex::outputs;

namespace tarvex::app {

using namespace tarvex::intake;

namespace {

// The title of a PDF file of the report: its kind, and the chromatogram's or method's name.
QString DocumentTitle(const QString& kind, const QString& name) {
    const QString n = name.trimmed();
    // A name of "  Sample1 " gives the active language's line of the kind, then ": Sample1"; a
    // blank name gives the kind alone.
    return tarvex::Pick(kind) + (n.isEmpty() ? QString() : QStringLiteral(": ") + n);
}

// The chromatogram and the method print through CommonReport with the same row sources and
// object hook; they differ in their title, sources and driver.
void InstallCommonHooks(ReportSession& data, JobRecord& chrom) {
    InstallProgrammeSources(data, chrom);
    InstallDetectorSources(data, chrom);
    // Assigned rather than added, so installing the hooks again replaces them instead of stacking
    // them; each object runs the common step, then the method step.
    data.commonReport().onBeforePrint = [&data, &chrom](tarvex::engine::Object& object) {
        commonBeforePrint(data, chrom, object);
        MethodBeforePrint(data, chrom, object);
    };
}

} // namespace

void InstallReportDrivers(Dispatcher& dispatch, ReportSession& data, JobRecord& chrom) {
    // Runs before any driver, so a later load of edited bytes into a component, as the job preview
    // does, replaces the built-in one.
    for (int i = 0; i < ReportSession::kComponentCount; ++i) {
        ReportComponent& c = data.component(i);
        data.SetBuiltInTemplate(*c.report, tarvex::templates::bytes(c.builtInFile));
    }

    // Copied into each page-format driver; the session and record stay captured by reference.
    const ResultWriter pageFormat = [&data, &chrom](tarvex::engine::Report& report) {
        return WritePageFormatResult(data, chrom, report);
    };
    dispatch.drivers.chromatogram = [&data, &chrom] {
        tarvex::setRunDocument(
            DocumentTitle(QStringLiteral("Хроматограмма\r\nChromatogram"), chrom.szNameChrom()),
            chrom.szNameMan().trimmed());
        InstallChromatogramSources(data, chrom);
        InstallCommonHooks(data, chrom);
        // The chromatogram is the only driver that passes true as WriteResultFile's last argument.
        RunChromatogramReport(data, chrom, [&data, &chrom](tarvex::engine::Report& report) {
            return WriteResultFile(data, chrom, report, true);
        });
        // Returns true regardless: the dispatcher reads the chromatogram block before calling this
        // driver, and it refuses the report when that block is missing.
        return true;
    };
    dispatch.drivers.method = [&data, &chrom] {
        tarvex::setRunDocument(DocumentTitle(QStringLiteral("Метод\r\nMethod"), chrom.szNameMethod()),
                               chrom.szNameMan().trimmed());
        LoadCompGradGraphs(data);
        LoadGroupGradGraphs(data);
        InstallMethodSources(data, chrom);
        InstallCommonHooks(data, chrom);
        RunMethodReport(data, chrom, [&data, &chrom](tarvex::engine::Report& report) {
            return WriteResultFile(data, chrom, report, false);
        });
        return true;
    };
    dispatch.drivers.noise = [&data, pageFormat] {
        PrintNoiseReport(data, pageFormat);
        return true;
    };
    dispatch.drivers.statistics = [&data, pageFormat] {
        PrintStatisticsReport(data, pageFormat);
        return true;
    };
    dispatch.drivers.rtl = [&data, pageFormat] {
        PrintRtlReport(data, pageFormat);
        return true;
    };
    // One decoded block is shared by all copies of the driver and is decoded again on every call.
    auto graduation = std::make_shared<GraduationBlock>();
    dispatch.drivers.graduation = [&data, pageFormat, graduation] {
        DecodeGraduationBlock(data, *graduation);
        PrintGraduationReport(data, *graduation, pageFormat);
        return true;
    };
    // The protocol has no block read by the dispatcher, so its driver's result is the only sign of
    // missing data; each record is printed through the dialog's PrintProtocol.
    dispatch.drivers.protocol = [&data] {
        return PrintProtocolReport(
            [&data](const GasolineRecord& record) { GasolineProtocolDialog::PrintProtocol(data, record); });
    };
    dispatch.drivers.packet = [&data] {
        PrintPacketReport(data);
        return true;
    };
    dispatch.drivers.repeatability = [&data, pageFormat] {
        PrintRepeatabilityReport(data, pageFormat);
        return true;
    };
    dispatch.drivers.peakProperty = [&data, pageFormat] {
        PrintPeakPropertyReport(data, pageFormat);
        return true;
    };
}

bool WritePageFormatResult(ReportSession& data, JobRecord& chrom, tarvex::engine::Report& report) {
    // The settings are read lazily, only when none are held yet; a set already read is reused.
    if (data.printSettings.size() == 0 && !data.ReadPrintSettings()) {
        tarvex::prompt().error(QStringLiteral("Отсутствуют настройки печати хроматограммы\r\nthere Are no "
                                              "adjustments of a press chromatogram"));
        return false;
    }
    const int format = data.printSettings.bExport_Format();
    // For example, Pdf passes and PreparedReport passes, while any other value above Pdf is
    // refused with its number shown.
    if (format > int(ExportFormat::Pdf) && format != int(ExportFormat::PreparedReport)) {
        tarvex::prompt().error(
            tarvex::Pick(QStringLiteral("Этот формат файла результата не поддерживается\r\nThis result file "
                                        "format is not supported")) +
            QStringLiteral(" (%1)").arg(format));
        return false;
    }
    return WriteResultFile(data, chrom, report, false);
}

} // namespace tarvex::app
