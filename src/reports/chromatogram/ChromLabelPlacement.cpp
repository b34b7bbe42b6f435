#include "ChromLabelPlacement.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace tarvex::reports {

TraceSkyline::TraceSkyline(double left, double right, double step, double floorY)
    : left_(left), step_(step > 0 ? step : 1), floor_(floorY) {
    const double columns = std::ceil((right - left) / step_);
    top_.assign(columns > 0 && columns < 1e7 ? std::size_t(columns) : 1, floorY);
    edges_.assign(top_.size() + 1, floorY);
}

int TraceSkyline::columnOf(double x) const {
    return int(std::clamp(std::floor((x - left_) / step_), 0.0, double(top_.size() - 1)));
}

void TraceSkyline::addSegment(const QPointF& a, const QPointF& b) {
    if (!std::isfinite(a.x()) || !std::isfinite(a.y()) || !std::isfinite(b.x()) || !std::isfinite(b.y()))
        return;
    const QPointF& l = a.x() <= b.x() ? a : b;
    const QPointF& r = a.x() <= b.x() ? b : a;
    if (r.x() < left_ || l.x() > right())
        return;
    const int c0 = columnOf(l.x());
    const int c1 = columnOf(r.x());
    const double dx = r.x() - l.x();
    const auto yAt = [&](double x) {
        return dx > 0 ? l.y() + (r.y() - l.y()) * (x - l.x()) / dx : std::min(l.y(), r.y());
    };
    for (int c = c0; c <= c1; ++c) {
        // The segment's highest point within the column is at one of the column's edges or an end.
        const double x0 = std::max(l.x(), left_ + step_ * c);
        const double x1 = std::min(r.x(), left_ + step_ * (c + 1));
        double& top = top_[std::size_t(c)];
        top = std::min({top, yAt(x0), yAt(std::max(x0, x1))});
        const double edge = left_ + step_ * c;
        if (edge >= l.x() && edge <= r.x())
            edges_[std::size_t(c)] = std::min(edges_[std::size_t(c)], yAt(edge));
    }
    const double lastEdge = left_ + step_ * (c1 + 1);
    if (lastEdge >= l.x() && lastEdge <= r.x())
        edges_[std::size_t(c1) + 1] = std::min(edges_[std::size_t(c1) + 1], yAt(lastEdge));
}

double TraceSkyline::topAt(double x) const {
    const double at = std::clamp((x - left_) / step_, 0.0, double(top_.size()));
    const auto c = std::min(std::size_t(at), top_.size() - 1);
    const double t = at - double(c);
    return edges_[c] + (edges_[c + 1] - edges_[c]) * t;
}

double TraceSkyline::topOver(double x0, double x1) const {
    if (x1 < left_ || x0 > right())
        return floor_;
    const int c0 = columnOf(x0);
    const int c1 = columnOf(x1);
    return *std::min_element(top_.begin() + c0, top_.begin() + c1 + 1);
}

bool TraceSkyline::lineClear(const QLineF& line, double margin, double skip) const {
    const double length = line.length();
    if (length <= skip)
        return true;
    const int steps = std::max(2, int(std::ceil(length / (step_ / 2))));
    for (int i = 0; i <= steps; ++i) {
        const double t = double(i) / steps;
        if (t * length < skip)
            continue;
        const QPointF p = line.pointAt(t);
        if (p.y() > topAt(p.x()) - margin)
            return false;
    }
    return true;
}

namespace {

bool crosses(const QLineF& line, const QRectF& box) {
    // Most pairs are far apart: the line's bounding box rules them out at once.
    if (std::max(line.x1(), line.x2()) < box.left() || std::min(line.x1(), line.x2()) > box.right() ||
        std::max(line.y1(), line.y2()) < box.top() || std::min(line.y1(), line.y2()) > box.bottom())
        return false;
    if (box.contains(line.p1()) || box.contains(line.p2()))
        return true;
    const QLineF sides[] = {{box.topLeft(), box.topRight()},
                            {box.topRight(), box.bottomRight()},
                            {box.bottomRight(), box.bottomLeft()},
                            {box.bottomLeft(), box.topLeft()}};
    for (const QLineF& side : sides)
        if (line.intersects(side) == QLineF::BoundedIntersection)
            return true;
    return false;
}

QPointF nearestPoint(const QRectF& box, const QPointF& p) {
    return {std::clamp(p.x(), box.left(), box.right()), std::clamp(p.y(), box.top(), box.bottom())};
}

} // namespace

