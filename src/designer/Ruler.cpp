#include "Ruler.h"

#include "Appearance.h"

#include <QPainter>

#include <cmath>

namespace tarvex::designer {

Ruler::Ruler(Qt::Orientation orientation, QWidget* parent) : QWidget(parent), orientation_(orientation) {
    if (orientation_ == Qt::Horizontal)
        setFixedHeight(kThickness);
    else
        setFixedWidth(kThickness);
}

void Ruler::setGeometryOfPaper(double origin, double zoom) {
    origin_ = origin;
    zoom_ = zoom;
    update();
}

void Ruler::setMark(double pixel) {
    mark_ = pixel;
    update();
}

void Ruler::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(0xf2, 0xf3, 0xf5));
    const bool horizontal = orientation_ == Qt::Horizontal;
    const double length = horizontal ? width() : height();
    const double pxPerMm = engine::kUnitsPerMm * zoom_;
    QFont f = font();
    f.setPixelSize(9);
    p.setFont(f);
    p.setPen(QColor(90, 95, 105));
    const int firstMm = int(std::floor(-origin_ / pxPerMm));
    const int lastMm = int(std::ceil((length - origin_) / pxPerMm));
    // Every millimetre when they are far enough apart, else every half centimetre.
    const int stepMm = pxPerMm >= 4 ? 1 : 5;
    for (int mm = firstMm - firstMm % stepMm; mm <= lastMm; mm += stepMm) {
        const double at = origin_ + mm * pxPerMm;
        const int tick = mm % 10 == 0 ? kThickness - 4 : (mm % 5 == 0 ? 8 : 4);
        if (horizontal)
            p.drawLine(QPointF(at, kThickness), QPointF(at, kThickness - tick));
        else
            p.drawLine(QPointF(kThickness, at), QPointF(kThickness - tick, at));
        if (mm % 10 == 0 && mm != 0) {
            const QString label = QString::number(mm / 10);
            if (horizontal)
                p.drawText(QPointF(at + 2, 10), label);
            else
                p.drawText(QRectF(1, at + 1, kThickness - 2, 12), Qt::AlignLeft | Qt::AlignTop, label);
        }
    }
    p.setPen(QColor(180, 184, 190));
    if (horizontal)
        p.drawLine(0, height() - 1, width(), height() - 1);
    else
        p.drawLine(width() - 1, 0, width() - 1, height());
    if (mark_ >= 0) {
        p.setPen(QPen(QColor(30, 110, 220), 1));
        if (horizontal)
            p.drawLine(QPointF(mark_, 0), QPointF(mark_, kThickness));
        else
            p.drawLine(QPointF(0, mark_), QPointF(kThickness, mark_));
    }
}

} // namespace tarvex::designer
