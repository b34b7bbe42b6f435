/*
 * Draws a 24-pixel square icon for an object kind on a transparent pixmap. It uses antialiasing, a
 * dark blue pen 1.6 wide and one shared 18 by 14 box, and each kind's case adds its own strokes,
 * text or fills. A kind without a case returns a fully transparent icon.
 */
#include "PaletteIcons.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace tarvex::designer {

QIcon paletteIcon(ObjectFactory::Kind kind) {
    using K = ObjectFactory::Kind;
    QPixmap pm(24, 24);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink(40, 60, 90);
    p.setPen(QPen(ink, 1.6));
    // The box spans x 3 to 21 and y 5 to 19, centred in the 24-pixel square.
    const QRectF box(3, 5, 18, 14);
    switch (kind) {
    case K::Memo: {
        QFont f(QStringLiteral("Serif"));
        f.setPixelSize(17);
        f.setBold(true);
        p.setFont(f);
        p.drawText(QRectF(0, 0, 24, 24), Qt::AlignCenter, QStringLiteral("A"));
        break;
    }
    // A rising diagonal from the bottom left to the top right.
    case K::Line: p.drawLine(QPointF(3, 20), QPointF(21, 4)); break;
    case K::Rectangle: p.drawRect(box); break;
    case K::Ellipse: p.drawEllipse(box); break;
    case K::Picture: {
        p.drawRect(box);
        QPainterPath hill;
        hill.moveTo(4, 18);
        hill.lineTo(10, 11);
        hill.lineTo(14, 15);
        hill.lineTo(17, 12);
        hill.lineTo(20, 18);
        p.fillPath(hill, QColor(70, 140, 80));
        p.setBrush(QColor(230, 180, 40));
        p.drawEllipse(QPointF(16, 8.5), 1.5, 1.5);
        break;
    }
    case K::Subreport:
        p.drawRect(QRectF(2, 3, 20, 18));
        p.fillRect(QRectF(6, 8, 12, 9), QColor(120, 150, 200));
        break;
    case K::Barcode:
        // Bars alternate between 1 and 2 pixels wide while the step cycles through 1, 2 and 3. The
        // bars start at x 3, 4, 6, 9, 10, 12, 15, 16 and 18, and the loop stops once x reaches 21.
        for (int x = 3, i = 0; x < 21; x += (i % 3) + 1, ++i)
            p.fillRect(QRectF(x, 4, (i % 2) + 1, 16), ink);
        break;
    case K::Barcode2D:
        // A 6 by 6 grid of 3-pixel cells from 3 to 21. A cell is filled unless the formula gives a
        // multiple of 3, and the top-left 2 by 2 cells are always filled. For x 0, y 0 the formula
        // gives 0, so only the corner rule fills that cell; for x 1, y 0 it gives 7, which leaves
        // remainder 1, so the cell is filled.
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 6; ++x)
                if ((x * 7 + y * 3 + x * y) % 3 != 0 || (x < 2 && y < 2))
                    p.fillRect(QRectF(3 + x * 3, 3 + y * 3, 3, 3), ink);
        break;
    case K::Table:
    case K::CrossTab:
        // Table and CrossTab share this drawing; a cross table first shades its header row and
        // first column, then draws the grid over them.
        if (kind == K::CrossTab) {
            p.fillRect(QRectF(3, 4, 18, 5), QColor(190, 205, 230));
            p.fillRect(QRectF(3, 4, 6, 16), QColor(190, 205, 230));
        }
        p.setPen(QPen(ink, 1.2));
        // Lines at x 9 and 15 split the width of 18 into three 6-pixel columns. Lines at y 9.3 and
        // 14.6 split the height of 16 into thirds of about 5.3.
        p.drawRect(QRectF(3, 4, 18, 16));
        p.drawLine(QPointF(9, 4), QPointF(9, 20));
        p.drawLine(QPointF(15, 4), QPointF(15, 20));
        p.drawLine(QPointF(3, 9.3), QPointF(21, 9.3));
        p.drawLine(QPointF(3, 14.6), QPointF(21, 14.6));
        break;
    case K::Chart:
        p.drawLine(QPointF(3, 3), QPointF(3, 21));
        p.drawLine(QPointF(3, 21), QPointF(21, 21));
        p.setPen(QPen(QColor(200, 60, 50), 1.8));
        p.drawPolyline(QPolygonF({QPointF(4, 17), QPointF(9, 11), QPointF(13, 14), QPointF(20, 5)}));
        break;
    case K::RichText: {
        QFont f(QStringLiteral("Serif"));
        f.setPixelSize(12);
        f.setItalic(true);
        p.setFont(f);
        p.setPen(QColor(170, 40, 40));
        p.drawText(QRectF(1, 2, 12, 12), Qt::AlignCenter, QStringLiteral("R"));
        p.setPen(QPen(ink, 1.4));
        p.drawLine(QPointF(13, 7), QPointF(21, 7));
        p.drawLine(QPointF(3, 13), QPointF(21, 13));
        p.drawLine(QPointF(3, 18), QPointF(17, 18));
        break;
    }
    case K::CheckBox: {
        const QRectF square(5, 4, 15, 15);
        p.setBrush(Qt::white);
        p.drawRect(square);
        p.setPen(QPen(QColor(30, 130, 60), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF{QPointF(8, 11.5), QPointF(11, 15.5), QPointF(17, 7)});
        break;
    }
    case K::Gradient: {
        QLinearGradient g(3, 0, 21, 0);
        g.setColorAt(0, Qt::white);
        g.setColorAt(1, QColor(60, 90, 160));
        p.fillRect(box, g);
        p.drawRect(box);
        break;
    }
    }
    return QIcon(pm);
}

} // namespace tarvex::designer
