/*
 * Prints the repeatability report from the block the dispatch stored in the session.
 * PrintRepeatabilityReport decodes the block, sizes the chromatogram and component row sources,
 * sets the header variables and installs one refill on both sources, which calls
 * FillRepeatabilityRow with both current indices; the refills are removed once finish returns.
 */
#include "RepeatabilityReport.h"

#include "Bilingual.h"
#include "Prompt.h"
#include "RepeatabilityBlock.h"
#include "ReportSession.h"
#include "ValueFormat.h"

#include <memory>

namespace tarvex::reports {

using namespace tarvex::intake;

namespace {
const QString kChromRows = QStringLiteral("ShodChromDataSet");
const QString kCompRows = QStringLiteral("ShodCompDataSet");
} // namespace

QString repeatabilityText(double value, const QLocale& locale) {
    // -1 marks a value the host could not determine; Pick chooses the line for the active
    // language.
    if (value == -1)
        return tarvex::Pick(QStringLiteral("Не определено\r\nUnknown"));
    return GeneralNumber(value, 8, 5, locale);
}

void FillRepeatabilityRow(ReportSession& data, const RepeatabilityBlock& shod, int chromRow, int compRow) {
    if (data.designMode)
        return;
    tarvex::engine::Report& r = data.repeatabilityReport();
    r.setVariable(
        QStringLiteral("ChromFileName"),
        QuoteText(chromRow < shod.chromCount ? shod.Header().szShod_ChromFile(chromRow) : QString()));
    const RepeatabilityComponent comp = shod.Comp(compRow);
    r.setVariable(QStringLiteral("ComponentName"), QuoteText(comp.ComponentName()));
    r.setVariable(QStringLiteral("Shod"), QuoteText(repeatabilityText(comp.dShod_Value())));
}

void PrintRepeatabilityReport(ReportSession& data, const ResultWriter& writeResultFile) {
    auto shod = std::make_unique<RepeatabilityBlock>();
    // A partial decode still prints: the warning shows the components decoded against the count
    // the header declares, say 9 of 12, and the component range then holds 9 rows.
    if (!decodeRepeatabilityBlock(data.repeatabilityRecord.data(), data.repeatabilityRecord.size(),
                                  shod.get()))
        tarvex::prompt().warning(
            tarvex::Pick(
                QStringLiteral("Данные сходимости переданы не полностью: напечатано компонентов %1 из %2\r\n"
                               "The repeatability data are incomplete: %1 of %2 components printed"))
                .arg(shod->compCount)
                .arg(shod->Header().iShod_CompCount()));
    data.applyPrinterSettings();
    tarvex::engine::Report& r = data.repeatabilityReport();
    const RepeatabilityHeader header = shod->Header();
    if (auto* rows = data.rowSource(kChromRows))
        rows->setRangeEndCount(shod->chromCount);
    if (auto* rows = data.rowSource(kCompRows))
        rows->setRangeEndCount(shod->compCount);
    r.setVariable(QStringLiteral("bNum_Chrom"), QString::number(header.bNum_Chrom()));
    r.setVariable(QStringLiteral("szNameChrom"), QuoteText(header.szNameChrom()));
    r.setVariable(QStringLiteral("Operator"), QuoteText(header.szOperator()));
    r.setVariable(QStringLiteral("Conc"), QuoteText(header.Conc()));
    const RepeatabilityBlock& rows = *shod;
    auto refill = [&data, &rows] {
        FillRepeatabilityRow(data, rows, data.rowIndex(kChromRows), data.rowIndex(kCompRows));
    };
    data.setRefill(kChromRows, refill);
    data.setRefill(kCompRows, refill);
    r.onBeforePrint = [&data](tarvex::engine::Object& view) { data.AdjustView(view); };
    data.finish(ReportKind::Repeatability, r, writeResultFile);
    // The refills refer to the block owned by this function, which is destroyed on return, so they
    // must not outlive it.
    data.setRefill(kChromRows, {});
    data.setRefill(kCompRows, {});
}

} // namespace tarvex::reports
