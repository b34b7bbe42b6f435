#pragma once
// One tab of the designer: a page's design sheet in a scroll area with rulers along its edges.

#include "DesignCanvas.h"

#include <QWidget>

class QScrollArea;

namespace tarvex::designer {

class Ruler;

class PageEditor : public QWidget {
    Q_OBJECT
public:
    PageEditor(DesignDocument& doc, int pageIndex, QWidget* parent = nullptr);

    DesignCanvas* canvas() const { return canvas_; }
    /// Zoom in percent (100 % = the paper at its size on a 96 dpi screen).
    void setZoomPercent(int percent);

signals:
    void cursorMoved(const QPointF& units);

private:
    void syncRulers();

    DesignCanvas* canvas_;
    QScrollArea* scroll_;
    Ruler* top_;
    Ruler* left_;
};

} // namespace tarvex::designer
