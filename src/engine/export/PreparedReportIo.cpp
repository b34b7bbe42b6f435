/*
 * Saves a prepared report as an XML document and reads it back. The Writer emits the root with a
 * version and page count, then a pictures section holding each distinct bitmap once as base64 PNG
 * under a numeric id, then the outline tree, then one element per page whose children are its
 * items. Image items refer to pictures by id, so pictures must come before the pages that use
 * them. The Reader walks the same structure and checks every number against a range. It stops at
 * the first problem and records its line and column, and on failure the output report is reset to
 * empty.
 */
#include "PreparedReportIo.h"

#include "ExportSupport.h"
#include "UiStrings.h"

#include <QBuffer>
#include <QFile>
#include <QHash>
#include <QImageReader>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <cmath>
#include <functional>

namespace tarvex::engine {

namespace {

// Root element name and newest file version. The Reader accepts versions 1 through kVersion and
// refuses any other.
const QString kRoot = QStringLiteral("TarvexPreparedReport");
constexpr int kVersion = 1;

// Bounds that no real report comes near; they keep a damaged file from asking for absurd memory.
constexpr int kMaxPages = 100000;
// Limits on elements per page, points per shape, outline nesting, absolute coordinates and picture
// side in pixels. A file past any of them is rejected as damaged or too large.
constexpr qsizetype kMaxElementsPerPage = 2000000;
constexpr qsizetype kMaxPoints = 1000000;
constexpr int kMaxOutlineDepth = 64;
constexpr double kMaxCoordinate = 1e7;
constexpr int kMaxPictureSide = 30000;

// Seventeen significant digits let every double be read back exactly, so positions survive a save
// and load unchanged.
QString number(double v) {
    return QString::number(v, 'g', 17);
}

/// Lines are stored as text unless they hold characters XML cannot carry; those go as base64 of UTF-8.
bool xmlCarries(const QString& s) {
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t u = s[i].unicode();
        // XML 1.0 allows no control characters other than tab, newline and carriage return.
        if (u < 0x20 && u != '\t' && u != '\n' && u != '\r')
            return false;
        // A carriage return is allowed, but XML parsers normalise it to a newline, so base64 is
        // used to keep it. U+FFFE and U+FFFF are not XML characters at all.
        if (u == '\r' || u == 0xFFFE || u == 0xFFFF)
            return false;
        // A high surrogate must be followed by a low one, and a lone half of either kind cannot be
        // written. Example: "a\rb", or a text ending in a high surrogate, is stored as base64.
        if (QChar::isHighSurrogate(u)) {
            if (i + 1 >= s.size() || !QChar::isLowSurrogate(s[i + 1].unicode()))
                return false;
            ++i;
        } else if (QChar::isLowSurrogate(u)) {
            return false;
        }
    }
    return true;
}

// Writes one report per instance. pictures_ maps each picture key to its id so the pages written
// after writePictures can name the picture each image item uses.
class Writer {
public:
    explicit Writer(QIODevice* device) : w_(device) {}

