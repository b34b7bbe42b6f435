/*
 * Writes a prepared report as rich text. Each page becomes a section with the page's paper size,
 * and its margins put the page's boxes where they print; the boxes themselves become one table
 * built from a grid from buildGrid. RtfDocument collects the font and colour tables while the page
 * bodies are written, so its header can only be made after the last page. pageBody turns a grid
 * into table rows, and borderWord and picture supply cell borders and embedded PNG pictures. The
 * document reaches writeWholeFile only after every page was written.
 */
#include "ExportRtf.h"

#include "ExportGrid.h"
#include "ExportSupport.h"

#include <QBuffer>

#include <algorithm>

namespace tarvex::engine {

namespace {

/// Report units are 1/96 inch, twips 1/1440 inch.
int twips(double units) {
    // 15 twips per unit, so 96 units (one inch) give 1440, and 10.3 units give 154.5, which rounds
    // to 155.
    return qRound(units * 15.0);
}

// Font and colour tables; an index never changes once handed out, because entries are only
// appended.
class RtfDocument {
public:
    // The family's index in the font table, added on first use. The first family registered is
    // \f0, which the header's \deff0 makes the default.
    int font(const QString& family) {
        qsizetype i = fonts_.indexOf(family);
        if (i < 0) {
            fonts_ << family;
            i = fonts_.size() - 1;
        }
        return int(i);
    }
    /// Colour table index; 0 is the automatic colour.
    int color(const QColor& c) {
        // The alpha byte is masked off, so colours that differ only in opacity share one entry.
        // The number returned is one past the list position because the header writes an empty
        // first entry for the automatic colour: the first colour added gets 1.
        const QRgb rgb = c.rgb() & 0xFFFFFF;
        qsizetype i = colors_.indexOf(rgb);
        if (i < 0) {
            colors_ << rgb;
            i = colors_.size() - 1;
        }
        return int(i) + 1;
    }

    // Must run only after every body has been written, since only then do the tables hold each
    // font and colour the bodies refer to.
    QByteArray header(const QString& author) const {
        QByteArray out = "{\\rtf1\\ansi\\ansicpg1251\\deff0\\uc1\n{\\fonttbl";
        for (qsizetype i = 0; i < fonts_.size(); ++i)
            out += "{\\f" + QByteArray::number(i) + "\\fnil\\fcharset204 " + escaped(fonts_[i]) + ";}";
        out += "}\n{\\colortbl;";
        for (QRgb c : colors_)
            out += "\\red" + QByteArray::number(qRed(c)) + "\\green" + QByteArray::number(qGreen(c)) +
                   "\\blue" + QByteArray::number(qBlue(c)) + ";";
        out += "}\n{\\info{\\author " + escaped(author) + "}}\n";
        return out;
    }

