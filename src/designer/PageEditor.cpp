/*
 * Builds one page's editing tab: the design canvas sits in a scroll area, with a horizontal and a
 * vertical ruler along its edges in a grid and an empty square in the corner. Whenever scrolling,
 * zoom or the document changes, syncRulers maps the paper's origin into the scroll viewport and
 * hands it, with the zoom, to both rulers. Cursor moves on the canvas are mapped the same way to
 * the rulers' marks before they are passed on.
 */
#include "PageEditor.h"

#include "Ruler.h"

#include <QGridLayout>
#include <QScrollArea>
#include <QScrollBar>

namespace tarvex::designer {

PageEditor::PageEditor(DesignDocument& doc, int pageIndex, QWidget* parent) : QWidget(parent) {
    canvas_ = new DesignCanvas(doc, pageIndex);
    scroll_ = new QScrollArea;
    scroll_->setWidget(canvas_);
    // The canvas keeps its own size at every zoom, and the scroll area scrolls it rather than
    // stretching it.
    scroll_->setWidgetResizable(false);
    scroll_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // With no frame and no grid spacing, viewport coordinates start where the rulers start, so
    // positions mapped into the viewport can be handed to the rulers as they are.
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setBackgroundRole(QPalette::Dark);
    top_ = new Ruler(Qt::Horizontal);
    left_ = new Ruler(Qt::Vertical);
    auto* corner = new QWidget;
    corner->setFixedSize(Ruler::kThickness, Ruler::kThickness);
    corner->setAutoFillBackground(true);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    grid->addWidget(corner, 0, 0);
    grid->addWidget(top_, 0, 1);
    grid->addWidget(left_, 1, 0);
    grid->addWidget(scroll_, 1, 1);
    // Sizes the canvas from its size hint before the first scroll and ruler sync.
    canvas_->adjustSize();

    connect(scroll_->horizontalScrollBar(), &QScrollBar::valueChanged, this, &PageEditor::syncRulers);
    connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this, &PageEditor::syncRulers);
    // A change of range can move the centred canvas even when no scroll value changes.
    connect(scroll_->horizontalScrollBar(), &QScrollBar::rangeChanged, this, &PageEditor::syncRulers);
    connect(&doc, &DesignDocument::changed, this, &PageEditor::syncRulers);
    connect(canvas_, &DesignCanvas::editRequested, this, &PageEditor::editRequested);
    connect(canvas_, &DesignCanvas::zoomStep, this, &PageEditor::zoomStep);
    connect(canvas_, &DesignCanvas::cursorMoved, this, [this](const QPointF& u) {
        // Converts units to canvas pixels, then to viewport coordinates, which is the same frame
        // syncRulers uses for the origin.
        const QPointF px = canvas_->mapTo(scroll_->viewport(), canvas_->toPixels(u).toPoint());
        top_->setMark(px.x());
        left_->setMark(px.y());
        emit cursorMoved(u);
    });
}

void PageEditor::setZoomPercent(int percent) {
    // For example, 150 becomes a factor of 1.5.
    canvas_->setZoom(percent / 100.0);
    syncRulers();
}

void PageEditor::syncRulers() {
    // The paper's origin as the rulers see it: the canvas may be centred or scrolled.
    const QPoint origin = canvas_->mapTo(scroll_->viewport(), canvas_->toPixels(QPointF(0, 0)).toPoint());
    top_->setGeometryOfPaper(origin.x(), canvas_->zoom());
    left_->setGeometryOfPaper(origin.y(), canvas_->zoom());
}

} // namespace tarvex::designer