    // Order matters: pictures come first so ids exist before any page refers to them, then the
    // outline, then the pages. A progress callback returning false stops after the current page
    // and leaves the document unfinished. Otherwise the result is false only if the stream writer
    // reports an error.
    bool write(const PreparedReport& report, const ProgressFn& progress) {
        w_.writeStartDocument();
        w_.writeStartElement(kRoot);
        w_.writeAttribute(QStringLiteral("version"), QString::number(kVersion));
        w_.writeAttribute(QStringLiteral("pages"), QString::number(report.pageCount()));
        writePictures(report);
        if (!report.outline.empty()) {
            w_.writeStartElement(QStringLiteral("outline"));
            for (const OutlineEntry& e : report.outline)
                writeOutline(e);
            w_.writeEndElement();
        }
        const int total = report.pageCount();
        for (int i = 0; i < total; ++i) {
            writePage(report.pages[size_t(i)]);
            if (progress && !progress(i + 1, total))
                return false;
        }
        w_.writeEndElement();
        w_.writeEndDocument();
        return !w_.hasError();
    }

private:
    // Ids are given from 0 in the order pictures are first met across all pages, and a repeated
    // key reuses its id. The pictures element is opened only at the first picture, so a report
    // without images writes none.
    void writePictures(const PreparedReport& report) {
        bool any = false;
        for (const PreparedPage& p : report.pages)
            for (const PreparedElement& e : p.elements)
                if (const auto* img = std::get_if<ImageItem>(&e.item)) {
                    const QString key = pictureKey(*img);
                    if (pictures_.contains(key))
                        continue;
                    const int id = int(pictures_.size());
                    pictures_.insert(key, id);
                    if (!any) {
                        w_.writeStartElement(QStringLiteral("pictures"));
                        any = true;
                    }
                    QByteArray png;
                    QBuffer buffer(&png);
                    buffer.open(QIODevice::WriteOnly);
                    // The file holds bitmaps only: a picture that draws itself is kept as the part it
                    // shows, rasterised for its place.
                    const QImage image = img->vector ? itemBitmap(*img, false) : img->image;
                    // A null image still gets a picture element with no data, and the Reader reads
                    // that back as a null image.
                    if (!image.isNull())
                        image.save(&buffer, "PNG");
                    w_.writeStartElement(QStringLiteral("picture"));
                    w_.writeAttribute(QStringLiteral("id"), QString::number(id));
                    w_.writeCharacters(QString::fromLatin1(png.toBase64()));
                    w_.writeEndElement();
                }
        if (any)
            w_.writeEndElement();
    }

    // Recurses through the children, so the nesting of item elements mirrors the outline tree.
    void writeOutline(const OutlineEntry& e) {
        w_.writeStartElement(QStringLiteral("item"));
        w_.writeAttribute(QStringLiteral("page"), QString::number(e.page));
        w_.writeAttribute(QStringLiteral("y"), number(e.y));
        writeText(QStringLiteral("text"), e.text);
        for (const OutlineEntry& c : e.children)
            writeOutline(c);
        w_.writeEndElement();
    }

    // Text that XML can carry goes as plain characters. Otherwise the element gets b64="1" and
    // holds base64 of the UTF-8 bytes.
    void writeText(const QString& element, const QString& text) {
        w_.writeStartElement(element);
        if (xmlCarries(text)) {
            w_.writeCharacters(text);
        } else {
            w_.writeAttribute(QStringLiteral("b64"), QStringLiteral("1"));
            w_.writeCharacters(QString::fromLatin1(text.toUtf8().toBase64()));
        }
        w_.writeEndElement();
    }

    void rect(const QRectF& r) {
        w_.writeAttribute(QStringLiteral("x"), number(r.x()));
        w_.writeAttribute(QStringLiteral("y"), number(r.y()));
        w_.writeAttribute(QStringLiteral("w"), number(r.width()));
        w_.writeAttribute(QStringLiteral("h"), number(r.height()));
    }

    // An invalid colour writes no attribute, and the Reader turns a missing attribute back into an
    // invalid colour. Valid colours go as #AARRGGBB, so alpha is kept.
    void color(const QString& name, const QColor& c) {
        if (c.isValid())
            w_.writeAttribute(name, c.name(QColor::HexArgb));
    }

