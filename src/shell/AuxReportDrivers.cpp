#include "AuxReportDrivers.h"

#include "Bilingual.h"
#include "GradReport.h"
#include "NoiseReport.h"
#include "Prompt.h"
#include "RTLReport.h"
#include "ResultFile.h"
#include "StatisticsReport.h"
#include "TDataModule1.h"
#include "TGraduation.h"
#include "TReportPrintModule.h"
#include "templates.h"

#include <memory>

void InstallAuxReportDrivers(TReportPrintModule& dispatch, TDataModule1& data, TChromModule& chrom) {
    using tarvex::templates::bytes;
    data.SetBuiltInTemplate(data.NoiseReport(), bytes(QStringLiteral("NoiseReport.fr3")));
    data.SetBuiltInTemplate(data.StaticReport(), bytes(QStringLiteral("StaticReport.fr3")));
    data.SetBuiltInTemplate(data.RTLReport(), bytes(QStringLiteral("RTLReport.fr3")));
    data.SetBuiltInTemplate(data.GRAD1Report(), bytes(QStringLiteral("GRAD1Report.fr3")));

    const TAuxExportWriter writer = [&data, &chrom](tarvex::engine::Report& report) {
        return WritePageFormatResult(data, chrom, report);
    };
    dispatch.drivers.noise = [&data, writer] { PrintNoiseReport(data, writer); };
    dispatch.drivers.statistics = [&data, writer] { PrintStatisticsReport(data, writer); };
    dispatch.drivers.rtl = [&data, writer] { PrintRtlReport(data, writer); };
    auto graduation = std::make_shared<TGraduation>();
    dispatch.drivers.graduation = [&data, writer, graduation] {
        DecodeGraduationBlock(data, *graduation);
        PrintGraduationReport(data, *graduation, writer);
    };
}

bool WritePageFormatResult(TDataModule1& data, TChromModule& chrom, tarvex::engine::Report& report) {
    if (data.printSettings.size() == 0 && !data.ReadPrintSettings()) {
        tarvex::prompt().error(QStringLiteral("Отсутствуют настройки печати хроматограммы\r\nthere Are no "
                                              "adjustments of a press chromatogram"));
        return false;
    }
    const int format = data.printSettings.bExport_Format();
    if (format > 6 && format != 8) {
        tarvex::prompt().error(
            tarvex::Pick(QStringLiteral("Этот формат файла результата не поддерживается\r\nThis result file "
                                        "format is not supported")) +
            QStringLiteral(" (%1)").arg(format));
        return false;
    }
    return WriteResultFile(data, chrom, report, false);
}
