/*
 * Writes a prepared report as one HTML document. Each page becomes a div of the paper's size,
 * holding one inline SVG with the page's rectangles, lines and shapes, followed by absolutely
 * positioned pictures and texts in page order, so texts and pictures paint over the drawing.
 * HtmlPage turns drawn items into SVG elements, writeText turns a text into a styled div, and
 * pageStyle supplies the style sheet shared by all pages. Pictures are saved as PNG files in a
 * folder beside the document, one file per distinct picture key. The markup is collected in memory
 * and handed to writeWholeFile only after every page succeeded.
 */
#include "ExportHtml.h"

#include "ExportGrid.h"
#include "ExportSupport.h"
#include "UiStrings.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QHash>
#include <QUrl>
#include <QXmlStreamWriter>

#include "TextLayout_p.h"

namespace tarvex::engine {

namespace {

// Always two decimals, so 12 gives "12.00" and 1/3 gives "0.33"; every SVG coordinate and CSS
// length goes through here.
QString num(double v) {
    return QString::number(v, 'f', 2);
}
QString px(double v) {
    return num(v) + QStringLiteral("px");
}

// Keeps tab and every character from 0x20 up and drops the other control characters, line breaks
// included, since texts arrive already split into lines. The noncharacters U+FFFE and U+FFFF,
// which XML 1.0 does not allow, become "?", as does each surrogate half.
QString xmlSafeLine(const QString& s) {
    QString out;
    out.reserve(s.size());
    for (const QChar ch : s) {
        const char16_t u = ch.unicode();
        if (u >= 0x20 || u == '\t')
            out += (u == 0xFFFE || u == 0xFFFF || ch.isSurrogate()) ? QChar(u'?') : ch;
    }
    return out;
}

// Written as #rrggbb; the alpha channel is dropped.
QString cssColor(const QColor& c) {
    return c.name(QColor::HexRgb);
}

// SVG dash pattern scaled by the pen width, with widths under 1 counted as 1: a dashed pen of
// width 2 gives "8.00,4.00" and a dotted one "2.00,2.00". Solid and any other style give an empty
// string, which stroke() takes as "write no dasharray".
QString dashes(Qt::PenStyle s, double width) {
    const double w = std::max(1.0, width);
    switch (s) {
    case Qt::DashLine: return QStringLiteral("%1,%2").arg(num(4 * w), num(2 * w));
    case Qt::DotLine: return QStringLiteral("%1,%1").arg(num(w));
    case Qt::DashDotLine: return QStringLiteral("%1,%2,%3,%2").arg(num(4 * w), num(2 * w), num(w));
    case Qt::DashDotDotLine: return QStringLiteral("%1,%2,%3,%2,%3,%2").arg(num(4 * w), num(2 * w), num(w));
    default: return QString();
    }
}

// Writes the SVG elements of one page into the svg element that the shared writer has open; every
// colour passes through exportColor with the monochrome flag given here.
class HtmlPage {
public:
    HtmlPage(QXmlStreamWriter& w, bool mono) : w_(w), mono_(mono) {}

    // One stroked segment, used for line items and for frames that do not have all four sides.
    void line(QPointF a, QPointF b, const QColor& color, double width, Qt::PenStyle style) {
        w_.writeEmptyElement(QStringLiteral("line"));
        w_.writeAttribute(QStringLiteral("x1"), num(a.x()));
        w_.writeAttribute(QStringLiteral("y1"), num(a.y()));
        w_.writeAttribute(QStringLiteral("x2"), num(b.x()));
        w_.writeAttribute(QStringLiteral("y2"), num(b.y()));
        stroke(color, width, style);
    }