    // std::visit picks a branch by the item's type at compile time. The last branch writes every
    // remaining item type as a shape element.
    void writePage(const PreparedPage& page) {
        w_.writeStartElement(QStringLiteral("page"));
        w_.writeAttribute(QStringLiteral("width"), number(page.size.width()));
        w_.writeAttribute(QStringLiteral("height"), number(page.size.height()));
        if (page.landscape)
            w_.writeAttribute(QStringLiteral("landscape"), QStringLiteral("1"));
        for (const PreparedElement& e : page.elements) {
            std::visit(
                [&](const auto& item) {
                    using T = std::decay_t<decltype(item)>;
                    if constexpr (std::is_same_v<T, TextItem>) {
                        w_.writeStartElement(QStringLiteral("text"));
                        rect(item.rect);
                        w_.writeAttribute(QStringLiteral("font"), item.font.family);
                        w_.writeAttribute(QStringLiteral("size"), number(item.font.pixelSize));
                        w_.writeAttribute(QStringLiteral("style"), QString::number(item.font.style));
                        color(QStringLiteral("color"), item.color);
                        w_.writeAttribute(QStringLiteral("halign"), QString::number(int(item.hAlign)));
                        w_.writeAttribute(QStringLiteral("valign"), QString::number(int(item.vAlign)));
                        w_.writeAttribute(QStringLiteral("gapx"), number(item.gapX));
                        w_.writeAttribute(QStringLiteral("gapy"), number(item.gapY));
                        w_.writeAttribute(QStringLiteral("lineheight"), number(item.lineHeight));
                        w_.writeAttribute(QStringLiteral("rotation"), QString::number(item.rotation));
                        w_.writeAttribute(QStringLiteral("clip"),
                                          item.clip ? QStringLiteral("1") : QStringLiteral("0"));
                        printable(e);
                        // Each line is its own l element, so line breaks need no separator inside
                        // one text.
                        for (const QString& l : item.lines)
                            writeText(QStringLiteral("l"), l);
                        w_.writeEndElement();
                    } else if constexpr (std::is_same_v<T, RectItem>) {
                        w_.writeEmptyElement(QStringLiteral("rect"));
                        rect(item.rect);
                        color(QStringLiteral("fill"), item.fill);
                        w_.writeAttribute(QStringLiteral("sides"), QString::number(item.frameSides));
                        w_.writeAttribute(QStringLiteral("fw"), number(item.frameWidth));
                        color(QStringLiteral("fc"), item.frameColor);
                        w_.writeAttribute(QStringLiteral("fs"), QString::number(int(item.frameStyle)));
                        printable(e);
                    } else if constexpr (std::is_same_v<T, LineItem>) {
                        w_.writeEmptyElement(QStringLiteral("line"));
                        w_.writeAttribute(QStringLiteral("x1"), number(item.from.x()));
                        w_.writeAttribute(QStringLiteral("y1"), number(item.from.y()));
                        w_.writeAttribute(QStringLiteral("x2"), number(item.to.x()));
                        w_.writeAttribute(QStringLiteral("y2"), number(item.to.y()));
                        w_.writeAttribute(QStringLiteral("width"), number(item.width));
                        color(QStringLiteral("color"), item.color);
                        w_.writeAttribute(QStringLiteral("style"), QString::number(int(item.style)));
                        printable(e);
                    } else if constexpr (std::is_same_v<T, ImageItem>) {
                        w_.writeEmptyElement(QStringLiteral("image"));
                        rect(item.rect);
                        // The key is already in pictures_ because writePictures visited every
                        // image item first.
                        w_.writeAttribute(QStringLiteral("picture"),
                                          QString::number(pictures_.value(pictureKey(item))));
                        // The source part is kept only for bitmaps. A self-drawing picture was
                        // already rasterised for the part it shows.
                        if (!item.source.isNull() && !item.vector) {
                            w_.writeAttribute(QStringLiteral("sx"), number(item.source.x()));
                            w_.writeAttribute(QStringLiteral("sy"), number(item.source.y()));
                            w_.writeAttribute(QStringLiteral("sw"), number(item.source.width()));
                            w_.writeAttribute(QStringLiteral("sh"), number(item.source.height()));
                        }
                        printable(e);
                    } else {
                        w_.writeEmptyElement(QStringLiteral("shape"));
                        w_.writeAttribute(QStringLiteral("kind"), QString::number(int(item.kind)));
                        rect(item.rect);
                        color(QStringLiteral("fill"), item.fill);
                        color(QStringLiteral("pen"), item.pen);
                        w_.writeAttribute(QStringLiteral("pw"), number(item.penWidth));
                        QStringList pts;
                        pts.reserve(item.points.size());
                        // All points go in one attribute as space-separated "x,y" pairs, such as
                        // "0,0 10,5".
                        for (const QPointF& p : item.points)
                            pts << number(p.x()) + QLatin1Char(',') + number(p.y());
                        w_.writeAttribute(QStringLiteral("points"), pts.join(QLatin1Char(' ')));
                        printable(e);
                    }
                },
                e.item);
        }
        w_.writeEndElement();
    }

    // Only a non-printable element gets np="1". The Reader treats a missing attribute as
    // printable.
    void printable(const PreparedElement& e) {
        if (!e.printable)
            w_.writeAttribute(QStringLiteral("np"), QStringLiteral("1"));
    }

