/*
 * Writes a spreadsheet XML workbook of a result. It holds the frame with document properties and
 * styles and a passport sheet. Then come either the chromatogram's peak, identification and group
 * sheets plus an additional-calculation sheet, or sheets the caller built. All output goes through
 * WorkbookLines, which collects UTF-8 lines in memory, so the device gets the whole workbook in
 * one write at the end. Cell texts pass through XmlEscaped, and sheet names through WorksheetName.
 */
#include "WorkbookWriter.h"

#include "Bilingual.h"
#include "ChromTableTexts.h"
#include "JobRecord.h"
#include "PrintSettings.h"

#include <QIODevice>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

using namespace tarvex::reports;

namespace tarvex::outputs {

using namespace tarvex::intake;

namespace {

// The value is escaped, so a quote or ampersand in it cannot end the attribute early.
QString attr(const char* name, const QString& value) {
    return QLatin1Char(' ') + QLatin1String(name) + QStringLiteral("=\"") + XmlEscaped(value) +
           QLatin1Char('"');
}
QString attr(const char* name, qint64 value) {
    return attr(name, QString::number(value));
}

// The cell style of a number column shows the digits the printed report shows for the column's
// format code: "s21" to "s25" fixed with 2 to 6 decimals (codes 1 to 5), "s26" to "s30"
// exponent form with 3 to 7 significant digits (codes 6 to 10), "s31" one decimal (code 0).
// Other codes print nothing in the report; their cells stay unstyled.
QString numberStyle(int code) {
    // Code 0 maps to s31 and codes 1 to 10 map to s21 to s30 by adding 20. For example, code 7
    // gives s27, whose format in writeFrameStart is "0.000E+00".
    if (code == 0)
        return QStringLiteral("s31");
    return code >= 1 && code <= 10 ? QStringLiteral("s%1").arg(20 + code) : QString();
}

// How a table column's data cells are written.
enum class CellKind {
    Text,   // the printed text
    Plain,  // a number, never styled
    Number, // a number in the general form, styled by the column's format code
};

// The lines of the workbook, collected as UTF-8 with CR LF after each line.
class WorkbookLines {
public:
    void line(const QString& text) {
        bytes_ += text.toUtf8();
        bytes_ += "\r\n";
    }
    const QByteArray& bytes() const { return bytes_; }

    // Header cells take the bold grey style s20; other text cells use the default style.
    void textCell(const QString& text, bool header = false) {
        line(QStringLiteral("<Cell") + (header ? attr("ss:StyleID", QStringLiteral("s20")) : QString()) +
             QStringLiteral("><Data ss:Type=\"String\">") + XmlEscaped(text) +
             QStringLiteral("</Data></Cell>"));
    }

    // An empty number text becomes 0.00, so a numeric column never shows a blank cell.
    void numberCell(QString text, const QString& style) {
        const QString styleAttr = style.isEmpty() ? QString() : attr("ss:StyleID", style);
        if (text.isEmpty())
            text = QStringLiteral("0.00");
        // A cell typed as a number must hold one, or spreadsheet programs refuse the file; the
        // dashes of components without a result are kept as text.
        bool isNumber = false;
        // Parsed in the C locale, matching the point-separated numbers the writers produce. A cell
        // that fails becomes a String but keeps its style attribute.
        QLocale::c().toDouble(text, &isNumber);
        const QString type = isNumber ? QStringLiteral("Number") : QStringLiteral("String");
        line(QStringLiteral("<Cell") + styleAttr + QStringLiteral("><Data ss:Type=\"") + type +
             QStringLiteral("\">") + XmlEscaped(text) + QStringLiteral("</Data></Cell>"));
    }

    // ExpandedRowCount must cover every row written, so callers count the header row, or the
    // passport's closing empty row, in `rows`.
    void beginSheet(const QString& name, qint64 columns, qint64 rows) {
        line(QStringLiteral("<Worksheet ss:Name=\"") + WorksheetName(name) + QStringLiteral("\">"));
        line(QStringLiteral("<Table") + attr("ss:ExpandedColumnCount", columns) +
             attr("ss:ExpandedRowCount", rows) + QStringLiteral(" x:FullColumns=\"1\" x:FullRows=\"1\">"));
    }

