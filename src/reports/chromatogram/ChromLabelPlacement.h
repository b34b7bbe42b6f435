#pragma once
// Where the peak labels of a chromatogram go: above their peak where there is room, raised above
// labels in the way, else moved aside with a leader line to the apex; never over another label
// or over a trace. Geometry only, in the picture's units with y growing downwards.

#include <QLineF>
#include <QPolygonF>
#include <QRectF>

#include <vector>

namespace tarvex::reports {

/// The topmost trace point over each narrow column of the plot: what labels must stay above.
class TraceSkyline {
public:
    /// Columns `step` wide from `left` to `right`; where no trace passes the top is `floorY`.
    TraceSkyline(double left, double right, double step, double floorY);

    /// A straight piece of trace from `a` to `b`.
    void addSegment(const QPointF& a, const QPointF& b);
    /// The smallest y of any trace over [x0, x1] (`floorY` where none passes).
    double topOver(double x0, double x1) const;
    /// The trace's top at `x`, between the columns' edges where the traces' heights are known
    /// exactly: a line may pass close beside a steep flank that a column's top would cover.
    double topAt(double x) const;
    /// True when the line stays above every trace (clear by `margin`, by topAt), except within
    /// `skip` of the line's start, where it leaves the apex it belongs to.
    bool lineClear(const QLineF& line, double margin, double skip) const;

    double left() const { return left_; }
    double right() const { return left_ + step_ * double(top_.size()); }

private:
    int columnOf(double x) const;

    double left_;
    double step_;
    double floor_;
    std::vector<double> top_;
    std::vector<double> edges_; // the traces' top at each column edge
};

struct LabelRequest {
    QPointF anchor; ///< the apex the label names: its x and the top of its trace there
    QSizeF size;    ///< the label's box
    /// The apex is off the top of the plot: the label goes beside the peak, without a leader.
    bool besideOnly = false;
    /// A shorter form of the label (the time without the name), tried when the full one finds no
    /// place; empty when there is none.
    QSizeF shortSize;
};

struct LabelPlacement {
    bool placed = false;
    bool shortened = false; ///< placed in its short form
    QRectF box;
    bool hasLeader = false;
    /// From just above the apex straight up to the height of the label's foot, then across to the
    /// label (two or three points).
    QPolygonF leader;
};

struct LabelPlacementOptions {
    QRectF area;          ///< where labels may be; the plot frame
    double gap = 1.5;     ///< room kept between a label and a trace or another label
    int sideSteps = 6;    ///< how many label widths a label may move aside, each way
    double leaderGap = 1; ///< the leader starts this far above the apex
    /// A label on its apex that the traces beside the apex lift further than this above the
    /// leader's start gets a leader.
    double liftWithoutLeader = 12;
};

/**
 * Places the labels, in order of their anchors' x: first every label that fits on its own apex
 * (raised above any placed label or trace in the way, with a leader straight up from the apex when
 * a trace beside it lifts it far), then each of the others one, two ... label widths
 * to the right or to the left of its apex, at the apex's height (or as high as the area allows)
 * or else at the top of the area, joined to the apex by a leader (up, then across) that crosses
 * no trace and no label. A label with no such place is left out (`placed` false). The result is in the order
 * of `requests`.
 */
std::vector<LabelPlacement> placeLabels(const std::vector<LabelRequest>& requests,
                                        const TraceSkyline& skyline, const LabelPlacementOptions& options);

} // namespace tarvex::reports