    QXmlStreamWriter w_;
    // A picture that draws itself is rasterised per item: the same picture in another place or part is
    // another bitmap.
    static QString pictureKey(const ImageItem& item) {
        // A bitmap is keyed by its cache key, so copies sharing the same image data are stored
        // once.
        if (!item.vector)
            return QString::number(item.image.cacheKey());
        // A self-drawing picture is keyed by its object address, source part and printed size, so
        // each different placement is rasterised and stored on its own.
        return QStringLiteral("v%1/%2,%3,%4,%5/%6x%7")
            .arg(quintptr(item.vector.get()))
            .arg(item.source.x())
            .arg(item.source.y())
            .arg(item.source.width())
            .arg(item.source.height())
            .arg(item.rect.width())
            .arg(item.rect.height());
    }

    // Picture key to id, filled by writePictures and read by writePage.
    QHash<QString, int> pictures_;
};

/// Reads the file; the first problem stops it and is kept with its place.
class Reader {
public:
    explicit Reader(QIODevice* device) : r_(device) {}

    // The root must be the expected element with a version in range. A missing or non-numeric
    // version reads as 0 and is refused. Unknown top-level elements are skipped.
    bool read(PreparedReport& out, QString* error) {
        if (!r_.readNextStartElement() || r_.name() != kRoot)
            fail(uiText("prepared.notPrepared", "This is not a prepared-report file"));
        else if (const int v = r_.attributes().value(QStringLiteral("version")).toInt();
                 v < 1 || v > kVersion)
            fail(uiText("prepared.version",
                        "The prepared-report file was written by another version of the program"));
        while (ok() && r_.readNextStartElement()) {
            const auto name = r_.name();
            if (name == QLatin1String("pictures"))
                readPictures();
            else if (name == QLatin1String("outline"))
                readOutline(out.outline, 0);
            else if (name == QLatin1String("page"))
                readPage(out);
            else
                r_.skipCurrentElement();
        }
        // An XML syntax error just ends the readNextStartElement loops, so it becomes the failure
        // here unless an earlier check already failed.
        if (ok() && r_.hasError())
            fail(r_.errorString());
        if (ok() && out.pages.empty())
            fail(uiText("prepared.noPages", "The prepared-report file holds no pages"));
        // Checked only after everything is read, because the outline may come before the pages.
        // Example: with 3 pages, an entry or any nested child pointing at page 3 fails the whole
        // file.
        if (ok()) {
            // The outline may only point at pages the file has.
            const int pages = out.pageCount();
            std::function<bool(const std::vector<OutlineEntry>&)> valid =
                [&](const std::vector<OutlineEntry>& items) {
                    for (const OutlineEntry& e : items)
                        if (e.page < 0 || e.page >= pages || !valid(e.children))
                            return false;
                    return true;
                };
            if (!valid(out.outline))
                fail(uiText("prepared.damaged", "Damaged value: %1").arg(QStringLiteral("outline")));
        }
        if (ok())
            return true;
        // On failure the caller gets an empty report, never a partial one, and the message is
        // prefixed with where reading stopped.
        out = PreparedReport();
        if (error)
            *error = uiText("prepared.where", "Line %1, column %2: %3").arg(line_).arg(column_).arg(message_);
        return false;
    }

private:
    // No message means no failure so far. Every loop tests this, so reading ends at the first
    // problem.
    bool ok() const { return message_.isEmpty(); }

    // Only the first failure is kept, with the reader's position at that moment, so the message
    // points at the cause and not at its consequences.
    void fail(const QString& message) {
        if (!ok())
            return;
        message_ = message;
        line_ = r_.lineNumber();
        column_ = r_.columnNumber();
    }

    void damaged(QStringView what) {
        fail(uiText("prepared.damaged", "Damaged value: %1").arg(what.toString()));
    }

    // A missing attribute gives the fallback with no error. A present value that is not a finite
    // number within [min, max] marks the file damaged and also gives the fallback. By default the
    // range is ±1e7.
    double real(QStringView name, double fallback = 0, double min = -kMaxCoordinate,
                double max = kMaxCoordinate) {
        const auto v = r_.attributes().value(name.toString());
        if (v.isNull())
            return fallback;
        bool good = false;
        const double d = v.toDouble(&good);
        if (!good || !std::isfinite(d) || d < min || d > max) {
            damaged(name);
            return fallback;
        }
        return d;
    }

