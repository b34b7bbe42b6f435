#pragma once
// One page of the template on the design sheet: band strips, objects, margins and grid, with the
// mouse and keyboard editing of selection, place and size.

#include "BandStrip.h"
#include "DesignDocument.h"
#include "SnapGuides.h"

#include <QWidget>

namespace tarvex::designer {

class DesignCanvas : public QWidget {
    Q_OBJECT
public:
    /// Pixels between the widget's edge and the paper.
    static constexpr int kSheetMargin = 18;

    DesignCanvas(DesignDocument& doc, int pageIndex, QWidget* parent = nullptr);

    /// The page shown; null when the template no longer has it.
    engine::Page* page() const;
    int pageIndex() const { return pageIndex_; }

    /// Screen pixels per report unit.
    double zoom() const { return zoom_; }
    void setZoom(double zoom);
    void setGrid(bool visible, bool snap);
    bool gridVisible() const { return grid_; }
    bool snapToGrid() const { return snap_; }

    const DesignDocument& document() const { return doc_; }

    /// Conversions between widget pixels and report units from the paper's top-left corner.
    QPointF toUnits(const QPointF& pixel) const;
    QPointF toPixels(const QPointF& units) const;

    std::vector<BandStrip> strips() const;
    /// Where the objects on the page itself have their (0, 0) on the sheet: the margins' corner.
    QPointF pageObjectOrigin() const;
    /// An object's rectangle on the sheet (report units); null rectangle when it is on no band.
    QRectF sheetRect(const engine::Object* object) const;
    /// The topmost object under a sheet point, else the band whose strip holds it, else null.
    engine::Object* elementAt(const QPointF& units) const;

    QSize sizeHint() const override;

    /// While on, a drag on the sheet draws the place of a new object instead of selecting: the
    /// drawn rectangle is reported by placeRequested and the mode ends. Escape ends it too.
    void setPlacing(bool on);
    bool isPlacing() const { return placing_; }
    /// An object's rectangle in widget pixels (null when it is on no band).
    QRect pixelRectOf(const engine::Object* object) const;
    /// A sheet rectangle (report units) in widget pixels.
    QRectF pixelRect(const QRectF& units) const;
    /// With more than one placed object selected, the box around them (sheet units); else null.
    QRectF groupBox() const;
    /// The horizontal band whose body holds the sheet point, else a column's; null when none.
    engine::Band* bandAt(const QPointF& units) const;
    /// A sheet point in the coordinates of `band` (snapped to the grid where snapping is on).
    QPointF toBand(const engine::Band* band, const QPointF& units) const;

signals:
    /// The mouse is over this place of the paper (report units).
    void cursorMoved(const QPointF& units);
    /// An object was double-clicked: its text is to be edited.
    void editRequested(engine::Object* object);
    /// Ctrl + wheel asks for the next zoom level: +1 larger, -1 smaller.
    void zoomStep(int direction);
    /// A place was drawn while placing: `rect` in the coordinates of `band` (null when the drawing
    /// began on no band); an empty rectangle for a click without dragging.
    void placeRequested(engine::Band* band, const QRectF& rect);
    /// Placing ended, by a drawing or by Escape.
    void placingEnded();
    /// A right click on the sheet: `element` under it (selected by now), null for the bare page.
    void contextMenuRequested(engine::Object* element, const QPoint& globalPos);
    /// Something from the data tree was dropped at a sheet point (report units).
    void expressionDropped(const QString& expression, const QString& dataSet, const QPointF& units);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    enum class Drag { None, Pending, Move, Resize, GroupResize, BandHeight, Rubber, Place };
    struct Start {
        engine::Object* object;
        QRectF rect;    // left, top, width, height as stored
        QPointF origin; // where the object's band puts its (0, 0) on the sheet
    };

    double snap(double v) const;
    /// `v` on the grid, unless it is still `was` (an edge that did not move keeps its place).
    double snapMoved(double v, double was) const;
    /// The selected objects placed on bands or on the page.
    QList<engine::Object*> placedSelection() const;
    /// The handle of the selection under a pixel: the group box's, a single object's, or a
    /// vertical band's side; -1 when none. `box` receives the rectangle the handles belong to.
    int selectionHandleAt(const QPointF& pixel, QRectF* box = nullptr) const;
    void resizeGroup(const QPointF& delta, bool keepProportions);
    void moveSelection(const QPointF& delta);
    void lineUpWithOthers();
    void finishMove();
    engine::Band* bandAtEdge(const QPointF& units) const;
    void nudge(int dx, int dy, bool resize, bool fine);

    DesignDocument& doc_;
    int pageIndex_;
    double zoom_ = 1.0;
    bool grid_ = true;
    bool snap_ = true;
    bool placing_ = false;
    SnapGuides guides_; // shown while a move lines up with other objects

    Drag drag_ = Drag::None;
    QPointF pressUnits_;
    QPoint pressPixel_;
    std::vector<Start> starts_;
    int handle_ = -1;
    engine::Band* dragBand_ = nullptr;
    double bandStartHeight_ = 0;
    QRectF rubber_;     // report units
    QRectF groupStart_; // the selection's box when a group resize began
};

/// True for elements placed on a band or on the page itself (the ones that move and resize).
bool isPlacedObject(const engine::Object* object);
/// True for elements placed on a band.
bool isOnBand(const engine::Object* object);
/// True for an object on the page itself, outside any band: it prints on every page at its place
/// from the corner of the margins.
bool isPageObject(const engine::Object* object);
/// The objects of `page` that lie outside any band, in file order.
std::vector<engine::Object*> pageObjects(const engine::Page& page);
/// True for a vertical band (a column of a cross table).
bool isVerticalBand(const engine::Object* object);
/// True for a table saved without a size of its own: it is as large as its grid.
bool sizedByGrid(const engine::Object* object);

/// The sizes a straight line keeps at zero: a horizontal line has no height, a vertical one no
/// width, and resizing must not tip them into diagonals. Other objects, diagonal lines among
/// them, have none.
struct FlatSides {
    bool width = false;
    bool height = false;
};
FlatSides flatSides(const engine::Object& object);

} // namespace tarvex::designer