    static QByteArray escaped(const QString& text) {
        QByteArray out;
        out.reserve(text.size());
        for (const QChar ch : text) {
            const char16_t u = ch.unicode();
            if (u == '\\' || u == '{' || u == '}') {
                out += '\\';
                out += char(u);
            } else if (u == '\n') {
                out += "\\line ";
            } else if (u == '\t') {
                out += "\\tab ";
            } else if (u < 0x20) {
                continue;
            } else if (u < 0x80) {
                out += char(u);
            } else {
                // \uN takes a signed 16-bit number; "?" is what readers without Unicode show.
                out += "\\u" + QByteArray::number(int(qint16(u))) + '?';
            }
        }
        return out;
    }

private:
    QStringList fonts_;
    QList<QRgb> colors_;
};

// Embeds the image as PNG: picw and pich carry its pixel size, picwgoal and pichgoal the printed
// size in twips, and the PNG bytes follow as hex in lines of 128 digits.
QByteArray picture(const QImage& image, double widthUnits, double heightUnits) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    QByteArray out = "{\\pict\\pngblip\\picw" + QByteArray::number(image.width()) + "\\pich" +
                     QByteArray::number(image.height()) + "\\picwgoal" +
                     QByteArray::number(twips(widthUnits)) + "\\pichgoal" +
                     QByteArray::number(twips(heightUnits)) + "\n";
    const QByteArray hex = png.toHex();
    for (qsizetype i = 0; i < hex.size(); i += 128)
        out += hex.mid(i, 128) + '\n';
    out += '}';
    return out;
}

// A cell border for one side ("t", "l", "b" or "r") in the box's frame style, with its width in
// twips clamped to 1..75 (a frame of 1 unit gives 15) and its colour from the document's colour
// table; styles without a match are solid.
QByteArray borderWord(const char* side, const GridBox& b, RtfDocument& doc) {
    QByteArray kind = "\\brdrs";
    if (b.frameStyle == Qt::DashLine)
        kind = "\\brdrdash";
    else if (b.frameStyle == Qt::DotLine)
        kind = "\\brdrdot";
    else if (b.frameStyle == Qt::DashDotLine)
        kind = "\\brdrdashd";
    else if (b.frameStyle == Qt::DashDotDotLine)
        kind = "\\brdrdashdd";
    const int width = std::clamp(twips(b.frameWidth), 1, 75);
    return QByteArray("\\clbrdr") + side + kind + "\\brdrw" + QByteArray::number(width) + "\\brdrcf" +
           QByteArray::number(doc.color(b.frameColor));
}

/// One cell of a table row: the grid cell that covers it, or a run of free columns.
struct RowPart {
    // Index into Grid::cells, or -1 for a run of free columns.
    int owner = -1;
    // Columns c0 up to but not including c1.
    int c0 = 0;
    int c1 = 0;
};

QByteArray pageBody(const Grid& g, RtfDocument& doc) {
    QByteArray out;
    // colRight holds each column's right edge measured from the grid's left edge: widths 10 and 20
    // give 10 and 30. \cellx counts from the left margin, which exportRtf sets to the grid's left,
    // so these edges land where the page has them.
    std::vector<double> colRight(g.columnWidths.size());
    double x = 0;
    for (size_t c = 0; c < g.columnWidths.size(); ++c)
        colRight[c] = (x += g.columnWidths[c]);
    // A word processor cannot grow a cell merged over several rows: the rows a text spans are made
    // at least as tall as its lines, or the text would be hidden.
    std::vector<double> heights = g.rowHeights;
    for (const GridCell& cell : g.cells) {
        if (!cell.box.hasText() || cell.box.rotation != 0)
            continue;
        // Estimated at 1.25 times the pixel size per line: two lines at 12 px need 30 units, so
        // over rows of 10 and 12 the last spanned row grows by 8. Rotated texts are not measured.
        const double needed = cell.box.lines.size() * cell.box.font.pixelSize * 1.25;
        double spanned = 0;
        for (int r = cell.row; r < cell.row + cell.rowSpan && r < g.rowCount(); ++r)
            spanned += heights[size_t(r)];
        const int last = std::min(cell.row + cell.rowSpan, g.rowCount()) - 1;
        if (last >= 0 && spanned < needed)
            heights[size_t(last)] += needed - spanned;
    }
    for (int r = 0; r < g.rowCount(); ++r) {
        std::vector<RowPart> parts;
        // Splits the row into table cells: an owned column jumps to the end of its cell's span,
        // and consecutive free columns form one empty cell, so every table cell ends on an edge of
        // the grid.
        for (int c = 0; c < g.columnCount();) {
            RowPart p;
            p.owner = g.ownerAt(r, c);
            p.c0 = c;
            if (p.owner >= 0) {
                const GridCell& cell = g.cells[size_t(p.owner)];
                c = cell.col + cell.colSpan;
            } else {
                while (c < g.columnCount() && g.ownerAt(r, c) < 0)
                    ++c;
            }
            p.c1 = c;
            parts.push_back(p);
        }
        // \trgaph0 and \trleft0 leave no cell gap and no indent, so cell edges match the grid; the
        // row height is never written below 1 twip.
        out += "\\trowd\\trgaph0\\trleft0\\trrh" + QByteArray::number(std::max(1, twips(heights[size_t(r)])));
        for (const RowPart& p : parts) {
            if (p.owner >= 0) {
                const GridCell& cell = g.cells[size_t(p.owner)];
                const GridBox& b = cell.box;
                // A cell spanning rows appears in each of them: \clvmgf in its first row starts
                // the vertical merge and \clvmrg continues it in the rows below.
                if (cell.rowSpan > 1)
                    out += cell.row == r ? "\\clvmgf" : "\\clvmrg";
                out += b.vAlign == VAlign::Center   ? "\\clvertalc"
                       : b.vAlign == VAlign::Bottom ? "\\clvertalb"
                                                    : "\\clvertalt";
                if (b.frameSides && b.frameColor.isValid()) {
                    // Top borders go only on the first row of a merged cell and bottom borders
                    // only on its last, so a vertical merge shows one outline; left and right
                    // borders go on every row.
                    if ((b.frameSides & Frame::Top) && cell.row == r)
                        out += borderWord("t", b, doc);
                    if (b.frameSides & Frame::Left)
                        out += borderWord("l", b, doc);
                    if ((b.frameSides & Frame::Bottom) && cell.row + cell.rowSpan - 1 == r)
                        out += borderWord("b", b, doc);
                    if (b.frameSides & Frame::Right)
                        out += borderWord("r", b, doc);
                }
                if (b.fill.isValid())
                    out += "\\clcbpat" + QByteArray::number(doc.color(b.fill));
            }
            // A free run gets no border or fill, only its right edge.
            out += "\\cellx" + QByteArray::number(twips(colRight[size_t(p.c1) - 1]));
        }
        out += '\n';
        for (const RowPart& p : parts) {
            out += "\\pard\\intbl\\plain";
            const bool text =
                p.owner >= 0 && g.cells[size_t(p.owner)].row == r && g.cells[size_t(p.owner)].box.hasText();
            // An empty cell's paragraph must not make its row taller than the page has it.
            if (!text)
                out += "\\fs2";
            // Content is written only in the first row of the owning cell; continuation rows and
            // free runs keep their empty paragraph.
            if (p.owner >= 0 && g.cells[size_t(p.owner)].row == r) {
                const GridCell& cell = g.cells[size_t(p.owner)];
                const GridBox& b = cell.box;
                out += b.hAlign == HAlign::Center  ? "\\qc"
                       : b.hAlign == HAlign::Right ? "\\qr"
                       : b.hAlign == HAlign::Block ? "\\qj"
                                                   : "\\ql";
                if (b.hasText()) {
                    // \fs counts half-points, pixels times 0.75 points times 2, so 12 px gives
                    // \fs18, and it never goes below 2. Black text gets no \cf and keeps the
                    // default colour.
                    out += "{\\f" + QByteArray::number(doc.font(b.font.family)) + "\\fs" +
                           QByteArray::number(std::max(2, qRound(b.font.pixelSize * 1.5)));
                    if (b.color.isValid() && (b.color.rgb() & 0xFFFFFF) != 0)
                        out += "\\cf" + QByteArray::number(doc.color(b.color));
                    if (b.font.style & Font::Bold)
                        out += "\\b";
                    if (b.font.style & Font::Italic)
                        out += "\\i";
                    if (b.font.style & Font::Underline)
                        out += "\\ul";
                    if (b.font.style & Font::StrikeOut)
                        out += "\\strike";
                    out += ' ' + RtfDocument::escaped(b.text()) + '}';
                }
                // The cell's own picture is scaled to its box; pictures that found no free cell of
                // their own are appended at their pixel size taken as report units.
                if (!b.image.isNull())
                    out += picture(b.image, b.rect.width(), b.rect.height());
                for (const QImage& more : cell.moreImages)
                    out += picture(more, more.width(), more.height());
            }
            out += "\\cell\n";
        }
        out += "\\row\n";
    }
    // A table must be followed by a paragraph; keep it tiny so that it adds no page.
    out += "\\pard\\plain\\fs2\\par\n";
    return out;
}

} // namespace