    // Same rule as real: an absent value gives the fallback, and a non-integer or an out-of-range
    // value is damage.
    int integer(QStringView name, int fallback, int min, int max) {
        const auto v = r_.attributes().value(name.toString());
        if (v.isNull())
            return fallback;
        bool good = false;
        const int i = v.toInt(&good);
        if (!good || i < min || i > max) {
            damaged(name);
            return fallback;
        }
        return i;
    }

    // Accepts what QColor::fromString parses, including the #AARRGGBB form the Writer uses. An
    // absent attribute gives an invalid colour without error.
    QColor color(QStringView name) {
        const auto v = r_.attributes().value(name.toString());
        if (v.isNull())
            return QColor();
        const QColor c = QColor::fromString(v);
        if (!c.isValid())
            damaged(name);
        return c;
    }

    // Position may be negative, but width and height have a minimum of 0, so a negative size is
    // damage.
    QRectF rect() {
        const double x = real(u"x"), y = real(u"y");
        const double w = real(u"w", 0, 0), h = real(u"h", 0, 0);
        return QRectF(x, y, w, h);
    }

    bool printable() { return r_.attributes().value(QStringLiteral("np")) != QLatin1String("1"); }

    // Must be called on a start element, because readElementText consumes up to its end tag. With
    // b64="1" the content is decoded strictly, and invalid base64 is damage.
    QString text() {
        const bool b64 = r_.attributes().value(QStringLiteral("b64")) == QLatin1String("1");
        const QString t = r_.readElementText();
        if (!b64)
            return t;
        const auto decoded =
            QByteArray::fromBase64Encoding(t.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            damaged(u"b64");
        return QString::fromUtf8(decoded.decoded);
    }

    // Elements other than picture are skipped.
    void readPictures() {
        while (ok() && r_.readNextStartElement()) {
            if (r_.name() != QLatin1String("picture")) {
                r_.skipCurrentElement();
                continue;
            }
            const int id = integer(u"id", -1, 0, 1 << 24);
            const QString data = r_.readElementText();
            if (!ok())
                return;
            // A missing id reads as -1 and fails here too. A repeated id is damage, not a silent
            // replacement.
            if (id < 0 || pictures_.contains(id))
                return damaged(u"picture id");
            const auto png =
                QByteArray::fromBase64Encoding(data.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
            if (!png)
                return damaged(u"picture");
            QImage image;
            // Empty data is the Writer's form of a null picture and stays a null image.
            if (!png.decoded.isEmpty()) {
                QBuffer buffer;
                buffer.setData(png.decoded);
                buffer.open(QIODevice::ReadOnly);
                QImageReader reader(&buffer, "PNG");
                // The size comes from the PNG header before decoding, so a claim over 30000 pixels
                // a side is refused without allocating the bitmap.
                const QSize size = reader.size();
                if (!size.isValid() || size.width() > kMaxPictureSide || size.height() > kMaxPictureSide)
                    return damaged(u"picture");
                image = reader.read();
                if (image.isNull())
                    return damaged(u"picture");
            }
            pictures_.insert(id, image);
        }
    }

    // Reads the children of the element the reader stands on, skipping anything that is not an
    // item.
    void readOutline(std::vector<OutlineEntry>& into, int depth) {
        while (ok() && r_.readNextStartElement()) {
            if (r_.name() == QLatin1String("item"))
                readOutlineItem(into, depth);
            else
                r_.skipCurrentElement();
        }
    }

    /// Reads the item the reader stands on, with the items under it.
    void readOutlineItem(std::vector<OutlineEntry>& into, int depth) {
        // Depth starts at 0 at the top level, so more than 65 levels of nesting are refused before
        // recursing further.
        if (depth > kMaxOutlineDepth)
            return damaged(u"outline");
        OutlineEntry e;
        // Only a loose range is checked here. read compares the page against the real page count
        // once all pages are in.
        e.page = integer(u"page", 0, 0, kMaxPages);
        e.y = real(u"y");
        while (ok() && r_.readNextStartElement()) {
            if (r_.name() == QLatin1String("text"))
                e.text = text();
            else if (r_.name() == QLatin1String("item"))
                readOutlineItem(e.children, depth + 1);
            else
                r_.skipCurrentElement();
        }
        into.push_back(std::move(e));
    }

    // Over the page limit, the read fails before any of the page is read.
    void readPage(PreparedReport& out) {
        if (out.pageCount() >= kMaxPages)
            return fail(uiText("prepared.tooLarge", "The prepared report is too large"));
        PreparedPage page;
        // Width and height have a minimum of 1, so "0" is damage inside real. A missing value
        // falls back to 0 and is caught by the check below.
        page.size = QSizeF(real(u"width", 0, 1), real(u"height", 0, 1));
        page.landscape = r_.attributes().value(QStringLiteral("landscape")) == QLatin1String("1");
        if (ok() && (page.size.width() <= 0 || page.size.height() <= 0))
            damaged(u"page");
        while (ok() && r_.readNextStartElement()) {
            if (qsizetype(page.elements.size()) >= kMaxElementsPerPage)
                return fail(uiText("prepared.tooLarge", "The prepared report is too large"));
            const auto name = r_.name();
            PreparedElement e;
            // Read first, while the reader still stands on the element's start tag, because every
            // branch then consumes the element.
            e.printable = printable();
            if (name == QLatin1String("text")) {
                TextItem t;
                t.rect = rect();
                t.font.family = r_.attributes().value(QStringLiteral("font")).toString();
                // These defaults apply when the attribute is missing. Style accepts 0 to 15, any
                // mix of four flag bits.
                t.font.pixelSize = real(u"size", 13, 0.1, 10000);
                t.font.style = integer(u"style", 0, 0, 15);
                t.color = color(u"color");
                // Both alignments are range-checked before the cast, so only 0–3 and 0–2 become
                // enum values.
                t.hAlign = HAlign(integer(u"halign", 0, 0, 3));
                t.vAlign = VAlign(integer(u"valign", 0, 0, 2));
                t.gapX = real(u"gapx", 2);
                t.gapY = real(u"gapy", 1);
                t.lineHeight = real(u"lineheight", 15, 0, 100000);
                t.rotation = integer(u"rotation", 0, 0, 359);
                // Clipping is on unless the file says clip="0", so an element without the
                // attribute clips.
                t.clip = r_.attributes().value(QStringLiteral("clip")) != QLatin1String("0");
                while (ok() && r_.readNextStartElement()) {
                    if (r_.name() == QLatin1String("l"))
                        t.lines << text();
                    else
                        r_.skipCurrentElement();
                }
                e.item = std::move(t);
            } else if (name == QLatin1String("rect")) {
                RectItem rc;
                rc.rect = rect();
                rc.fill = color(u"fill");
                rc.frameSides = integer(u"sides", 0, 0, Frame::All);
                rc.frameWidth = real(u"fw", 1, 0, 10000);
                rc.frameColor = color(u"fc");
                // Pen styles are limited to NoPen through DashDotDotLine, and a missing one means
                // a solid line.
                rc.frameStyle = Qt::PenStyle(integer(u"fs", Qt::SolidLine, Qt::NoPen, Qt::DashDotDotLine));
                r_.skipCurrentElement();
                e.item = rc;
            } else if (name == QLatin1String("line")) {
                LineItem l;
                l.from = QPointF(real(u"x1"), real(u"y1"));
                l.to = QPointF(real(u"x2"), real(u"y2"));
                l.width = real(u"width", 1, 0, 10000);
                l.color = color(u"color");
                l.style = Qt::PenStyle(integer(u"style", Qt::SolidLine, Qt::NoPen, Qt::DashDotDotLine));
                r_.skipCurrentElement();
                e.item = l;
            } else if (name == QLatin1String("image")) {
                ImageItem img;
                img.rect = rect();
                // A missing id gives -1, which no picture has, so it fails like an id the pictures
                // section never defined.
                const int id = integer(u"picture", -1, 0, 1 << 24);
                if (ok() && !pictures_.contains(id))
                    damaged(u"picture");
                img.image = pictures_.value(id);
                // The source rect is read only when sx is present, matching the Writer, which
                // writes all four attributes or none.
                if (r_.attributes().hasAttribute(QStringLiteral("sx")))
                    img.source = QRectF(real(u"sx"), real(u"sy"), real(u"sw", 0, 0), real(u"sh", 0, 0));
                r_.skipCurrentElement();
                e.item = std::move(img);
            } else if (name == QLatin1String("shape")) {
                ShapeItem s;
                s.kind = ShapeItem::Kind(integer(u"kind", 0, 0, 3));
                s.rect = rect();
                s.fill = color(u"fill");
                s.pen = color(u"pen");
                s.penWidth = real(u"pw", 1, 0, 10000);
                // Each space-separated pair must be exactly two finite numbers within ±1e7. The
                // loop stops at the first bad pair.
                const auto pts = r_.attributes().value(QStringLiteral("points"));
                const auto pairs = pts.split(u' ', Qt::SkipEmptyParts);
                // The count is checked before any pair is parsed.
                if (pairs.size() > kMaxPoints)
                    damaged(u"points");
                for (qsizetype i = 0; ok() && i < pairs.size(); ++i) {
                    const auto xy = pairs[i].split(u',');
                    bool gx = false, gy = false;
                    const double x = xy.size() == 2 ? xy[0].toDouble(&gx) : 0;
                    const double y = xy.size() == 2 ? xy[1].toDouble(&gy) : 0;
                    if (!gx || !gy || !std::isfinite(x) || !std::isfinite(y) ||
                        std::abs(x) > kMaxCoordinate || std::abs(y) > kMaxCoordinate)
                        damaged(u"points");
                    s.points << QPointF(x, y);
                }
                r_.skipCurrentElement();
                e.item = std::move(s);
            } else {
                r_.skipCurrentElement();
                continue;
            }
            page.elements.push_back(std::move(e));
        }
        // A page that failed part-way is not added, and read then discards the whole report
        // anyway.
        if (ok())
            out.pages.push_back(std::move(page));
    }

    QXmlStreamReader r_;
    // Pictures by id from the pictures section, looked up by the image elements of later pages.
    QHash<int, QImage> pictures_;
    QString message_;
    // Position of the first failure, reported with its message.
    qint64 line_ = 0;
    qint64 column_ = 0;
};

} // namespace

// With no progress callback the write never stops early. The bytes are whatever the buffer
// received.
QByteArray preparedReportToData(const PreparedReport& report) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    Writer(&buffer).write(report, {});
    return bytes;
}

// QSaveFile writes to a temporary file and replaces path only on commit, so a cancel or a failure
// leaves an existing file as it was.
bool savePreparedReport(const PreparedReport& report, const QString& path, QString* error,
                        const ProgressFn& progress) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return exportFailed(error, cannotWriteMessage(path, file.errorString()));
    bool cancelled = false;
    // Wraps the caller's callback to remember a cancel, so a false from write can be told apart
    // from a write error. Without a callback the wrapper always continues.
    const ProgressFn told = [&](int done, int total) {
        if (progress && !progress(done, total))
            cancelled = true;
        return !cancelled;
    };
    if (!Writer(&file).write(report, told)) {
        // Drops the temporary file. commit is never reached.
        file.cancelWriting();
        if (cancelled)
            return exportFailed(error, uiText("export.cancelled", "Cancelled by the user"));
        return exportFailed(error, cannotWriteMessage(path, file.errorString()));
    }
    if (!file.commit())
        return exportFailed(error, cannotWriteMessage(path, file.errorString()));
    return true;
}

// out is cleared first and cleared again by the Reader on failure, so a failed read always leaves
// an empty report.
bool preparedReportFromData(const QByteArray& bytes, PreparedReport& out, QString* error) {
    out = PreparedReport();
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return Reader(&buffer).read(out, error);
}

// A file that cannot be opened is reported without a line and column, since no reading has begun.
bool loadPreparedReport(const QString& path, PreparedReport& out, QString* error) {
    out = PreparedReport();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = uiText("prepared.cannotOpen", "Cannot open the file %1").arg(path) +
                     QStringLiteral(": ") + file.errorString();
        return false;
    }
    return Reader(&file).read(out, error);
}

} // namespace tarvex::engine