    // The fill is written as its own rect before the frame, so the frame draws on top of it. Only
    // a frame whose sides equal Frame::All becomes one unfilled rect; any other set of sides
    // becomes one line per side along the rectangle's edges. Nothing of the frame is written when
    // no side is set or its colour is invalid.
    void rect(const RectItem& r) {
        if (r.fill.isValid()) {
            w_.writeEmptyElement(QStringLiteral("rect"));
            geometry(r.rect);
            w_.writeAttribute(QStringLiteral("fill"), cssColor(exportColor(r.fill, mono_)));
        }
        if (!r.frameSides || !r.frameColor.isValid())
            return;
        const QRectF& q = r.rect;
        if (r.frameSides == Frame::All) {
            w_.writeEmptyElement(QStringLiteral("rect"));
            geometry(q);
            w_.writeAttribute(QStringLiteral("fill"), QStringLiteral("none"));
            stroke(r.frameColor, r.frameWidth, r.frameStyle);
            return;
        }
        if (r.frameSides & Frame::Left)
            line(q.topLeft(), q.bottomLeft(), r.frameColor, r.frameWidth, r.frameStyle);
        if (r.frameSides & Frame::Right)
            line(q.topRight(), q.bottomRight(), r.frameColor, r.frameWidth, r.frameStyle);
        if (r.frameSides & Frame::Top)
            line(q.topLeft(), q.topRight(), r.frameColor, r.frameWidth, r.frameStyle);
        if (r.frameSides & Frame::Bottom)
            line(q.bottomLeft(), q.bottomRight(), r.frameColor, r.frameWidth, r.frameStyle);
    }

    // Ellipses take the rect's centre and half its width and height; round rectangles get a fixed
    // corner radius of 8; polygons and polylines list their points as "x,y" pairs separated by
    // spaces.
    void shape(const ShapeItem& s) {
        auto points = [&] {
            QStringList p;
            for (const QPointF& pt : s.points)
                p << num(pt.x()) + QLatin1Char(',') + num(pt.y());
            return p.join(QLatin1Char(' '));
        };
        switch (s.kind) {
        case ShapeItem::Kind::Ellipse:
            w_.writeEmptyElement(QStringLiteral("ellipse"));
            w_.writeAttribute(QStringLiteral("cx"), num(s.rect.center().x()));
            w_.writeAttribute(QStringLiteral("cy"), num(s.rect.center().y()));
            w_.writeAttribute(QStringLiteral("rx"), num(s.rect.width() / 2));
            w_.writeAttribute(QStringLiteral("ry"), num(s.rect.height() / 2));
            break;
        case ShapeItem::Kind::RoundRect:
            w_.writeEmptyElement(QStringLiteral("rect"));
            geometry(s.rect);
            w_.writeAttribute(QStringLiteral("rx"), QStringLiteral("8"));
            break;
        case ShapeItem::Kind::Polygon:
            w_.writeEmptyElement(QStringLiteral("polygon"));
            w_.writeAttribute(QStringLiteral("points"), points());
            break;
        case ShapeItem::Kind::Polyline:
            w_.writeEmptyElement(QStringLiteral("polyline"));
            w_.writeAttribute(QStringLiteral("points"), points());
            break;
        }
        // A polyline is never filled, even when the item has a fill colour, and an invalid fill
        // writes "none"; the outline appears only with a valid pen and is always solid.
        w_.writeAttribute(QStringLiteral("fill"), s.fill.isValid() && s.kind != ShapeItem::Kind::Polyline
                                                      ? cssColor(exportColor(s.fill, mono_))
                                                      : QStringLiteral("none"));
        if (s.pen.isValid())
            stroke(s.pen, s.penWidth, Qt::SolidLine);
    }

private:
    void geometry(const QRectF& r) {
        w_.writeAttribute(QStringLiteral("x"), num(r.left()));
        w_.writeAttribute(QStringLiteral("y"), num(r.top()));
        w_.writeAttribute(QStringLiteral("width"), num(r.width()));
        w_.writeAttribute(QStringLiteral("height"), num(r.height()));
    }
    // Widths under 0.1 are raised to 0.1, while the dash pattern is built from the unclamped
    // width, which dashes() raises to 1 on its own.
    void stroke(const QColor& color, double width, Qt::PenStyle style) {
        w_.writeAttribute(QStringLiteral("stroke"), cssColor(exportColor(color, mono_)));
        w_.writeAttribute(QStringLiteral("stroke-width"), num(std::max(0.1, width)));
        const QString d = dashes(style, width);
        if (!d.isEmpty())
            w_.writeAttribute(QStringLiteral("stroke-dasharray"), d);
    }