    // Each sheet closes its table and then sets a landscape page layout.
    void endSheet() {
        line(QStringLiteral("</Table>"));
        line(QStringLiteral("<WorksheetOptions xmlns=\"urn:schemas-microsoft-com:office:excel\">"));
        line(QStringLiteral("<PageSetup>"));
        line(QStringLiteral("<Layout x:Orientation=\"Landscape\"/>"));
        line(QStringLiteral("</PageSetup>"));
        line(QStringLiteral("</WorksheetOptions>"));
        line(QStringLiteral("</Worksheet>"));
    }

    void beginRow() { line(QStringLiteral("<Row ss:Height=\"15\">")); }
    void endRow() { line(QStringLiteral("</Row>")); }

private:
    QByteArray bytes_;
};

// Writes, in order, the XML declaration, the application instruction, the Workbook element with
// its namespaces, the document properties, the workbook options and the styles. Sheets follow, and
// the caller writes the closing Workbook tag.
void writeFrameStart(WorkbookLines& out, const ResultContext& context) {
    out.line(QStringLiteral("<?xml version=\"1.0\"?>"));
    out.line(QStringLiteral("<?mso-application progid=\"Excel.Sheet\"?>"));
    out.line(QStringLiteral("<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\""));
    out.line(QStringLiteral(" xmlns:o=\"urn:schemas-microsoft-com:office:office\""));
    out.line(QStringLiteral(" xmlns:x=\"urn:schemas-microsoft-com:office:excel\""));
    out.line(QStringLiteral(" xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\""));
    out.line(QStringLiteral(" xmlns:html=\"http://www.w3.org/TR/REC-html40\">"));

    // The stamp is the locale's short date and long time joined by 'T' with 'Z' appended, so its
    // exact form follows the user's regional settings.
    const QDateTime now = context.now.isValid() ? context.now : QDateTime::currentDateTime();
    out.line(QStringLiteral("<DocumentProperties xmlns=\"urn:schemas-microsoft-com:office:office\">"));
    out.line(QStringLiteral("<Title>TarvexWin Excel Export</Title>"));
    out.line(QStringLiteral("<Author>TarvexWin</Author>"));
    out.line(QStringLiteral("<Created>") +
             XmlEscaped(ShortDateText(now.date(), context.locale) + QLatin1Char('T') +
                        LongTimeText(now.time(), context.locale) + QLatin1Char('Z')) +
             QStringLiteral("</Created>"));
    out.line(QStringLiteral("</DocumentProperties>"));
    out.line(QStringLiteral("<ExcelWorkbook xmlns=\"urn:schemas-microsoft-com:office:excel\">"));
    out.line(QStringLiteral("<ProtectStructure>False</ProtectStructure>"));
    out.line(QStringLiteral("<ProtectWindows>False</ProtectWindows>"));
    out.line(QStringLiteral("</ExcelWorkbook>"));

    // The default style gives every cell a thin border on all four sides and a Cyrillic-charset
    // font; s20 is the header style.
    QString styles = QStringLiteral("<Styles><Style ss:ID=\"Default\" ss:Name=\"Normal\">"
                                    "<Alignment ss:Horizontal=\"Left\" ss:Vertical=\"Bottom\"/><Borders>");
    for (const char* position : {"Bottom", "Left", "Right", "Top"})
        styles += QStringLiteral("<Border ss:Position=\"") + QLatin1String(position) +
                  QStringLiteral("\" ss:LineStyle=\"Continuous\" ss:Weight=\"1\"/>");
    styles += QStringLiteral("</Borders><Font ss:FontName=\"Arial Cyr\" x:CharSet=\"204\"/></Style>"
                             "<Style ss:ID=\"s20\"><Font ss:FontName=\"Arial Cyr\" x:CharSet=\"204\" "
                             "ss:Bold=\"1\" ss:Italic=\"1\"/>"
                             "<Interior ss:Color=\"#808080\" ss:Pattern=\"Solid\"/></Style>");
    const char* const formats[] = {"0.00",     "0.000",     "0.0000",     "0.00000",     "0.000000",
                                   "0.00E+00", "0.000E+00", "0.0000E+00", "0.00000E+00", "0.000000E+00"};
    // Style ids follow the formats array in order, index i becoming s(21 + i), which the mapping
    // in numberStyle relies on.
    for (int i = 0; i < 10; ++i)
        styles += QStringLiteral("<Style ss:ID=\"s%1\"><NumberFormat ss:Format=\"").arg(21 + i) +
                  QLatin1String(formats[i]) + QStringLiteral("\"/></Style>");
    styles += QStringLiteral("<Style ss:ID=\"s31\"><NumberFormat ss:Format=\"0.0\"/></Style></Styles>");
    out.line(styles);
}

void writePassport(WorkbookLines& out, const JobRecord& rec, const ResultContext& context) {
    const QList<PassportItem> items = ResultPassport(rec, context);
    // Two columns, and one row per item plus the empty row written after the items.
    out.beginSheet(tarvex::Pick(u"Паспорт\r\nPasport"), 2, items.size() + 1);
    for (int i = 0; i < 2; ++i)
        out.line(QStringLiteral("<Column ss:AutoFitWidth=\"1\" ss:Width=\"250\"/>"));
    for (const PassportItem& item : items) {
        out.beginRow();
        out.textCell(item.label);
        // Number items go through numberCell without a style, so a value that does not parse still
        // ends up as a String cell.
        if (item.kind == PassportItem::Kind::Number)
            out.numberCell(item.value, QString());
        else
            out.textCell(item.value);
        out.endRow();
    }
    out.beginRow();
    out.endRow();
    out.endSheet();
}

// One column line of a result table: its width in whole units, at least `least`; a column
// switched off is hidden but keeps its cells.
void writeTableColumn(WorkbookLines& out, bool on, double width, double least) {
    if (!on) {
        out.line(QStringLiteral("<Column ss:Hidden=\"1\" ss:AutoFitWidth=\"0\"/>"));
        return;
    }
    constexpr double kWidest = 1e9; // beyond any page, and still a whole number that fits
    // A non-finite width uses `least`. A finite width is clamped between `least` and kWidest and
    // then rounded, so 12.4 for the first column becomes 25 and 180.6 for another becomes 181.
    const double w = std::isfinite(width) ? std::clamp(width, least, kWidest) : least;
    out.line(QStringLiteral("<Column ss:AutoFitWidth=\"0\"") + attr("ss:Width", std::llround(w)) +
             QStringLiteral("/>"));
}

// The layout shared by the peak, identification and group sheets.
struct TableSheet {
    QString name;
    std::vector<CellKind> kinds;        // per column
    std::function<bool(int)> columnOn;  // column from 0
    int firstWidth = 0;                 // index of column 1's width entry
    std::function<int(int)> formatCode; // column from 0
    std::function<QString(int)> header; // column from 1
    // Takes a column counted from 1. `general` is true only for Number columns, which then get the
    // general form.
    std::function<QString(int row, int c, bool general)> cell;
    int rows = 0; // data rows
};

void writeTableSheet(WorkbookLines& out, const TableSheet& sheet, std::span<const double> widths) {
    const int columns = static_cast<int>(sheet.kinds.size());
    out.beginSheet(sheet.name, columns, static_cast<qint64>(sheet.rows) + 1);
    for (int i = 0; i < columns; ++i) {
        // Column i's width is widths[firstWidth + i]. A missing entry gives 0, which
        // writeTableColumn raises to the least width: 25 for the first column, 100 for the others.
        const std::size_t entry = static_cast<std::size_t>(sheet.firstWidth + i);
        writeTableColumn(out, sheet.columnOn(i), entry < widths.size() ? widths[entry] : 0.0,
                         i == 0 ? 25 : 100);
    }
    out.beginRow();
    for (int c = 1; c <= columns; ++c)
        out.textCell(sheet.header(c), true);
    out.endRow();
    for (int r = 0; r < sheet.rows; ++r) {
        out.beginRow();
        for (int c = 1; c <= columns; ++c) {
            // Text columns get the printed form, Plain columns an unstyled number cell, and Number
            // columns the general form with their format's style.
            switch (sheet.kinds[static_cast<std::size_t>(c - 1)]) {
            case CellKind::Text: out.textCell(sheet.cell(r, c, false)); break;
            case CellKind::Plain: out.numberCell(sheet.cell(r, c, false), QString()); break;
            case CellKind::Number:
                out.numberCell(sheet.cell(r, c, true), numberStyle(sheet.formatCode(c - 1)));
                break;
            }
        }
        out.endRow();
    }
    out.endSheet();
}

// Lines of a text: split at CR LF, CR or LF; a final line break ends the last line.
QStringList textLines(const QString& text) {
    QStringList lines;
    QString current;
    bool open = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        if (ch == QLatin1Char('\r') || ch == QLatin1Char('\n')) {
            if (ch == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
                ++i;
            lines << current;
            current.clear();
            open = false;
        } else {
            current += ch;
            open = true;
        }
    }
    if (open)
        lines << current;
    return lines;
}

void writeAddCalcSheet(WorkbookLines& out, const QString& text) {
    // Tab-separated fields; empty fields drop out and the rest close up to the left.
    std::vector<QStringList> rows;
    qsizetype columns = 0;
    for (const QString& line : textLines(text)) {
        // SkipEmptyParts drops empty fields before trimming, so a field of blanks stays as an
        // empty cell in its place.
        QStringList fields = line.split(QLatin1Char('\t'), Qt::SkipEmptyParts);
        for (QString& field : fields)
            field = field.trimmed();
        // The column count is the widest line's field count; fields.value(j) fills shorter rows
        // with empty cells.
        columns = std::max(columns, fields.size());
        rows.push_back(fields);
    }
    // This sheet has no header row, so its row count is just the line count.
    out.beginSheet(tarvex::Pick(u"Дополнительный Расчет\r\nAdditional Calc"), columns,
                   static_cast<qint64>(rows.size()));
    for (qsizetype i = 0; i < columns; ++i)
        out.line(QStringLiteral("<Column ss:AutoFitWidth=\"0\" ss:Width=\"150\"/>"));
    for (const QStringList& fields : rows) {
        out.beginRow();
        for (qsizetype j = 0; j < columns; ++j)
            out.textCell(fields.value(j));
        out.endRow();
    }
    out.endSheet();
}

void writePlainSheet(WorkbookLines& out, const WorkbookSheet& sheet) {
    const qsizetype columns = sheet.headers.size();
    out.beginSheet(sheet.name, columns, static_cast<qint64>(sheet.rows.size()) + 1);
    for (qsizetype i = 0; i < columns; ++i) {
        // The width follows the longest text, header included. For example, 20 characters give 6 *
        // 20 + 6 = 126 units, and the width is capped at 375.
        qsizetype chars = sheet.headers[i].size();
        for (const QStringList& row : sheet.rows)
            chars = std::max(chars, row.value(i).size());
        // About six units a character in the default font; never narrower than the table sheets'
        // columns, never wider than a passport column and a half.
        const double least = i == 0 ? 25 : 60;
        writeTableColumn(out, true, std::min(6.0 * static_cast<double>(chars) + 6, 375.0), least);
    }
    out.beginRow();
    for (const QString& header : sheet.headers)
        out.textCell(header, true);
    out.endRow();
    for (const QStringList& row : sheet.rows) {
        out.beginRow();
        for (qsizetype i = 0; i < columns; ++i) {
            const QString text = row.value(i);
            bool isNumber = false;
            // Only columns flagged numeric, with non-empty text that parses in the C locale,
            // become number cells. Columns beyond the numeric list are text.
            if (static_cast<std::size_t>(i) < sheet.numeric.size() &&
                sheet.numeric[static_cast<std::size_t>(i)] && !text.isEmpty())
                QLocale::c().toDouble(text, &isNumber);
            if (isNumber)
                out.numberCell(text, QString());
            else
                out.textCell(text);
        }
        out.endRow();
    }
    out.endSheet();
}

} // namespace

// Quotes and apostrophes are escaped too, so the result can sit inside an attribute. CR and LF
// become character references, so line breaks survive inside attribute values.
QString XmlEscaped(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        const char16_t u = ch.unicode();
        switch (u) {
        case u'&': out += QStringLiteral("&amp;"); continue;
        case u'<': out += QStringLiteral("&lt;"); continue;
        case u'>': out += QStringLiteral("&gt;"); continue;
        case u'"': out += QStringLiteral("&quot;"); continue;
        case u'\'': out += QStringLiteral("&apos;"); continue;
        case u'\r': out += QStringLiteral("&#13;"); continue;
        case u'\n': out += QStringLiteral("&#10;"); continue;
        default: break;
        }
        // XML carries no other control character, no U+FFFE/U+FFFF and no half of a pair.
        if ((u < 0x20 && u != u'\t') || u == 0xFFFE || u == 0xFFFF)
            continue;
        // A high surrogate followed by a low one is copied as a pair; a lone half of either kind
        // is dropped by the check below.
        if (ch.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            out += ch;
            out += text[++i];
            continue;
        }
        if (ch.isSurrogate())
            continue;
        out += ch;
    }
    return out;
}

