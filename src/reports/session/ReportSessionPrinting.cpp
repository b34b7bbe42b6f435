// Printer and page settings, the monochrome choice, the run step and the common object
// adjustment of the report data module.

#include "ReportSession.h"

#include "Band.h"
#include "Bilingual.h"
#include "MemoView.h"
#include "NoiseRecord.h"
#include "PeakPropertyRecord.h"
#include "PreviewWindow.h"
#include "Prompt.h"
#include "RepeatabilityBlock.h"
#include "ReportOutput.h"
#include "RtlRecord.h"
#include "StatisticsRecord.h"

#include <QPrinterInfo>

namespace tarvex::reports {

using namespace tarvex::intake;

PageSetup ReportSession::ChoosePrinterSettings() {
    PrinterChoiceInput in;
    in.usesPrintSettings = flags.chromatogram || flags.method || flags.graduation || flags.packet;
    in.statistics = flags.statistics;
    in.rtl = flags.rtl;
    in.noise = flags.noise;
    in.repeatability = flags.repeatability;
    in.peakProperty = flags.peakProperty;
    // The print-settings block carries the same values as the groups, in fields of its own.
    in.printSettings.printerIndex = printSettings.iPrinter_Index();
    in.printSettings.orientation = printSettings.bOrientation();
    in.printSettings.mono = printSettings.bPrint_Mono();
    in.printSettings.fieldMask = printSettings.iPage_Fields();
    for (int i = 0; i < 12; ++i)
        in.printSettings.params[static_cast<std::size_t>(i)] = printSettings.wPage_Params(i);
    in.statisticsGroup = ReadPageSetupGroup(statisticsRecord.data(), statisticsRecord.size(),
                                            StatisticsRecord::kPrinterGroupOffset);
    in.rtlGroup = ReadPageSetupGroup(rtlRecord.data(), rtlRecord.size(), RtlRecord::kPrinterGroupOffset);
    in.noiseGroup =
        ReadPageSetupGroup(noiseRecord.data(), noiseRecord.size(), NoiseRecord::kPrinterGroupOffset);
    in.repeatabilityGroup = ReadPageSetupGroup(repeatabilityRecord.data(), repeatabilityRecord.size(),
                                               RepeatabilityHeader::kPrinterGroupOffset, false);
    in.peakPropertyGroup = ReadPageSetupGroup(peakPropertyRecord.data(), peakPropertyRecord.size(),
                                              PeakPropertyRecord::kPrinterGroupOffset);

    const PageSetup chosen = ChoosePageSetup(in);
    pageWidth = PageWidthFor(chosen.orientation, exportFlag, printSettings.bExport_Format());
    return chosen;
}

void ReportSession::applyPrinterSettings() {
    if (designMode)
        return;
    workingPageSetup = ChoosePrinterSettings();
    const QList<QPrinterInfo> printers = QPrinterInfo::availablePrinters();
    if (printers.isEmpty())
        workingPageSetup.printerIndex = printerindex::kNoPrinterInstalled;
    const PageSetup& s = workingPageSetup;
    for (ReportComponent& c : components_) {
        // The layout uses the width of the chosen orientation, so every page takes that orientation
        // even with no printer at all: an exported report must not lose its right-hand columns.
        for (tarvex::engine::Page* page : c.report->pages())
            page->setLandscape(s.orientation == 1);
        if (s.printerIndex == printerindex::kNoPrinterInstalled) {
            // Nothing to print on: the preview stays, without its print button.
            c.previewButtons &= ~static_cast<unsigned>(tarvex::engine::PreviewPrint);
            continue;
        }
        if (s.printerIndex >= 0) {
            // An index past the list keeps the default printer rather than failing the job.
            c.printerName = PrinterNameAt(s.printerIndex);
            c.pageSetup = s;
        }
    }
}

void ReportSession::ChooseMonochrome() {
    monochrome = false;
    if (designMode)
        return;
    if (flags.chromatogram || flags.method || flags.graduation)
        monochrome = printSettings.bPrint_Mono() != 0;
    if (flags.statistics)
        monochrome = StatisticsRecord::of(statisticsRecord).bPrint_Mono() != 0;
    if (flags.noise)
        monochrome = NoiseRecord::of(noiseRecord).bPrint_Mono() != 0;
}

bool ReportSession::runReport(ReportKind kind) {
    ReportComponent* c = componentFor(kind);
    if (!c)
        return false;
    ChooseMonochrome();
    tarvex::engine::PreparedReport prepared;
    if (!PrepareForOutput(*c->report, prepared))
        return false;
    if (preparedSink) {
        preparedSink(*c, prepared);
        return true;
    }
    // Whatever the template holds that the engine could not draw or evaluate is named, never dropped
    // in silence: in the log always, and in the preview's list.
    for (const QString& w : c->report->warnings())
        tarvex::prompt().log(QStringLiteral("%1: %2").arg(c->name, w));
    PrintRequest request;
    request.printerName = c->printerName;
    request.applyPageSetup = workingPageSetup.printerIndex >= 0;
    request.pageSetup = c->pageSetup;
    request.showDialog = flags.printerDialog;
    request.monochrome = monochrome;
    request.noPrinter = workingPageSetup.printerIndex == printerindex::kNoPrinterInstalled;
    request.title = c->name;
    return OutputPrepared(prepared, request, flags.preview, c->previewButtons, c->report->warnings());
}

void ReportSession::AdjustView(tarvex::engine::Object& view) {
    if (!monochrome && !exportFlag)
        return;
    if (view.typeName() == QLatin1String("TfrxGradientView")) {
        const ExportFormat format = printSettings.exportFormat();
        if (monochrome || (exportFlag && (format == ExportFormat::Rtf || format == ExportFormat::Xlsx ||
                                          format == ExportFormat::Html)))
            view.visible = false;
        return;
    }
    if (monochrome) {
        if (auto* memo = dynamic_cast<tarvex::engine::MemoView*>(&view)) {
            memo->fillColor = tarvex::engine::kColorWhite;
            memo->frame.color = tarvex::engine::kColorBlack;
            memo->styleName.clear();
            memo->highlight.condition.clear();
        }
    }
}

} // namespace tarvex::reports
