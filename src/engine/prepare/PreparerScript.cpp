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
    // A band shown by a handler goes where the page is now; it does not start pages of its own. A page
    // built by its OnManualBuild handler goes on to the next page as a data band would.
    if (img.height > freeSpace() + 0.01 && manualBuild_ && bodyStarted_)
        breakPage(*pageStructure_);
    if (img.height > freeSpace() + 0.01 && !(manualBuild_ && !bodyStarted_)) {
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

std::optional<Value> Preparer::scriptAggregate(const QString& callText, const Object* sender, QString& why) {
    const Band* band = sender ? bandOf(sender).first : nullptr;
    if (!band) {
        why = QStringLiteral("aggregates are kept for bands; this handler belongs to none");
        return std::nullopt;
    }
    QString err;
    const Expression& e = ctx_.parsed(callText, &err);
    if (!e.isValid()) {
        why = err;
        return std::nullopt;
    }
    const Band* saved = ctx_.currentBand;
    ctx_.currentBand = band;
    const Value v = e.evaluate(ctx_, &err);
    ctx_.currentBand = saved;
    if (!err.isEmpty()) {
        why = err;
        return std::nullopt;
    }
    return v;
}

void Preparer::addAnchor(const QString& name) {
    if (scriptAnchors_.size() < 100000 || scriptAnchors_.contains(name))
        scriptAnchors_.insert(name, pageCount());
}

int Preparer::anchorPage(const QString& name) {
    if (auto it = scriptAnchors_.constFind(name); it != scriptAnchors_.constEnd())
        return *it;
    return previousAnchors_.value(name, 0);
}

} // namespace tarvex::engine
