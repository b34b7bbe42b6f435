#include "Columns_p.h"

#include "Preparer_p.h"

#include <QRegularExpression>

#include <algorithm>

namespace tarvex::engine {

namespace {

// Templates never have more columns than this; more is a damaged file.
constexpr int kMaxColumns = 100;

double real(const Object& o, const QString& name, double fallback) {
    const auto v = o.extra.value(name);
    return v ? AttributeBag::parseReal(*v).value_or(fallback) : fallback;
}

void translate(PreparedElement& e, double dx) {
    std::visit(
        [&](auto& item) {
            using T = std::decay_t<decltype(item)>;
            if constexpr (std::is_same_v<T, LineItem>) {
                item.from.rx() += dx;
                item.to.rx() += dx;
            } else if constexpr (std::is_same_v<T, ShapeItem>) {
                item.rect.translate(dx, 0);
                item.points.translate(dx, 0);
            } else {
                item.rect.translate(dx, 0);
            }
        },
        e.item);
}

} // namespace

std::vector<double> pageColumnPositions(const Page& page) {
    const int count = int(real(page, QStringLiteral("Columns"), 1));
    if (count <= 1 || count > kMaxColumns)
        return {};
    const double bodyWidth = page.paperWidth - page.leftMargin - page.rightMargin;
    double width = real(page, QStringLiteral("ColumnWidth"), 0);
    if (width <= 0)
        width = bodyWidth / count;
    std::vector<double> positions;
    const QString text = page.extra.value(QStringLiteral("ColumnPositions.Text")).value_or(QString());
    for (const QString& line : text.split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts))
        if (auto v = AttributeBag::parseReal(line.trimmed()))
            positions.push_back(*v * kUnitsPerMm);
    if (int(positions.size()) != count) {
        positions.clear();
        for (int i = 0; i < count; ++i)
            positions.push_back(i * width * kUnitsPerMm);
    }
    return positions;
}

BandColumns bandColumns(const Band& band) {
    BandColumns c;
    c.count = int(real(band, QStringLiteral("Columns"), 1));
    if (c.count <= 1 || c.count > kMaxColumns || band.vertical) {
        c.count = 1;
        return c;
    }
    c.width = real(band, QStringLiteral("ColumnWidth"), 0);
    c.gap = std::max(0.0, real(band, QStringLiteral("ColumnGap"), 0));
    if (c.width <= 0)
        c.width = std::max(1.0, (band.width - c.gap * (c.count - 1)) / c.count);
    return c;
}

bool Preparer::nextColumn() {
    // Sub-reports keep to the column they started in; the last column goes on to a new page.
    if (!activeSubreports_.empty() || column_ + 1 >= int(columnX_.size()))
        return false;
    PageStructure& ps = *pageStructure_;
    printColumnFooter(ps);
    ++column_;
    // What was kept together cannot move sideways into the new column: it stays where it is.
    const int page = out_->pageCount();
    keeps_.erase(
        std::remove_if(keeps_.begin(), keeps_.end(), [page](const Keep& k) { return k.at.page == page; }),
        keeps_.end());
    pendingKeeps_.clear();
    bodyStarted_ = false;
    if (ps.columnHeader) {
        y_ = columnHeaderTop_;
        printColumnHeader(ps);
    }
    y_ = columnTop_;
    for (Band* h : reprint_) {
        countPrint();
        hook(*h);
        if (!h->visible)
            continue;
        BandImage img = layout_.layout(*h, ps);
        emitImage(img, columnLeft(), y_);
        y_ += img.height;
    }
    return true;
}

double Preparer::columnLeft() const {
    return left_ + xOffset_ + (columnX_.empty() ? 0 : columnX_[size_t(column_)]);
}

double Preparer::pageColumnLeft() const {
    return left_ + (columnX_.empty() ? 0 : columnX_[size_t(column_)]);
}

void Preparer::printColumnHeader(PageStructure& ps) {
    // Printed where the column starts: once at the top of the page for the first column, then again at
    // the same height as each further column begins (printBand puts it at the current column's left).
    columnHeaderTop_ = y_;
    printBand(*ps.columnHeader, ps);
}

void Preparer::printColumnFooter(PageStructure& ps) {
    // Under the column's last band, in room kept free for it above the page footer.
    if (!ps.columnFooter)
        return;
    countPrint();
    hook(*ps.columnFooter);
    if (!ps.columnFooter->visible) {
        ctx_.resetAggregates(ps.columnFooter, ctx_.excludeLastRow);
        return;
    }
    BandImage img = layout_.layout(*ps.columnFooter, ps);
    emitImage(img, pageColumnLeft(), y_);
    // Its totals are the column's own: the next column counts afresh (a record that did not fit goes
    // with the next column).
    ctx_.resetAggregates(ps.columnFooter, ctx_.excludeLastRow);
}

void Preparer::addToColumnRow(BandImage image, Band& band, PageStructure& ps) {
    if (columnBand_ != &band)
        flushColumnRow(ps);
    columnBand_ = &band;
    const BandColumns spec = bandColumns(band);
    const double dx = columnIndex_ * (spec.width + spec.gap);
    for (PreparedElement& e : image.elements) {
        translate(e, dx);
        columnRow_.elements.push_back(std::move(e));
    }
    columnRow_.height = std::max(columnRow_.height, image.height);
    if (!image.subreports.empty())
        report_.addWarning(
            QStringLiteral("%1: sub-reports of a band printed in columns are not printed").arg(band.name));
    if (++columnIndex_ >= spec.count)
        flushColumnRow(ps);
}

void Preparer::flushColumnRow(PageStructure& ps) {
    if (!columnBand_)
        return;
    BandImage row = std::move(columnRow_);
    columnRow_ = BandImage();
    columnBand_ = nullptr;
    columnIndex_ = 0;
    place(std::move(row), ps, false);
}

} // namespace tarvex::engine