    QXmlStreamWriter& w_;
    bool mono_;
};

/// Texts are placed as the page drawing places them: same padding, line distance and alignment.
void writeText(QXmlStreamWriter& w, const TextItem& t, bool mono) {
    QRectF box = t.rect;
    // For a quarter turn the div gets the rect's height as width and its width as height around
    // the same centre, so that once CSS rotates it about its centre it covers the original rect: a
    // 100x20 rect at (0,0) becomes a 20x100 box at (40,-40). The angle is written with its sign
    // reversed.
    const bool sideways = t.rotation == 90 || t.rotation == 270;
    QString transform;
    if (t.rotation != 0) {
        const QPointF c = box.center();
        if (sideways)
            box = QRectF(c.x() - box.height() / 2, c.y() - box.width() / 2, box.height(), box.width());
        transform = QStringLiteral("transform:rotate(%1deg);").arg(-t.rotation);
    }
    // Vertical alignment is done with top padding; inner is the height between the two gaps. For a
    // 40-high box with gapY 2 and one 14-high line, Top gives offset 2, Center 2 + (36 - 14) / 2 =
    // 13 and Bottom 40 - 2 - 14 = 24.
    const double inner = box.height() - 2 * t.gapY;
    const double textHeight = t.lines.size() * t.lineHeight;
    double offset = t.gapY;
    if (t.vAlign == VAlign::Center)
        offset = t.gapY + (inner - textHeight) / 2;
    else if (t.vAlign == VAlign::Bottom)
        offset = box.height() - t.gapY - textHeight;
    const QFontMetricsF fm(toQFont(t.font));
    // The drawing puts the first baseline one ascent below the top; CSS centres the glyphs in
    // the line box, so the line box is moved by the difference.
    offset += fm.ascent() - (t.lineHeight + fm.ascent() - fm.descent()) / 2;
    // The raised top edge leaves the bottom where it was, so the box gets taller by the same
    // amount while the first line still lands where the drawing has it.
    if (offset < 0) {
        // Padding cannot be negative: the box moves up instead.
        box.setTop(box.top() + offset);
        offset = 0;
    }
    QString style = QStringLiteral("left:%1;top:%2;width:%3;height:%4;")
                        .arg(px(box.left()), px(box.top()), px(box.width()), px(box.height()));
    // Single quotes are removed from the family because it is written inside a single-quoted CSS
    // string; an invalid text colour falls back to black.
    style +=
        QStringLiteral("font-family:'%1';font-size:%2;line-height:%3;color:%4;")
            .arg(QString(t.font.family).remove(QLatin1Char('\'')), px(t.font.pixelSize), px(t.lineHeight),
                 cssColor(exportColor(t.color.isValid() ? t.color : QColor(Qt::black), mono)));
    if (t.font.style & Font::Bold)
        style += QStringLiteral("font-weight:bold;");
    if (t.font.style & Font::Italic)
        style += QStringLiteral("font-style:italic;");
    // Both decorations may be set at once, which gives "underline line-through".
    if (t.font.style & (Font::Underline | Font::StrikeOut))
        style += QStringLiteral("text-decoration:%1%2;")
                     .arg((t.font.style & Font::Underline) ? QStringLiteral("underline ") : QString(),
                          (t.font.style & Font::StrikeOut) ? QStringLiteral("line-through") : QString());
    // Left is the CSS default and is not written; any alignment other than Left, Center and Right
    // is written as justify.
    if (t.hAlign != HAlign::Left)
        style += QStringLiteral("text-align:%1;")
                     .arg(t.hAlign == HAlign::Center  ? QStringLiteral("center")
                          : t.hAlign == HAlign::Right ? QStringLiteral("right")
                                                      : QStringLiteral("justify"));
    // The padding order is top, right, bottom, left: the alignment offset on top, gapX on both
    // sides and nothing below. The .t class sizes as border-box, so the padding stays inside the
    // given width and height.
    style += QStringLiteral("padding:%1 %2 0 %2;").arg(px(offset), px(t.gapX));
    // Overrides the hidden overflow of the .t class, so a text that does not clip can run past its
    // box.
    if (!t.clip)
        style += QStringLiteral("overflow:visible;");
    style += transform;
    w.writeStartElement(QStringLiteral("div"));
    w.writeAttribute(QStringLiteral("class"), QStringLiteral("t"));
    w.writeAttribute(QStringLiteral("style"), style);
    // An element with no content would be written as "<div/>", which HTML reads as an open div.
    w.writeCharacters(QString());
    // Each line is filtered by xmlSafeLine, and the lines are separated by br elements.
    for (qsizetype i = 0; i < t.lines.size(); ++i) {
        if (i > 0)
            w.writeEmptyElement(QStringLiteral("br"));
        w.writeCharacters(xmlSafeLine(t.lines[i]));
    }
    w.writeEndElement();
}

/// The style sheet: pages as on paper, one printed page each (the print size is the first page's).
QString pageStyle(const PreparedReport& report) {
    // front() needs at least one page, which exportHtml checks before calling. @page takes one
    // size only, so later pages of another size print on the first page's paper while their div
    // keeps its own size.
    const QSizeF first = report.pages.front().size;
    return QStringLiteral("body{margin:0;background:#9a9a9a}"
                          ".page{position:relative;overflow:hidden;background:#fff;margin:12px}"
                          ".page svg,.page img,.t{position:absolute}"
                          ".t{overflow:hidden;white-space:pre;box-sizing:border-box}"
                          "@page{size:%1 %2;margin:0}"
                          "@media print{body{background:none}.page{margin:0;break-after:page}}")
        .arg(px(first.width()), px(first.height()));
}

} // namespace

bool exportHtml(const PreparedReport& report, const QString& path, const ExportOptions& options,
                QString* error) {
    if (report.pages.empty())
        return exportFailed(error, noPagesMessage());
    const bool mono = options.render.monochrome;
    const QFileInfo target(path);
    // For "out/Sales report.html" the folder is "out/Sales report.files", and it is linked in src
    // attributes as "Sales%20report.files", percent-encoded so that spaces and other characters
    // stay valid in a URL.
    const QString picturesName = target.completeBaseName() + QStringLiteral(".files");
    const QDir pictures(target.dir().filePath(picturesName));
    const QString picturesLink = QString::fromLatin1(QUrl::toPercentEncoding(picturesName));
    // Maps a picture key to the file already written for it, so a picture that appears on several
    // pages is saved once. Its size also numbers the files img1.png, img2.png, ... in the order
    // they are first met.
    QHash<QString, QString> written; // picture key -> file name
    const QString title = options.title.isEmpty() ? uiText("export.sheetName", "Report") : options.title;

    // The whole document is built in this buffer and path is not touched until writeWholeFile at
    // the end, so a failure or a cancelled progress report writes no HTML; picture files saved
    // before that point stay on disk.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QXmlStreamWriter w(&buffer);
    // Served as HTML, not XHTML: no XML declaration, and nothing in the style sheet that an XML
    // writer would escape (a browser reads "&gt;" inside <style> literally and drops the rule).
    w.writeDTD(QStringLiteral("<!DOCTYPE html>"));
    w.writeStartElement(QStringLiteral("html"));
    w.writeStartElement(QStringLiteral("head"));
    w.writeEmptyElement(QStringLiteral("meta"));
    w.writeAttribute(QStringLiteral("charset"), QStringLiteral("UTF-8"));
    w.writeEmptyElement(QStringLiteral("meta"));
    w.writeAttribute(QStringLiteral("name"), QStringLiteral("generator"));
    w.writeAttribute(QStringLiteral("content"), xmlSafeLine(options.creator));
    w.writeTextElement(QStringLiteral("title"), xmlSafeLine(title));
    w.writeTextElement(QStringLiteral("style"), pageStyle(report));
    w.writeEndElement(); // head
    w.writeStartElement(QStringLiteral("body"));

    const int total = report.pageCount();
    for (int i = 0; i < total; ++i) {
        const PreparedPage& page = report.pages[size_t(i)];
        w.writeStartElement(QStringLiteral("div"));
        w.writeAttribute(QStringLiteral("class"), QStringLiteral("page"));
        // The ids page1, page2, ... count from 1 and give each page an anchor.
        w.writeAttribute(QStringLiteral("id"), QStringLiteral("page%1").arg(i + 1));
        w.writeAttribute(
            QStringLiteral("style"),
            QStringLiteral("width:%1;height:%2").arg(px(page.size.width()), px(page.size.height())));
        // Rectangles, lines and shapes first, as one drawing under the texts and pictures.
        w.writeStartElement(QStringLiteral("svg"));
        w.writeAttribute(QStringLiteral("xmlns"), QStringLiteral("http://www.w3.org/2000/svg"));
        w.writeAttribute(QStringLiteral("width"), num(page.size.width()));
        w.writeAttribute(QStringLiteral("height"), num(page.size.height()));
        w.writeAttribute(QStringLiteral("style"), QStringLiteral("left:0;top:0"));
        HtmlPage drawing(w, mono);
        // Non-printable elements are skipped in both passes. A line with an invalid colour is
        // skipped; rectangles and shapes decide for themselves which parts of their fill and frame
        // to draw.
        for (const PreparedElement& e : page.elements) {
            if (!e.printable)
                continue;
            if (const auto* r = std::get_if<RectItem>(&e.item))
                drawing.rect(*r);
            else if (const auto* l = std::get_if<LineItem>(&e.item)) {
                if (l->color.isValid())
                    drawing.line(l->from, l->to, l->color, l->width, l->style);
            } else if (const auto* s = std::get_if<ShapeItem>(&e.item))
                drawing.shape(*s);
        }
        w.writeEndElement(); // svg
        for (const PreparedElement& e : page.elements) {
            if (!e.printable)
                continue;
            if (const auto* img = std::get_if<ImageItem>(&e.item)) {
                // Skips pictures with nothing to draw: neither a bitmap nor a vector source, or an
                // empty rect.
                if ((img->image.isNull() && !img->vector) || img->rect.isEmpty())
                    continue;
                // A picture that draws itself is rasterised for its place, so its size is part of the key.
                const QString key =
                    QStringLiteral("%1/%2,%3,%4,%5/%6/%7x%8")
                        .arg(img->vector ? QStringLiteral("v%1").arg(quintptr(img->vector.get()))
                                         : QString::number(img->image.cacheKey()))
                        .arg(img->source.x())
                        .arg(img->source.y())
                        .arg(img->source.width())
                        .arg(img->source.height())
                        .arg(mono)
                        .arg(img->vector ? img->rect.width() : 0)
                        .arg(img->vector ? img->rect.height() : 0);
                // An empty value means the key has no file yet. itemBitmap then makes the bitmap
                // for the picture's source part and the monochrome flag, and it is saved under the
                // next number. The folder is made only here, so a report without pictures creates
                // none.
                QString file = written.value(key);
                if (file.isEmpty()) {
                    const QImage part = itemBitmap(*img, mono);
                    file = QStringLiteral("img%1.png").arg(written.size() + 1);
                    // Only the pictures' own folder is made: a missing folder of the document is an error.
                    if (!pictures.exists() && !target.dir().mkdir(picturesName))
                        return exportFailed(error, cannotWriteMessage(pictures.path(), QString()));
                    if (!part.save(pictures.filePath(file), "PNG"))
                        return exportFailed(error, cannotWriteMessage(pictures.filePath(file), QString()));
                    written.insert(key, file);
                }
                w.writeEmptyElement(QStringLiteral("img"));
                // The path is the percent-encoded folder name and a forward slash, relative to the
                // document's own folder; alt is empty.
                w.writeAttribute(QStringLiteral("src"), picturesLink + QLatin1Char('/') + file);
                w.writeAttribute(QStringLiteral("alt"), QString());
                w.writeAttribute(QStringLiteral("style"),
                                 QStringLiteral("left:%1;top:%2;width:%3;height:%4")
                                     .arg(px(img->rect.left()), px(img->rect.top()), px(img->rect.width()),
                                          px(img->rect.height())));
            } else if (const auto* t = std::get_if<TextItem>(&e.item)) {
                if (!t->lines.isEmpty())
                    writeText(w, *t, mono);
            }
        }
        w.writeEndElement(); // page
        // Progress counts pages done out of the total; a false return ends the export before any
        // HTML is written.
        if (!reportProgress(options, i + 1, total, error))
            return false;
    }
    w.writeEndElement(); // body
    w.writeEndElement(); // html
    w.writeEndDocument();
    return writeWholeFile(path, bytes, error);
}

} // namespace tarvex::engine