std::vector<LabelPlacement> placeLabels(const std::vector<LabelRequest>& requests,
                                        const TraceSkyline& skyline, const LabelPlacementOptions& options) {
    std::vector<LabelPlacement> out(requests.size());
    std::vector<std::size_t> order(requests.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return requests[a].anchor.x() < requests[b].anchor.x();
    });

    const QRectF& area = options.area;
    const double gap = options.gap;
    std::vector<QRectF> boxes;   // placed, each grown by half the gap on every side
    std::vector<QLineF> leaders; // placed
    const auto hitsBox = [&](const QRectF& grown) {
        for (const QRectF& b : boxes)
            if (b.intersects(grown))
                return &b;
        return static_cast<const QRectF*>(nullptr);
    };

    // One place for label `index`, `k` label widths aside of its apex; at the top of the area
    // instead of at the apex's height when `atTop`. True when it was taken.
    bool shortForm = false; // the last pass places the short forms
    const auto tryPlace = [&](std::size_t index, int k, bool atTop) {
        const LabelRequest& r = requests[index];
        const QSizeF size = shortForm ? r.shortSize : r.size;
        const double w = size.width();
        const double h = size.height();
        const QPointF apex(r.anchor.x(), std::max(r.anchor.y(), area.top()));
        const double left = apex.x() - w / 2 + k * (w + gap);
        if (left < area.left() || left + w > area.right())
            return false;
        // On the apex: just above the traces. Aside: at the apex's height, or as high as the
        // area allows when the apex is too high for that, but always above the traces there.
        const double clear = skyline.topOver(left - gap, left + w + gap) - gap;
        double bottom = clear;
        if (atTop)
            bottom = area.top() + h;
        else if (k != 0)
            bottom = std::min(bottom, std::max(apex.y() - options.leaderGap, area.top() + h));
        if (bottom > clear)
            return false;
        QRectF box(left, bottom - h, w, h);
        // Raised above the labels in the way; each move puts it wholly above one more, so this ends.
        for (std::size_t moves = 0; !atTop && moves <= boxes.size(); ++moves) {
            const QRectF* other = hitsBox(box.adjusted(-gap / 2, -gap / 2, gap / 2, gap / 2));
            if (!other)
                break;
            box.moveBottom(std::min(box.bottom(), other->top() - gap / 2) - 1e-6);
        }
        const QRectF grown = box.adjusted(-gap / 2, -gap / 2, gap / 2, gap / 2);
        if (box.top() < area.top() || hitsBox(grown))
            return false;
        if (std::any_of(leaders.begin(), leaders.end(), [&](const QLineF& l) { return crosses(l, grown); }))
            return false;
        LabelPlacement placement;
        placement.placed = true;
        placement.shortened = shortForm;
        placement.box = box;
        const QPointF from(apex.x(), apex.y() - options.leaderGap);
        // A label on its apex that must clear a neighbour's flank stands well above the apex, over
        // that flank, and would seem to name that peak: a leader runs straight up from its apex to
        // it. (Labels stacked over labels of close peaks stay as they are.)
        const bool lifted = k == 0 && !r.besideOnly && clear < from.y() - options.liftWithoutLeader;
        if (lifted) {
            placement.leader = QPolygonF({from, QPointF(from.x(), box.bottom())});
            placement.hasLeader = true;
        } else if (k != 0 && !r.besideOnly) {
            // Straight up from the apex to the height of the label's foot, then across to it.
            const double y = std::clamp(from.y(), box.top(), std::max(box.top(), box.bottom() - gap));
            placement.leader =
                QPolygonF({from, QPointF(from.x(), y), nearestPoint(box, QPointF(from.x(), y))});
            if (placement.leader[0] == placement.leader[1])
                placement.leader.removeFirst();
            placement.hasLeader = true;
        }
        const auto leaderClear = [&] {
            // The labels in the way first: that test is cheap, the trace's is not.
            for (qsizetype i = 0; i + 1 < placement.leader.size(); ++i) {
                const QLineF piece(placement.leader[i], placement.leader[i + 1]);
                if (std::any_of(boxes.begin(), boxes.end(),
                                [&](const QRectF& b) { return crosses(piece, b); }))
                    return false;
            }
            for (qsizetype i = 0; i + 1 < placement.leader.size(); ++i)
                if (!skyline.lineClear(QLineF(placement.leader[i], placement.leader[i + 1]), 0.5,
                                       i == 0 ? options.leaderGap : 0))
                    return false;
            return true;
        };
        if (placement.hasLeader && !leaderClear()) {
            if (!lifted)
                return false;
            // A lifted label whose leader would cross a label or trace still stands on its apex
            // without one, rather than be left out.
            placement.hasLeader = false;
            placement.leader.clear();
        }
        for (qsizetype i = 0; i + 1 < placement.leader.size(); ++i)
            leaders.emplace_back(placement.leader[i], placement.leader[i + 1]);
        boxes.push_back(grown);
        out[index] = placement;
        return true;
    };

    const auto usable = [&](std::size_t index) {
        const LabelRequest& r = requests[index];
        return std::isfinite(r.anchor.x()) && std::isfinite(r.anchor.y()) && r.size.width() > 0 &&
               r.size.height() > 0 && r.anchor.x() >= area.left() && r.anchor.x() <= area.right();
    };
    // Labels on their own apex first: they need no leader and read best; the rest then find
    // room aside, nearest first, at the apex's height or else at the top.
    for (const std::size_t index : order)
        if (usable(index) && !requests[index].besideOnly)
            tryPlace(index, 0, false);
    const auto aside = [&](std::size_t index) {
        for (int k = 1; k <= options.sideSteps && !out[index].placed; ++k)
            for (const int side : {k, -k})
                if (tryPlace(index, side, false) || tryPlace(index, side, true))
                    break;
    };
    for (const std::size_t index : order)
        if (usable(index) && !out[index].placed)
            aside(index);
    // Where a full label found no place, its short form may.
    shortForm = true;
    for (const std::size_t index : order) {
        const LabelRequest& r = requests[index];
        if (!usable(index) || out[index].placed || r.shortSize.isEmpty())
            continue;
        if (!r.besideOnly)
            tryPlace(index, 0, false);
        if (!out[index].placed)
            aside(index);
    }
    return out;
}

} // namespace tarvex::reports