bool exportRtf(const PreparedReport& report, const QString& path, const ExportOptions& options,
               QString* error) {
    if (report.pages.empty())
        return exportFailed(error, noPagesMessage());
    RtfDocument doc;
    // Registered first so that Arial is \f0, the document's default font.
    doc.font(QStringLiteral("Arial"));
    QByteArray body;
    const int total = report.pageCount();
    for (int i = 0; i < total; ++i) {
        const PreparedPage& page = report.pages[size_t(i)];
        const std::vector<GridBox> boxes = pageBoxes(page, options.render.monochrome);
        // Each page gets a grid of its own, so column widths can differ from page to page.
        const Grid g = buildGrid({boxes});
        // The margins come from the bounding box of the page's boxes: top is the highest top edge,
        // right and bottom the furthest edges, and left the grid's left edge. A page without boxes
        // gets zero margins and one empty paragraph.
        double top = page.size.height(), bottom = 0, right = 0;
        for (const GridBox& b : boxes) {
            top = std::min(top, b.rect.top());
            bottom = std::max(bottom, b.rect.bottom());
            right = std::max(right, b.rect.right());
        }
        if (boxes.empty())
            top = bottom = right = 0;
        const double left = boxes.empty() ? 0 : g.left;
        if (i > 0)
            body += "\\sect";
        // \sect before every section except the first ends the section before it. The right and
        // bottom margins are clamped at 0 when a box reaches past the paper, and the bottom margin
        // is one unit (15 twips) smaller.
        body += "\\sectd\\sbkpage\\pgwsxn" + QByteArray::number(twips(page.size.width())) + "\\pghsxn" +
                QByteArray::number(twips(page.size.height())) + "\\marglsxn" +
                QByteArray::number(twips(left)) + "\\margrsxn" +
                QByteArray::number(std::max(0, twips(page.size.width() - right))) + "\\margtsxn" +
                QByteArray::number(twips(top)) + "\\margbsxn" +
                QByteArray::number(std::max(0, twips(page.size.height() - bottom) - 15));
        if (page.landscape)
            body += "\\lndscpsxn";
        body += '\n';
        body += boxes.empty() ? QByteArray("\\pard\\par\n") : pageBody(g, doc);
        if (!reportProgress(options, i + 1, total, error))
            return false;
    }
    // The header is built last, once the bodies have filled the font and colour tables.
    QByteArray file = doc.header(options.creator);
    file += body;
    file += "}\n";
    return writeWholeFile(path, file, error);
}

} // namespace tarvex::engine
