#pragma once
// Lays out one printing of a band: calls the hook for each object, evaluates texts, repeats cross-table
// cells over the columns, stretches and shifts objects (private to the engine).

#include "CrossLayout_p.h"
#include "PageStructure_p.h"
#include "PreparedReport.h"
#include "ReportContext_p.h"
#include "TextLayout_p.h"

#include <QSet>

#include <functional>

namespace tarvex::engine {

class SubreportView;
class MemoView;
class BarcodeView;
class CheckBoxView;

/// A band laid out at origin (0, 0), ready to be placed on a page.
struct BandImage {
    double height = 0;
    std::vector<PreparedElement> elements;
    struct Sub {
        SubreportView* view;
        double left;
        double top;
    };
    std::vector<Sub> subreports;

    /// Cuts at `y`: what lies above stays here, the rest is returned shifted up. Texts split between
    /// lines, frames lose the side at the cut.
    BandImage splitAt(double y);
    bool isEmpty() const { return elements.empty() && subreports.empty(); }
};

class BandLayout {
public:
    using Hook = std::function<void(Object&)>;
    BandLayout(Report& report, ReportContext& context, Hook hook);

    BandImage layout(Band& band, const PageStructure& structure);
    /// Objects that belong to no band (those placed on a page itself), laid out at their own places;
    /// `context` stands in for the band they would sit on (font, stretching).
    BandImage layoutObjects(const std::vector<Object*>& objects, Band& context);

    /// Cross-table columns printed for one band stop after this many (a column data set that never ends).
    static constexpr int kMaxColumns = 10000;

    // Cross tables are laid out whole, however wide; the preparer cuts a page wider than the paper
    // into slices afterwards (the bands' events run once). Layout reports where the first data column
    // starts and the right edges of the data and footer columns it placed (relative to the band).
    double crossDataStart = -1; ///< -1: no data column placed yet
    std::vector<double> crossEdges;
    void clearCrossColumns() {
        crossDataStart = -1;
        crossEdges.clear();
    }

private:
    struct Placed;
    void placeObject(Object& o, Band& band, double x, std::vector<Placed>& out);
    /// Adds an item of p's object, printable as the object is.
    static void addItem(Placed& p, PreparedItem item);
    // One kind of object each: its prepared items into p, its content height into p.needed.
    void placeMemo(Object& o, Band& band, Placed& p);
    void placeRich(Object& o, Band& band, Placed& p);
    void placePicture(Object& o, Band& band, Placed& p);
    void placeLine(Object& o, Band& band, Placed& p);
    void placeShape(Object& o, Band& band, Placed& p);
    void placeChart(Object& o, Band& band, Placed& p);
    void placeBarcode(Object& o, Band& band, Placed& p);
    void placeCheckBox(Object& o, Band& band, Placed& p);
    void placeGradient(Object& o, Band& band, Placed& p);
    void placeCross(Object& o, Band& band, Placed& p);
    void placeTable(Object& o, Band& band, Placed& p);
    void emitImage(const Placed& p, std::vector<PreparedElement>& out);
    TextFont textFont(const Font& f) const;
    QString barcodeData(const BarcodeView& b);
    /// The cells of a cross-tab with their printed texts and fitted columns; empty when it prints nothing.
    std::vector<CrossCell> crossCells(CrossView& cross);
    /// Places the cells with the grid's top-left corner `at` (x in the band, y from the cross object's
    /// top, which is `objectTop` in the band) and returns the grid's rectangle in the same terms.
    QRectF emitCross(const CrossView& cross, std::vector<CrossCell>& cells, Band& band, QPointF at,
                     double objectTop, bool printable, std::vector<PreparedElement>& out);
    /// The cross is some other cross's NextCross (it prints beside that one).
    bool followsAnotherCross(const CrossView& cross);
    CrossView* nextCrossOf(const CrossView& cross);
    /// Whether a check box prints ticked: its expression, else its data field, else its own state.
    bool checkBoxTicked(const CheckBoxView& c);

    Report& report_;
    ReportContext& ctx_;
    Hook hook_;
    TextMeasurer measurer_;
    bool crossFollowersKnown_ = false;
    QSet<QString> crossFollowers_; // names (lower case) that some cross names as its NextCross
};

} // namespace tarvex::engine
