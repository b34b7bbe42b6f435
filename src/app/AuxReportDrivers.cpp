/*
 * Assigns the built-in template to the noise, statistics, retention-time-lock and graduation
 * reports, then fills their driver slots on the dispatcher with closures that print through one
 * shared writer. That writer sends every page-format result file through WritePageFormatResult.
 * The closures hold `data` and `chrom` by reference, so both must outlive the dispatcher's
 * drivers.
 */
#include "AuxReportDrivers.h"

#include "Bilingual.h"
#include "Dispatcher.h"
#include "GraduationBlock.h"
#include "GraduationReport.h"
#include "NoiseReport.h"
#include "Prompt.h"
#include "ReportSession.h"
#include "ResultFile.h"
#include "RtlReport.h"
#include "StatisticsReport.h"
#include "Templates.h"

#include <memory>

void InstallAuxReportDrivers(Dispatcher& dispatch, ReportSession& data, JobRecord& chrom) {
    using tarvex::templates::bytes;
    data.SetBuiltInTemplate(data.noiseReport(), bytes(QStringLiteral("NoiseReport.fr3")));
    data.SetBuiltInTemplate(data.statisticsReport(), bytes(QStringLiteral("StaticReport.fr3")));
    data.SetBuiltInTemplate(data.rtlReport(), bytes(QStringLiteral("RTLReport.fr3")));
    data.SetBuiltInTemplate(data.graduationReport(), bytes(QStringLiteral("GRAD1Report.fr3")));

    // Copied into each driver below; it holds the session and record by reference, not by value.
    const AuxExportWriter writer = [&data, &chrom](tarvex::engine::Report& report) {
        return WritePageFormatResult(data, chrom, report);
    };
    dispatch.drivers.noise = [&data, writer] { PrintNoiseReport(data, writer); };
    dispatch.drivers.statistics = [&data, writer] { PrintStatisticsReport(data, writer); };
    dispatch.drivers.rtl = [&data, writer] { PrintRtlReport(data, writer); };
    // The block sits behind a shared pointer, so every copy of the graduation driver uses the same
    // block, and it is decoded again on each call just before printing.
    auto graduation = std::make_shared<GraduationBlock>();
    dispatch.drivers.graduation = [&data, writer, graduation] {
        DecodeGraduationBlock(data, *graduation);
        PrintGraduationReport(data, *graduation, writer);
    };
}

bool WritePageFormatResult(ReportSession& data, JobRecord& chrom, tarvex::engine::Report& report) {
    // The settings are read only while the set is empty, so a set already read by the dispatcher's
    // checks is reused rather than read again.
    if (data.printSettings.size() == 0 && !data.ReadPrintSettings()) {
        tarvex::prompt().error(QStringLiteral("Отсутствуют настройки печати хроматограммы\r\nthere Are no "
                                              "adjustments of a press chromatogram"));
        return false;
    }
    const int format = data.printSettings.bExport_Format();
    // Formats up to and including Pdf pass, and so does PreparedReport; any other value above Pdf
    // is refused, with its number appended to the message.
    if (format > int(ExportFormat::Pdf) && format != int(ExportFormat::PreparedReport)) {
        tarvex::prompt().error(
            tarvex::Pick(QStringLiteral("Этот формат файла результата не поддерживается\r\nThis result file "
                                        "format is not supported")) +
            QStringLiteral(" (%1)").arg(format));
        return false;
    }
    // Passes false as the last argument, as the method driver does; only the chromatogram driver
    // passes true.
    return WriteResultFile(data, chrom, report, false);
}
