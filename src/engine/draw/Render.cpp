/*
 * Draws prepared pages with a QPainter and exports them as a PDF or as one picture file per page.
 * render walks a page's elements in list order and passes each one to a drawing helper chosen by
 * its kind. The helpers share a PageState, so a font or pen is set only when it changes. Text goes
 * through planText, which places every line and decides whether a clip is needed before drawText
 * draws it. exportPdf streams pages through PdfPageWriter, and exportImages paints each page on a
 * white bitmap scaled from report units to the requested resolution.
 */
#include "Render.h"

#include "PdfPageWriter.h"

#include "TextLayout_p.h"

#include <QFileInfo>
#include <QImageWriter>

#include <optional>

namespace tarvex::engine {

namespace {

// The grey keeps the colour's alpha. An invalid colour is returned unchanged, so "no colour" stays
// no colour in monochrome output.
QColor shade(const QColor& c, bool mono) {
    if (!mono || !c.isValid())
        return c;
    const int g = qGray(c.rgb());
    return QColor(g, g, g, c.alpha());
}

// Widths under 0.1 are raised to 0.1, so a zero-width frame still draws a thin line. Flat caps end
// a line exactly at its end points.
QPen framePen(const QColor& color, double width, Qt::PenStyle style, bool mono) {
    QPen pen(shade(color, mono));
    pen.setWidthF(std::max(0.1, width));
    pen.setStyle(style);
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

// Painter state the drawing of one page carries from object to object, so that a font, pen or brush
// is set only when it changes: every change costs a call and, in a PDF, bytes in the page content.
struct PageState {
    bool haveFont = false;
    TextFont font;
    QFont qfont;
    // This is optional because the metrics can only be built from a font. It is refilled whenever
    // the cached font changes.
    std::optional<QFontMetricsF> metrics;
    // The TextFont is compared, not the QFont, so toQFont and a new metrics object are made only
    // when a different font arrives.
    const QFontMetricsF& use(QPainter& p, const TextFont& f) {
        if (!haveFont || !(f == font)) {
            font = f;
            qfont = toQFont(f);
            metrics.emplace(qfont);
            haveFont = true;
            p.setFont(qfont);
        }
        return *metrics;
    }
    void pen(QPainter& p, const QPen& pen) {
        // The new pen is compared with the painter's own pen, not a cached copy, so a pen set
        // directly elsewhere (as drawShape does) cannot put this out of step.
        if (p.pen() != pen)
            p.setPen(pen);
    }
    /// Text needs only the colour of the pen; any pen of that colour will do.
    void textColor(QPainter& p, const QColor& c) {
        const QPen& current = p.pen();
        // A pen with no style or with a non-solid brush is replaced even when its colour matches,
        // because text is drawn with the pen's brush.
        if (current.style() == Qt::NoPen || current.color() != c ||
            current.brush().style() != Qt::SolidPattern)
            p.setPen(QPen(c));
    }
};

// Where each line of a text starts (baseline), with its alignment; whether any of it reaches outside
// `box` (so that only such texts need a clip).
struct LinePlan {
    QPointF at;
    QStringList words; ///< set for a spread (block-aligned) line: each word is drawn on its own
    double gap = 0;
};

bool planText(const TextItem& t, const QRectF& box, const QFontMetricsF& measure,
              std::vector<LinePlan>& plan) {
    // gapX and gapY inset the text from the box on each side, but the spill checks below still
    // compare against the outer box.
    const QRectF inner = box.adjusted(t.gapX, t.gapY, -t.gapX, -t.gapY);
    const double textHeight = t.lines.size() * t.lineHeight;
    double y = inner.top();
    // Example: a box 0..20 high with gapY 2 gives inner 2..18 (16 high). Two lines with lineHeight
    // 10 make 20, so Center starts at 2 + (16 − 20) / 2 = 0 and ends at 20, inside the box. Bottom
    // starts at 18 − 20 = −2, which is above the top by more than kSlack, so the text spills.
    if (t.vAlign == VAlign::Center)
        y = inner.top() + (inner.height() - textHeight) / 2;
    else if (t.vAlign == VAlign::Bottom)
        y = inner.bottom() - textHeight;
    // This is a rounding tolerance in report units, so text that exactly fills its box is not
    // taken as spilling.
    constexpr double kSlack = 0.01;
    bool spills = y < box.top() - kSlack || y + textHeight > box.bottom() + kSlack;
    const double ascent = measure.ascent();
    plan.clear();
    plan.reserve(size_t(t.lines.size()));
    // Preparing found a width no line exceeds: a left-aligned text that stays inside its object
    // within that width needs no measuring here.
    const bool known = t.textWidth >= 0;
    // One check covers all lines at the widest width, for every alignment except Block. Lines
    // measured below can still set spills.
    if (known && t.hAlign != HAlign::Block && inner.left() + t.textWidth > box.right() + kSlack)
        spills = true;
    for (qsizetype i = 0; i < t.lines.size(); ++i) {
        const QString& line = t.lines[i];
        const bool aligned = t.hAlign == HAlign::Center || t.hAlign == HAlign::Right;
        // Centred, right and block lines need their own width. A left line with a known textWidth
        // uses that width instead of being measured.
        const bool needWidth = !known || t.hAlign == HAlign::Block || aligned;
        const double w = needWidth ? measure.horizontalAdvance(line) : t.textWidth;
        double x = inner.left();
        LinePlan lp;
        if (aligned) {
            // A right-aligned line ends at the inner right edge, so a line wider than inner starts
            // left of it and may spill.
            x = t.hAlign == HAlign::Center ? inner.left() + (inner.width() - w) / 2 : inner.right() - w;
        } else if (t.hAlign == HAlign::Block && i + 1 < t.lines.size()) {
            // Lines were broken greedily: a line the next word would still have fitted on ends its
            // paragraph and stays left-aligned; the others are spread to the full width.
            const QString next = t.lines[i + 1].section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
            const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            const double space = measure.horizontalAdvance(QLatin1Char(' '));
            const bool wrapped =
                !next.isEmpty() && w + space + measure.horizontalAdvance(next) > inner.width();
            // Spreading needs at least two words and a line shorter than the inner width. The last
            // line never gets here. Example: inner width 100 and three words 20 wide each give
            // wordsWidth 60 and gap (100 − 60) / 2 = 20.
            if (wrapped && words.size() > 1 && w < inner.width()) {
                double wordsWidth = 0;
                for (const QString& word : words)
                    wordsWidth += measure.horizontalAdvance(word);
                lp.gap = (inner.width() - wordsWidth) / double(words.size() - 1);
                lp.words = words;
            }
        }
        // Spread lines fill exactly the inner width, so only unspread, non-empty lines are tested
        // against the box edges.
        if (!line.isEmpty() && lp.words.isEmpty() &&
            (x < box.left() - kSlack || x + w > box.right() + kSlack))
            spills = true;
        // The plan holds baselines (the line's top plus the font's ascent), which is the point
        // drawText(QPointF, text) expects.
        lp.at = QPointF(x, y + ascent);
        plan.push_back(std::move(lp));
        y += t.lineHeight;
    }
    return spills;
}

// The box is planned in the coordinates the text is drawn in. For turned text that is a box
// centred on the origin, with width and height swapped at 90 and 270 degrees; the painter is then
// moved to the item's centre.
void drawText(QPainter& p, const TextItem& t, bool mono, PageState& state) {
    const QFontMetricsF& measure = state.use(p, t.font);
    state.textColor(p, shade(t.color.isValid() ? t.color : QColor(Qt::black), mono));
    QRectF box = t.rect;
    const bool turned = t.rotation != 0;
    if (turned) {
        if (t.rotation == 90 || t.rotation == 270)
            box = QRectF(-box.height() / 2, -box.width() / 2, box.height(), box.width());
        else
            box = QRectF(-box.width() / 2, -box.height() / 2, box.width(), box.height());
    }
    // The plan is kept per thread and cleared by planText, so its storage is reused from text to
    // text.
    thread_local std::vector<LinePlan> plan;
    // planText always runs because its plan is needed for drawing. A clip is set only when the
    // text asks for one and really reaches outside its box.
    const bool clip = planText(t, box, measure, plan) && t.clip;
    // The painter state is saved only when the text changes it: a turned text or one cut at its edges.
    if (turned || clip) {
        p.save();
        if (turned) {
            p.translate(t.rect.center());
            // QPainter's positive angles turn clockwise with y pointing down, so the negative
            // angle turns the text counter-clockwise by `rotation` degrees.
            p.rotate(-t.rotation);
        }
        if (clip)
            p.setClipRect(box, Qt::IntersectClip);
    }
    for (qsizetype i = 0; i < t.lines.size(); ++i) {
        const LinePlan& lp = plan[size_t(i)];
        if (lp.words.isEmpty()) {
            if (!t.lines[i].isEmpty())
                p.drawText(lp.at, t.lines[i]);
            continue;
        }
        double x = lp.at.x();
        for (const QString& word : lp.words) {
            p.drawText(QPointF(x, lp.at.y()), word);
            // Each word advances by its own width plus the planned gap, so the last word of a
            // spread line ends at the inner right edge.
            x += measure.horizontalAdvance(word) + lp.gap;
        }
    }
    if (turned || clip)
        p.restore();
}

// The fill is drawn first, so the frame lies over it.
void drawRect(QPainter& p, const RectItem& r, bool mono, PageState& state) {
    if (r.fill.isValid())
        p.fillRect(r.rect, shade(r.fill, mono));
    // With no sides or no valid frame colour the box gets no outline.
    if (r.frameSides == 0 || !r.frameColor.isValid())
        return;
    QPen pen = framePen(r.frameColor, r.frameWidth, r.frameStyle, mono);
    const QRectF& q = r.rect;
    if ((r.frameSides & Frame::All) == Frame::All) {
        // All four sides share width, colour and style: one closed rectangle, with full corners.
        pen.setJoinStyle(Qt::MiterJoin);
        state.pen(p, pen);
        // drawRect also fills with the painter's current brush, so any brush left on the painter
        // is cleared first.
        if (p.brush().style() != Qt::NoBrush)
            p.setBrush(Qt::NoBrush);
        p.drawRect(q);
        return;
    }
    // A partial frame is drawn as separate lines, one for each side set in frameSides.
    state.pen(p, pen);
    if (r.frameSides & Frame::Left)
        p.drawLine(q.topLeft(), q.bottomLeft());
    if (r.frameSides & Frame::Right)
        p.drawLine(q.topRight(), q.bottomRight());
    if (r.frameSides & Frame::Top)
        p.drawLine(q.topLeft(), q.topRight());
    if (r.frameSides & Frame::Bottom)
        p.drawLine(q.bottomLeft(), q.bottomRight());
}

// Pen and brush are set directly rather than through PageState, and the brush is set back to none
// before returning. RoundRect corners have an 8 by 8 radius in the painter's units.
void drawShape(QPainter& p, const ShapeItem& s, bool mono) {
    p.setPen(s.pen.isValid() ? framePen(s.pen, s.penWidth, Qt::SolidLine, mono) : QPen(Qt::NoPen));
    p.setBrush(s.fill.isValid() ? QBrush(shade(s.fill, mono)) : QBrush(Qt::NoBrush));
    switch (s.kind) {
    case ShapeItem::Kind::Ellipse: p.drawEllipse(s.rect); break;
    case ShapeItem::Kind::RoundRect: p.drawRoundedRect(s.rect, 8, 8); break;
    case ShapeItem::Kind::Polygon: p.drawPolygon(s.points); break;
    case ShapeItem::Kind::Polyline: p.drawPolyline(s.points); break;
    }
    p.setBrush(Qt::NoBrush);
}

// Examples for page 3: "page%1.png" gives "page3.png", "out.png" gives "out-3.png", and "out"
// gives "out-3". Only the part after the file name's last dot is the suffix, so "a.tar.gz" gives
// "a.tar-3.gz".
QString pagePath(const QString& pattern, int page) {
    if (pattern.contains(QLatin1String("%1")))
        return pattern.arg(page);
    const QFileInfo fi(pattern);
    const QString suffix = fi.suffix();
    const QString base = suffix.isEmpty() ? pattern : pattern.left(pattern.size() - suffix.size() - 1);
    return base + QLatin1Char('-') + QString::number(page) +
           (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
}

} // namespace

// A vector picture is rasterised for the item's rectangle at `dpi`. A bitmap is cut to its source
// rectangle, widened to whole pixels by toAlignedRect, and an empty source keeps the whole image.
QImage itemBitmap(const ImageItem& item, bool monochrome, int dpi) {
    QImage bitmap;
    if (item.vector)
        bitmap = rasterizeVectorPicture(*item.vector, item.source, item.rect.size(), dpi, monochrome);
    else
        bitmap = item.source.isNull() ? item.image : item.image.copy(item.source.toAlignedRect());
    // A null image is returned as it is, without conversion.
    if (monochrome && !bitmap.isNull())
        bitmap = bitmap.convertToFormat(QImage::Format_Grayscale8);
    return bitmap;
}

// Everything is drawn between save and restore, so the caller gets back its own hints, pen, brush
// and font. PageState starts empty for each page, so the first text always sets the font.
void render(const PreparedPage& page, QPainter& painter, const RenderOptions& options) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    PageState state;
    const bool mono = options.monochrome;
    // Elements are drawn in list order, so a later element paints over an earlier one.
    for (const PreparedElement& e : page.elements) {
        if (!e.printable && !options.includeNonPrintable)
            continue;
        std::visit(
            [&](const auto& item) {
                using T = std::decay_t<decltype(item)>;
                if constexpr (std::is_same_v<T, TextItem>) {
                    drawText(painter, item, mono, state);
                } else if constexpr (std::is_same_v<T, RectItem>) {
                    drawRect(painter, item, mono, state);
                } else if constexpr (std::is_same_v<T, LineItem>) {
                    if (item.color.isValid()) {
                        state.pen(painter, framePen(item.color, item.width, item.style, mono));
                        painter.drawLine(item.from, item.to);
                    }
                } else if constexpr (std::is_same_v<T, ImageItem>) {
                    // The picture is painted as vectors, so a PDF keeps it as a drawing rather
                    // than a bitmap.
                    if (item.vector) {
                        paintVectorPicture(painter, *item.vector, item.rect, item.source, mono);
                        return;
                    }
                    // The conversion happens on every draw, so the item's own image stays in
                    // colour.
                    const QImage img =
                        mono ? item.image.convertToFormat(QImage::Format_Grayscale8) : item.image;
                    if (item.source.isNull())
                        painter.drawImage(item.rect, img);
                    else
                        painter.drawImage(item.rect, img, item.source);
                } else {
                    // Any alternative not matched above must be a ShapeItem, since drawShape
                    // accepts only that type.
                    drawShape(painter, item, mono);
                }
            },
            e.item);
    }
    painter.restore();
}

bool exportPdf(const PreparedReport& report, const QString& path, QString* error,
               const RenderOptions& options) {
    // This forwards with default document options: no title, no author, no archival form and no
    // seal step.
    return exportPdf(report, path, PdfDocumentOptions{}, error, options);
}

bool exportPdf(const PreparedReport& report, const QString& path, const PdfDocumentOptions& document,
               QString* error, const RenderOptions& options) {
    // Pages reach the writer one at a time as they are drawn. finish gives the result and the
    // error text, which includes a report with no pages.
    PdfPageWriter writer(path, options, document);
    for (const PreparedPage& page : report.pages)
        writer.addPage(page);
    return writer.finish(error);
}

QStringList exportImages(const PreparedReport& report, const QString& pathPattern, const QString& format,
                         int dpi, QString* error, const RenderOptions& options) {
    QStringList written;
    // Format names are compared in upper case, and JPG is accepted as another name for JPEG.
    QString fmt = format.toUpper();
    if (fmt == QLatin1String("JPG"))
        fmt = QStringLiteral("JPEG");
    if (fmt != QLatin1String("PNG") && fmt != QLatin1String("JPEG") && fmt != QLatin1String("BMP")) {
        if (error)
            *error = QStringLiteral("unknown picture format %1").arg(format);
        return {};
    }
    // The resolution is kept within 10–1200 dpi. Example: at 300 dpi the scale is 3.125, so a page
    // 794 units wide becomes qRound(2481.25) = 2481 pixels. Each side is at least 1 pixel.
    dpi = std::clamp(dpi, 10, 1200);
    const double scale = dpi / 96.0;
    for (size_t i = 0; i < report.pages.size(); ++i) {
        const PreparedPage& page = report.pages[i];
        const QSize px(std::max(1, qRound(page.size.width() * scale)),
                       std::max(1, qRound(page.size.height() * scale)));
        QImage img(px, QImage::Format_RGB32);
        // The image is null when its pixel buffer cannot be allocated, which a large page at high
        // dpi can cause.
        if (img.isNull()) {
            if (error)
                *error = QStringLiteral("page %1 is too large for a picture at %2 dpi").arg(i + 1).arg(dpi);
            return {};
        }
        // Format_RGB32 starts with undefined pixels, so the white fill is the paper under what the
        // page draws.
        img.fill(Qt::white);
        // The file records its resolution in dots per metre, dpi / 0.0254, so 300 dpi gives 11811.
        img.setDotsPerMeterX(qRound(dpi / 0.0254));
        img.setDotsPerMeterY(qRound(dpi / 0.0254));
        {
            // The painter lives in its own block so that it has finished with the image before the
            // image is written.
            QPainter p(&img);
            p.scale(scale, scale);
            render(page, p, options);
        }
        // File numbers start at 1, not at the page's index.
        const QString path = pagePath(pathPattern, int(i) + 1);
        QImageWriter w(path, fmt.toLatin1());
        if (!w.write(img)) {
            if (error)
                *error = QStringLiteral("cannot write %1: %2").arg(path, w.errorString());
            return {};
        }
        written << path;
    }
    // On success the error text is cleared, so a caller can test it as well as the returned list.
    if (error)
        error->clear();
    return written;
}

} // namespace tarvex::engine