QString WorksheetName(const QString& name) {
    QString mended;
    for (const QChar ch : name) {
        // Forbidden characters and controls are replaced one for one, so the name keeps its
        // length.
        const bool forbidden = QStringLiteral(":\\/?*[]").contains(ch) || ch.unicode() < 0x20;
        mended += forbidden ? QLatin1Char('_') : ch;
    }
    // Spreadsheet programs also refuse a name that is empty or begins or ends with an apostrophe.
    if (mended.isEmpty())
        mended = QStringLiteral("_");
    if (mended.startsWith(QLatin1Char('\'')))
        mended[0] = QLatin1Char('_');
    if (mended.endsWith(QLatin1Char('\'')))
        mended[mended.size() - 1] = QLatin1Char('_');
    // The name comes back already escaped, which is why beginSheet inserts it as it is.
    return XmlEscaped(mended);
}

bool WriteWorkbook(QIODevice& device, const JobRecord& rec, const PrintSettings& settings,
                   const ChromTableTexts& tables, std::span<const double> columnWidths,
                   const ResultContext& context) {
    // Every number of the workbook is written with a point, whatever the user's settings.
    QLocale numbers = QLocale::c();
    numbers.setNumberOptions(QLocale::OmitGroupSeparator);

    WorkbookLines out;
    writeFrameStart(out, context);
    writePassport(out, rec, context);

    // Peak sheets appear only when the record prints peaks. Each detector entry gets its own
    // sheet, numbered from 1 in its name, whose rows start at that detector's first peak.
    if (rec.PrintedPeakCount() > 0) {
        for (int k = 0; k < rec.iDet_Count(); ++k) {
            const DetectorEntry& entry = rec.detector(k);
            TableSheet sheet;
            sheet.name = QString::number(k + 1) + QLatin1Char('-') + tarvex::Pick(u"Пики\r\nPeaks") +
                         QLatin1Char(' ') + entry.szDet_Name;
            // Column 1 is the plain peak number and columns 4, 5, 11 and 12 are text; the rest are
            // numbers styled by the peak columns' format codes.
            sheet.kinds.assign(ChromTableTexts::kPeakColumns, CellKind::Number);
            sheet.kinds[0] = CellKind::Plain;
            for (int text : {4, 5, 11, 12})
                sheet.kinds[static_cast<std::size_t>(text - 1)] = CellKind::Text;
            sheet.columnOn = [&](int i) { return settings.bPeakCol_On(i) != 0; };
            // Peak columns use width entries 0 to 11, identification columns 12 to 21 and group
            // columns 22 to 31, so the widths span holds the three tables back to back.
            sheet.firstWidth = 0;
            sheet.formatCode = [&](int i) { return int(settings.bPeakCol_Format(i)); };
            sheet.header = [&](int c) { return tables.PeakColumnHeader(c); };
            // The lambdas capture by reference, including this iteration's `entry`, and are used
            // only within writeTableSheet below.
            sheet.cell = [&](int r, int c, bool general) {
                return tables.PeakValue(r, entry.iDet_FirstPeak, general, entry.szDet_Name, c, numbers);
            };
            sheet.rows = entry.iDet_PeakCount;
            writeTableSheet(out, sheet, columnWidths);
        }
    }

    const auto resultSheet = [&](const QString& name, int last, int maxRows) {
        TableSheet sheet;
        sheet.name = name;
        // Both result tables have ten columns: column 1 plain, columns 2 and 3 text, and the rest
        // styled numbers.
        sheet.kinds.assign(10, CellKind::Number);
        sheet.kinds[0] = CellKind::Plain;
        sheet.kinds[1] = CellKind::Text;
        sheet.kinds[2] = CellKind::Text;
        // The row count is the last index plus one, capped at maxRows. For example, a last index
        // of 40 with maxRows 32 gives 32 rows.
        sheet.rows = std::min(last, maxRows - 1) + 1;
        return sheet;
    };
    if (rec.iIdent_Last() >= 0) {
        TableSheet sheet = resultSheet(tarvex::Pick(u"Идентификация\r\nIdentification"), rec.iIdent_Last(),
                                       JobRecord::kMaxIdent);
        sheet.columnOn = [&](int i) { return settings.bIdentCol_On(i) != 0; };
        sheet.firstWidth = 12;
        sheet.formatCode = [&](int i) { return int(settings.bIdentCol_Format(i)); };
        sheet.header = [&](int c) { return tables.IdentColumnHeader(c); };
        sheet.cell = [&](int r, int c, bool general) { return tables.IdentValue(r, c, general, numbers); };
        writeTableSheet(out, sheet, columnWidths);
    }
    if (rec.iGroupRes_Last() >= 0) {
        TableSheet sheet =
            resultSheet(tarvex::Pick(u"Группы\r\nGroups"), rec.iGroupRes_Last(), JobRecord::kMaxGroupRes);
        sheet.columnOn = [&](int i) { return settings.bGroupCol_On(i) != 0; };
        sheet.firstWidth = 22;
        sheet.formatCode = [&](int i) { return int(settings.bGroupCol_Format(i)); };
        sheet.header = [&](int c) { return tables.GroupColumnHeader(c); };
        sheet.cell = [&](int r, int c, bool general) { return tables.GroupValue(r, c, general, numbers); };
        writeTableSheet(out, sheet, columnWidths);
    }
    // The additional-calculation sheet is written only when the record's comment is non-empty.
    if (rec.iChr_CommentLen() > 0)
        writeAddCalcSheet(out, rec.szChr_Comment());

    out.line(QStringLiteral("</Workbook>"));
    const QByteArray& bytes = out.bytes();
    // Success means the device took every byte in this single write.
    return device.write(bytes) == bytes.size();
}

// Shares the frame and passport with WriteWorkbook, but writes the caller's sheets instead of the
// record's tables.
bool WriteWorkbookSheets(QIODevice& device, const JobRecord& rec, std::span<const WorkbookSheet> sheets,
                         const ResultContext& context) {
    WorkbookLines out;
    writeFrameStart(out, context);
    writePassport(out, rec, context);
    for (const WorkbookSheet& sheet : sheets)
        writePlainSheet(out, sheet);
    out.line(QStringLiteral("</Workbook>"));
    const QByteArray& bytes = out.bytes();
    return device.write(bytes) == bytes.size();
}

} // namespace tarvex::outputs
