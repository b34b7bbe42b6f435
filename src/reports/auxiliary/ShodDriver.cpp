/*
 * Prints the repeatability report from the record held in TDataModule1: the block is decoded into
 * TRepeatabilityData, the row sources are sized from it, the header variables are set, and one
 * refill on both row sources fills each row through FillRepeatabilityRow. The filled report goes
 * to writeResultFile in export mode and to RunReport otherwise.
 */
#include "ShodDriver.h"

#include "Bilingual.h"
#include "Prompt.h"
#include "TDataModule1.h"
#include "TRepeatabilityRecord.h"
#include "ValueFormat.h"

#include <memory>

namespace {
const QString kChromRows = QStringLiteral("ShodChromDataSet");
const QString kCompRows = QStringLiteral("ShodCompDataSet");
} // namespace

QString ShodText(double value, const QLocale& locale) {
    // -1 is the host's mark for an undetermined value and prints as the text Pick chooses for the
    // active language.
    if (value == -1)
        return tarvex::Pick(QStringLiteral("Не определено\r\nUnknown"));
    return GeneralNumber(value, 8, 5, locale);
}

void FillRepeatabilityRow(TDataModule1& data, const TRepeatabilityData& shod, int chromRow, int compRow) {
    if (data.designMode)
        return;
    tarvex::engine::Report& r = data.ShodReport();
    r.setVariable(
        QStringLiteral("ChromFileName"),
        QuoteText(chromRow < shod.chromCount ? shod.Header().szShod_ChromFile(chromRow) : QString()));
    const TRepeatabilityComp comp = shod.Comp(compRow);
    r.setVariable(QStringLiteral("ComponentName"), QuoteText(comp.ComponentName()));
    r.setVariable(QStringLiteral("Shod"), QuoteText(ShodText(comp.dShod_Value())));
}

void PrintRepeatabilityReport(TDataModule1& data, const TReportFileWriter& writeResultFile) {
    auto shod = std::make_unique<TRepeatabilityData>();
    // A short block is reported but not fatal; whatever decoded still prints.
    if (!DecodeRepeatabilityBlock(data.repeatabilityRecord.data(), data.repeatabilityRecord.size(),
                                  shod.get()))
        tarvex::prompt().warning(
            tarvex::Pick(
                QStringLiteral("Данные сходимости переданы не полностью: напечатано компонентов %1 из %2\r\n"
                               "The repeatability data are incomplete: %1 of %2 components printed"))
                .arg(shod->compCount)
                .arg(shod->Header().iShod_CompCount()));
    data.ApplyPrinterSettings();
    tarvex::engine::Report& r = data.ShodReport();
    const TRepeatabilityHeader header = shod->Header();
    if (auto* rows = data.rowSource(kChromRows))
        rows->setRangeEndCount(shod->chromCount);
    if (auto* rows = data.rowSource(kCompRows))
        rows->setRangeEndCount(shod->compCount);
    r.setVariable(QStringLiteral("bNum_Chrom"), QString::number(header.bNum_Chrom()));
    r.setVariable(QStringLiteral("szNameChrom"), QuoteText(header.szNameChrom()));
    r.setVariable(QStringLiteral("Operator"), QuoteText(header.szOperator()));
    r.setVariable(QStringLiteral("Conc"), QuoteText(header.Conc()));
    const TRepeatabilityData& rows = *shod;
    auto refill = [&data, &rows] {
        FillRepeatabilityRow(data, rows, data.rowIndex(kChromRows), data.rowIndex(kCompRows));
    };
    data.setRefill(kChromRows, refill);
    data.setRefill(kCompRows, refill);
    r.onBeforePrint = [&data](tarvex::engine::Object& view) { data.AdjustView(view); };
    // Export needs both the flag and a writer; with the flag set but no writer the report runs as
    // usual.
    if (data.exportFlag && writeResultFile)
        writeResultFile(data, r);
    else
        data.RunReport(256);
    // Both refills hold references to the block owned here, so they are cleared before it is
    // freed.
    data.setRefill(kChromRows, {});
    data.setRefill(kCompRows, {});
}
