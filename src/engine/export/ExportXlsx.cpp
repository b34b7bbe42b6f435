/*
 * Writes a prepared report as an .xlsx workbook through libxlsxwriter. Each page is first turned
 * into grid boxes, and buildGrid lays all pages on one shared grid of column widths and row
 * heights. Each grid cell then becomes a written cell, a merged range and any pictures, with
 * formats shared through a cache keyed by every styling field. The workbook is built in a hidden
 * ".part" file beside the target and renamed over it only after closing without error. Progress
 * runs over twice the page count: the first half while boxes are built, the second as the cell
 * loop reaches each page's rows.
 */
#include "ExportXlsx.h"

#include "ExportGrid.h"
#include "ExportSupport.h"
#include "UiStrings.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include <xlsxwriter.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>

namespace tarvex::engine {

namespace {

// Worksheet limits of the xlsx format: rows, columns and characters in one cell.
constexpr int kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;
constexpr qsizetype kMaxCellText = 32767;

// Keeps only the red, green and blue bytes, so the alpha of a half-transparent colour is dropped.
lxw_color_t rgb(const QColor& c) {
    return lxw_color_t(c.rgb() & 0xFFFFFF);
}

// Dash patterns map to their own border types. Any other style is graded by width: 2.5 and over is
// thick, 1.5 up to 2.5 is medium, and below that is thin.
uint8_t borderStyle(const GridBox& b) {
    switch (b.frameStyle) {
    case Qt::DashLine: return LXW_BORDER_DASHED;
    case Qt::DotLine: return LXW_BORDER_DOTTED;
    case Qt::DashDotLine: return LXW_BORDER_DASH_DOT;
    case Qt::DashDotDotLine: return LXW_BORDER_DASH_DOT_DOT;
    default:
        return b.frameWidth >= 2.5   ? LXW_BORDER_THICK
               : b.frameWidth >= 1.5 ? LXW_BORDER_MEDIUM
                                     : LXW_BORDER_THIN;
    }
}

/// The number a cell's text stands for, with the number format that prints the same digits. Only
/// plain numbers count: a leading zero ("007"), a blank or a unit keeps the text a text.
struct NumberText {
    bool isNumber = false;
    double value = 0;
    QByteArray format;
};

NumberText numberOf(const QString& text) {
    static const QRegularExpression plain(
        QStringLiteral("^-?(0|[1-9][0-9]*)(?:\\.([0-9]+))?(?:[eE]([-+]?[0-9]+))?$"));
    NumberText n;
    const QRegularExpressionMatch m = plain.match(text);
    if (!m.hasMatch() || text.size() > 24)
        return n;
    bool ok = false;
    n.value = text.toDouble(&ok);
    if (!ok || !std::isfinite(n.value))
        return n;
    n.isNumber = true;
    const qsizetype decimals = m.captured(2).size();
    n.format = decimals ? "0." + QByteArray(decimals, '0') : QByteArray("0");
    if (m.capturedLength(3) > 0)
        n.format += "E+00";
    return n;
}

// Hands out one lxw_format per distinct look, so equal cells share a format instead of each adding
// one to the workbook. The key holds every field the format is built from, including the number
// format. Frame sides enter the key only when the frame colour is valid, the same condition under
// which borders are set.
class Formats {
public:
    explicit Formats(lxw_workbook* wb) : wb_(wb) {}

