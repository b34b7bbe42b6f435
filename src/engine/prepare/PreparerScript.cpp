// What the template's script may ask of the page being built: the Engine object of scripts.

#include "Preparer_p.h"

namespace tarvex::engine {

namespace {

// Bands and pages scripts may add in one report, so that a loop around ShowBand cannot run without end.
constexpr int kMaxShownBands = 2000;

} // namespace

Preparer::~Preparer() {
    ctx_.extension = nullptr;
}

void Preparer::afterPrint(Band& band) {
    script_->afterPrint(band);
}

double Preparer::curY() {
    return pageOpen_ && pageStructure_ ? y_ - pageStructure_->page->topMargin * kUnitsPerMm : 0.0;
}

void Preparer::setCurY(double y) {
    if (!pageOpen_ || !pageStructure_)
        return;
    // The place may move within the body of the page, never above its top or below its end.
    const double top = pageStructure_->page->topMargin * kUnitsPerMm;
    y_ = std::clamp(top + y, bodyTop_, bottomLimit_);
}

double Preparer::pageHeight() {
    if (!pageStructure_)
        return 0.0;
    const Page& p = *pageStructure_->page;
    return (p.paperHeight - p.topMargin - p.bottomMargin) * kUnitsPerMm;
}

double Preparer::pageWidth() {
    if (!pageStructure_)
        return 0.0;
    const Page& p = *pageStructure_->page;
    return (p.paperWidth - p.leftMargin - p.rightMargin) * kUnitsPerMm;
}

double Preparer::spaceLeft() {
    return pageOpen_ ? freeSpace() : 0.0;
}

bool Preparer::finalPass() {
    return finalPass_;
}

bool Preparer::showBand(Band& band, QString& why) {
    if (!pageOpen_ || !pageStructure_) {
        why = QStringLiteral("no page is being built");
        return false;
    }
    if (++scriptShownBands_ > kMaxShownBands) {
        why = QStringLiteral("more than %1 bands shown by scripts").arg(kMaxShownBands);
        return false;
    }
    countPrint();
    hook(band);
    if (!band.visible)
        return true;
    const Band* saved = ctx_.currentBand;
    BandImage img = layout_.layout(band, *pageStructure_);
    ctx_.currentBand = saved;
    // A band shown by a script goes where the page is now; it does not start pages of its own.
    if (img.height > freeSpace() + 0.01) {
        why = QStringLiteral("it does not fit in the room left on the page");
        return false;
    }
    emitImage(img, left_ + xOffset_, y_);
    y_ += img.height;
    bodyStarted_ = true;
    afterPrint(band);
    return true;
}

bool Preparer::newPage(QString& why) {
    if (!pageOpen_ || !pageStructure_) {
        why = QStringLiteral("no page is being built");
        return false;
    }
    if (++scriptShownBands_ > kMaxShownBands) {
        why = QStringLiteral("more than %1 pages started by scripts").arg(kMaxShownBands);
        return false;
    }
    breakPage(*pageStructure_);
    return true;
}

} // namespace tarvex::engine
