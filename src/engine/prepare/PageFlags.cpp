// Pages whose size follows what they hold: endless height and width, and the cutting of a page with a
// cross table wider than its paper into slices of columns.

#include "Preparer_p.h"

#include <algorithm>

namespace tarvex::engine {

namespace {

// Left edge of an element on the page.
double leftOf(const PreparedItem& item) {
    // Lines give the smaller x of their two ends. Shapes with points give the left of the points'
    // bounding box, and the left of their rect when they have none. Every other item gives its
    // rect's left.
    return std::visit(
        [](const auto& it) -> double {
            using T = std::decay_t<decltype(it)>;
            if constexpr (std::is_same_v<T, LineItem>)
                return std::min(it.from.x(), it.to.x());
            else if constexpr (std::is_same_v<T, ShapeItem>)
                return it.points.isEmpty() ? it.rect.left() : it.points.boundingRect().left();
            else
                return it.rect.left();
        },
        item);
}

// The same three cases as leftOf, giving the right-most x.
double rightOf(const PreparedItem& item) {
    return std::visit(
        [](const auto& it) -> double {
            using T = std::decay_t<decltype(it)>;
            if constexpr (std::is_same_v<T, LineItem>)
                return std::max(it.from.x(), it.to.x());
            else if constexpr (std::is_same_v<T, ShapeItem>)
                return it.points.isEmpty() ? it.rect.right() : it.points.boundingRect().right();
            else
                return it.rect.right();
        },
        item);
}

// A shape moves both its rect and its points, so leftOf and rightOf still agree with it whichever
// of the two they read.
void shiftX(PreparedItem& item, double dx) {
    std::visit(
        [dx](auto& it) {
            using T = std::decay_t<decltype(it)>;
            if constexpr (std::is_same_v<T, LineItem>) {
                it.from.rx() += dx;
                it.to.rx() += dx;
            } else if constexpr (std::is_same_v<T, ShapeItem>) {
                it.rect.translate(dx, 0);
                it.points.translate(dx, 0);
            } else {
                it.rect.translate(dx, 0);
            }
        },
        item);
}

} // namespace

// Runs as a page finishes. It copies the cross-column edges and the data start before clearing
// them, so the next page starts with no columns. An endless-width page only widens to fit what it
// holds. Other pages are cut into slices of columns when the right-most edge passes the printable
// width.
void Preparer::finishCrossColumns(const Page& page) {
    std::vector<double> edges = layout_.crossEdges;
    const double start = layout_.crossDataStart;
    layout_.clearCrossColumns();
    if (out_->pages.empty())
        return;
    PreparedPage& pg = out_->pages.back();
    // Edges and start are compared with element x minus this origin, so they count from the left
    // margin.
    const double origin = page.leftMargin * kUnitsPerMm;
    const double room = (page.paperWidth - page.leftMargin - page.rightMargin) * kUnitsPerMm;
    if (page.endlessWidth) {
        double right = 0;
        for (const PreparedElement& e : pg.elements)
            right = std::max(right, rightOf(e.item));
        // The width needed is the right-most element plus the right margin. It is capped at
        // kEndlessPageLimit and never shrinks the page.
        const double needed = right + page.rightMargin * kUnitsPerMm;
        if (needed > pg.size.width())
            pg.size.setWidth(std::min(needed, kEndlessPageLimit));
        return;
    }
    if (edges.empty() || start < 0)
        return;
    std::sort(edges.begin(), edges.end());
    // Edges closer than 0.01 merge into one, so that near-duplicates cannot make an empty slice.
    edges.erase(
        std::unique(edges.begin(), edges.end(), [](double a, double b) { return std::abs(a - b) < 0.01; }),
        edges.end());
    // No cutting is needed when the last edge fits the room, with 0.5 units of slack.
    if (edges.back() <= room + 0.5)
        return;
    // Slices of whole columns: each as many as fit beside the columns left of the first data column.
    const double avail = room - start;
    std::vector<double> cuts{start};
    bool tooWide = false;
    // The loop stops once a cut reaches the last edge. The cut count is also capped at kMaxColumns
    // + 1, so a slice always advances and the loop ends.
    while (cuts.back() < edges.back() - 0.01 && cuts.size() <= size_t(BandLayout::kMaxColumns)) {
        const double from = cuts.back();
        double next = -1;
        // Takes the farthest edge within avail of from. When even the nearest edge lies beyond
        // avail, it is taken anyway (next < 0) so the loop still advances. Example: from 100,
        // avail 600, edges 250, 500, 720; 500 is kept, and 720 (620 > 600.5) breaks off.
        for (double e : edges) {
            if (e <= from + 0.01)
                continue;
            if (e - from <= avail + 0.5 || next < 0)
                next = e;
            if (e - from > avail + 0.5)
                break;
        }
        if (next - from > avail + 0.5)
            tooWide = true;
        cuts.push_back(next);
    }
    if (tooWide)
        report_.addWarning(
            QStringLiteral("%1: a cross-table column is wider than the page; what lies beyond the "
                           "right edge is cut off")
                .arg(page.name));
    cuts.back() = 1e12; // what lies right of the last column goes with the last slice
    // A copy, because pg is overwritten with the first slice below.
    const std::vector<PreparedElement> whole = pg.elements;
    std::vector<PreparedPage> slices;
    for (size_t k = 0; k + 1 < cuts.size(); ++k) {
        PreparedPage slice;
        slice.size = pg.size;
        slice.landscape = pg.landscape;
        // Example: cuts[k] 500 and start 100 give dx -400, which moves the slice's first column up
        // against the fixed columns.
        const double dx = -(cuts[k] - start);
        for (const PreparedElement& e : whole) {
            const double left = leftOf(e.item) - origin;
            // Elements left of the first data column repeat unshifted on every slice. Every other
            // element goes to the one slice whose range holds its left edge.
            if (left < start - 0.01) {
                slice.elements.push_back(e);
            } else if (left >= cuts[k] - 0.01 && left < cuts[k + 1] - 0.01) {
                slice.elements.push_back(e);
                shiftX(slice.elements.back().item, dx);
            }
        }
        slices.push_back(std::move(slice));
    }
    // The first slice takes the page's place. The rest follow it, each one checked against
    // maxPages.
    pg = std::move(slices.front());
    for (size_t k = 1; k < slices.size(); ++k) {
        if (pageCount() >= report_.options.maxPages)
            throw Abort{
                QStringLiteral("more than %1 pages; preparing stopped").arg(report_.options.maxPages)};
        out_->pages.push_back(std::move(slices[k]));
    }
}

} // namespace tarvex::engine