    lxw_format* get(const GridBox& b, const QByteArray& numberFormat) {
        const QString key = QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8|%9")
                                .arg(int(b.hAlign))
                                .arg(int(b.vAlign))
                                .arg(b.font.family)
                                .arg(b.font.pixelSize)
                                .arg(b.font.style)
                                .arg(b.color.isValid() ? b.color.rgb() : 0)
                                .arg(b.fill.isValid() ? b.fill.rgba() : 0)
                                .arg(b.frameColor.isValid() ? b.frameSides : 0)
                                .arg(QStringLiteral("%1/%2/%3/%4/%5")
                                         .arg(b.frameWidth)
                                         .arg(b.frameColor.isValid() ? b.frameColor.rgb() : 0)
                                         .arg(int(b.frameStyle))
                                         .arg(b.rotation)
                                         .arg(QString::fromLatin1(numberFormat)));
        auto it = formats_.find(key);
        if (it != formats_.end())
            return *it;
        // The library gets the font name and number format as pointers, so their bytes are stored
        // in names_ first. A std::deque keeps earlier elements at their addresses when another is
        // appended.
        lxw_format* f = workbook_add_format(wb_);
        names_.push_back(b.font.family.toUtf8());
        format_set_font_name(f, names_.back().constData());
        // Pixels to points at 96 per inch: 16 px becomes 12 pt.
        format_set_font_size(f, b.font.pixelSize * 0.75);
        // Black (0) is not set, so the format keeps its default font colour.
        if (b.color.isValid() && rgb(b.color) != 0)
            format_set_font_color(f, rgb(b.color));
        if (b.font.style & Font::Bold)
            format_set_bold(f);
        if (b.font.style & Font::Italic)
            format_set_italic(f);
        if (b.font.style & Font::Underline)
            format_set_underline(f, LXW_UNDERLINE_SINGLE);
        if (b.font.style & Font::StrikeOut)
            format_set_font_strikeout(f);
        format_set_align(f, b.hAlign == HAlign::Center  ? LXW_ALIGN_CENTER
                            : b.hAlign == HAlign::Right ? LXW_ALIGN_RIGHT
                            : b.hAlign == HAlign::Block ? LXW_ALIGN_JUSTIFY
                                                        : LXW_ALIGN_LEFT);
        format_set_align(f, b.vAlign == VAlign::Center   ? LXW_ALIGN_VERTICAL_CENTER
                            : b.vAlign == VAlign::Bottom ? LXW_ALIGN_VERTICAL_BOTTOM
                                                         : LXW_ALIGN_VERTICAL_TOP);
        // Wrapping is on for every format, so long texts break inside their cell.
        format_set_text_wrap(f);
        // Only quarter turns are written. 90 stays 90 and 270 becomes -90. Other angles are
        // written unrotated.
        if (b.rotation == 90 || b.rotation == 270)
            format_set_rotation(f, b.rotation == 90 ? 90 : -90);
        if (b.fill.isValid()) {
            format_set_pattern(f, LXW_PATTERN_SOLID);
            format_set_bg_color(f, rgb(b.fill));
        }
        // Borders need both sides and a valid colour. Every chosen side gets the same style and
        // colour.
        if (b.frameSides && b.frameColor.isValid()) {
            const uint8_t style = borderStyle(b);
            const lxw_color_t color = rgb(b.frameColor);
            if (b.frameSides & Frame::Left) {
                format_set_left(f, style);
                format_set_left_color(f, color);
            }
            if (b.frameSides & Frame::Right) {
                format_set_right(f, style);
                format_set_right_color(f, color);
            }
            if (b.frameSides & Frame::Top) {
                format_set_top(f, style);
                format_set_top_color(f, color);
            }
            if (b.frameSides & Frame::Bottom) {
                format_set_bottom(f, style);
                format_set_bottom_color(f, color);
            }
        }
        if (!numberFormat.isEmpty()) {
            names_.push_back(numberFormat);
            format_set_num_format(f, names_.back().constData());
        }
        formats_.insert(key, f);
        return f;
    }

private:
    lxw_workbook* wb_;
    QHash<QString, lxw_format*> formats_;
    std::deque<QByteArray> names_; // the library keeps pointers to these until the workbook is closed
};

QString libraryError(lxw_error e) {
    return QString::fromLocal8Bit(lxw_strerror(e));
}

} // namespace

bool exportXlsx(const PreparedReport& report, const QString& path, const ExportOptions& options,
                QString* error) {
    // Without pages there is nothing to build a grid from, so the export stops before any file is
    // touched.
    if (report.pages.empty())
        return exportFailed(error, noPagesMessage());
    const int total = report.pageCount();
    std::vector<std::vector<GridBox>> pages;
    pages.reserve(report.pages.size());
    // First half of the progress: with three pages this reports 1/6, 2/6 and 3/6.
    for (int i = 0; i < total; ++i) {
        pages.push_back(pageBoxes(report.pages[size_t(i)], options.render.monochrome));
        if (!reportProgress(options, i + 1, 2 * total, error))
            return false;
    }
    const Grid g = buildGrid(pages);
    // This is checked before a workbook exists, so a report too large for one worksheet leaves no
    // file behind.
    if (g.rowCount() > kMaxRows || g.columnCount() > kMaxColumns)
        return exportFailed(error,
                            cannotWriteMessage(path, uiText("export.tooLargeForSheet",
                                                            "the report does not fit on a worksheet")));

    // The workbook is written beside the target and moved over it only when complete.
    const QFileInfo target(path);
    if (!target.dir().exists())
        return exportFailed(error,
                            cannotWriteMessage(path, uiText("export.noFolder", "the folder does not exist")));
    // Example: "out/report.xlsx" is built as "out/.report.xlsx.part". Because it is in the same
    // folder, the final rename stays on one file system.
    const QString temp = target.dir().filePath(QStringLiteral(".%1.part").arg(target.fileName()));
    const QByteArray tempName = QFile::encodeName(temp);
    lxw_workbook* wb = workbook_new(tempName.constData());
    if (!wb)
        return exportFailed(error, cannotWriteMessage(path, QString()));
    // The creator option becomes the workbook's author. All other properties stay zero.
    const QByteArray author = options.creator.toUtf8();
    lxw_doc_properties props{};
    props.author = const_cast<char*>(author.constData());
    workbook_set_properties(wb, &props);
    const QByteArray name = workSheetName().toUtf8();
    lxw_worksheet* ws = workbook_add_worksheet(wb, name.constData());
    if (report.pages.front().landscape)
        worksheet_set_landscape(ws);
    // Printed from the spreadsheet, the report's width goes on one sheet of paper as it did.
    worksheet_fit_to_pages(ws, 1, 0);
    Formats formats(wb);
    std::deque<QByteArray> keep; // texts and pictures live until the workbook is closed

    // Widths and heights are report units used as pixels. Rounding can give 0 for a sliver such as
    // 0.4, so each is held to at least 1.
    for (int c = 0; c < g.columnCount(); ++c)
        worksheet_set_column_pixels(ws, lxw_col_t(c), lxw_col_t(c),
                                    uint32_t(std::max(1, qRound(g.columnWidths[size_t(c)]))), nullptr);
    for (int r = 0; r < g.rowCount(); ++r)
        worksheet_set_row_pixels(ws, lxw_row_t(r), uint32_t(std::max(1, qRound(g.rowHeights[size_t(r)]))),
                                 nullptr);

    // Only the first library error is kept. Later calls still run, and the export fails with that
    // error after the workbook is closed.
    lxw_error failure = LXW_NO_ERROR;
    auto check = [&](lxw_error e) {
        if (e != LXW_NO_ERROR && failure == LXW_NO_ERROR)
            failure = e;
    };
    // The image is taken by value because its resolution is changed before saving.
    auto insertPicture = [&](lxw_row_t row, lxw_col_t col, QImage image, double width, double height) {
        // 96 dots per inch: the picture's pixels are report units, so the scale is exact.
        image.setDotsPerMeterX(3780);
        image.setDotsPerMeterY(3780);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!image.save(&buffer, "PNG"))
            return;
        // The library is handed a pointer to the PNG bytes, so they are kept in the deque, which
        // leaves earlier buffers in place.
        keep.push_back(png);
        lxw_image_options o{};
        // Scales the bitmap to the box it prints in: a 400-pixel-wide picture in a 200-unit box
        // gets 0.5. An empty image counts as 1 pixel, so the division is never by zero.
        o.x_scale = width / std::max(1, image.width());
        o.y_scale = height / std::max(1, image.height());
        o.object_position = LXW_OBJECT_MOVE_AND_SIZE;
        check(worksheet_insert_image_buffer_opt(
            ws, row, col, reinterpret_cast<const unsigned char*>(keep.back().constData()),
            size_t(keep.back().size()), &o));
    };
    // Index of the page whose rows the cell loop has reached. It only moves forward.
    size_t page = 0;
    for (const GridCell& cell : g.cells) {
        const GridBox& b = cell.box;
        const lxw_row_t r = lxw_row_t(cell.row);
        const lxw_col_t c = lxw_col_t(cell.col);
        // Only a single-line text is tried as a number. Several lines stay text even when each one
        // is numeric.
        const NumberText number =
            b.hasText() && b.lines.size() == 1 ? numberOf(b.lines.front()) : NumberText{};
        lxw_format* f = formats.get(b, number.format);
        // The merge writes an empty string with the format over the whole range, and the value
        // written next replaces it in the top-left cell.
        if (cell.rowSpan > 1 || cell.colSpan > 1)
            check(worksheet_merge_range(ws, r, c, lxw_row_t(cell.row + cell.rowSpan - 1),
                                        lxw_col_t(cell.col + cell.colSpan - 1), "", f));
        if (number.isNumber) {
            check(worksheet_write_number(ws, r, c, number.value, f));
        } else if (b.hasText()) {
            // Cut to 32767 UTF-16 units, the most one cell holds.
            keep.push_back(b.text().left(kMaxCellText).toUtf8());
            check(worksheet_write_string(ws, r, c, keep.back().constData(), f));
        } else if (cell.rowSpan == 1 && cell.colSpan == 1) {
            check(worksheet_write_blank(ws, r, c, f));
        }
        if (!b.image.isNull())
            insertPicture(r, c, b.image, b.rect.width(), b.rect.height());
        // Extra pictures are anchored at the cell's top-left corner at their own size, which is
        // scale 1.
        for (const QImage& more : cell.moreImages)
            insertPicture(r, c, more, more.width(), more.height());
        // Second half of the progress: each page counts as done when a cell reaches the first row
        // of the next page. With three pages, reaching page 1 reports 4/6 and reaching page 2
        // reports 5/6, and 6/6 follows after closing.
        while (page + 1 < g.pageFirstRow.size() && g.pageFirstRow[page + 1] <= cell.row) {
            ++page;
            if (!reportProgress(options, total + int(page), 2 * total, error)) {
                // On cancel the workbook is still closed and then its partial file is removed.
                workbook_close(wb);
                QFile::remove(temp);
                return false;
            }
        }
    }
    const lxw_error closed = workbook_close(wb);
    if (failure == LXW_NO_ERROR)
        failure = closed;
    if (failure != LXW_NO_ERROR) {
        QFile::remove(temp);
        return exportFailed(error, cannotWriteMessage(path, libraryError(failure)));
    }
    // The last progress step comes before the rename, so a cancel here still leaves the target
    // untouched.
    if (!reportProgress(options, 2 * total, 2 * total, error)) {
        QFile::remove(temp);
        return false;
    }
    // The finished workbook replaces the target in one step. On failure the reason comes from
    // errno and the temporary file is removed.
    if (std::rename(tempName.constData(), QFile::encodeName(path).constData()) != 0) {
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(temp);
        return exportFailed(error, cannotWriteMessage(path, reason));
    }
    return true;
}

} // namespace tarvex::engine
