/*
 * Turns memo content, either RTF or plain text, into paragraphs of formatted runs, and lays those
 * paragraphs out as positioned text items. parseRichText sends RTF through RtfReader, which walks
 * the characters with a stack of per-group states: control words change that state or emit
 * characters, and text is appended to the last paragraph's runs. Plain text becomes one paragraph
 * per line. joinSplitExpressions then keeps each bracketed expression inside a single run.
 * layoutRichText cuts runs into cells at tabs with cellsOf, treats consecutive tabbed paragraphs
 * as one table, and lets LinePlacer wrap the lines and append TextItems, joining plain consecutive
 * lines into a single multi-line item.
 */
#include "RichText_p.h"

#include "TextDecoding.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace tarvex::engine {

namespace {

// Groups nested deeper than this end the reading (no real document comes near it).
constexpr size_t kMaxRtfNesting = 500;
// Longer control words are not RTF; their letters are read as text.
constexpr qsizetype kMaxControlWord = 32;
// Tab stops when tab-separated cells do not fit as a table: 1.25 cm.
constexpr double kDefaultTabStop = 12.5 * kUnitsPerMm;

// Leading whitespace is ignored and only the prefix is checked, so a text that merely starts like
// RTF is handed to the reader.
bool isRtf(const QString& content) {
    return content.trimmed().startsWith(QLatin1String("{\\rtf"));
}

// Collects the text of an RTF document into paragraphs.
class RtfReader {
public:
    // Only a reference to the RTF text is kept, so the string must outlive the reader. `skipped`
    // may be null, in which case notes are dropped.
    RtfReader(const QString& rtf, QStringList* skipped) : rtf_(rtf), skipped_(skipped) {}

    // There is always a last paragraph to append to, because reading starts with one empty
    // paragraph. An opening brace pushes a copy of the current state, so a group inherits the
    // formatting around it and loses its own changes at the closing brace.
    std::vector<RichParagraph> read() {
        paragraphs_.emplace_back();
        std::vector<State> stack{State{}};
        const qsizetype n = rtf_.size();
        for (qsizetype i = 0; i < n; ++i) {
            const QChar c = rtf_[i];
            if (c == QLatin1Char('{')) {
                // Hitting the nesting limit ends the whole reading, not just this group; what was
                // read so far is still returned.
                if (stack.size() >= kMaxRtfNesting)
                    break;
                stack.push_back(stack.back());
                continue;
            }
            if (c == QLatin1Char('}')) {
                // The base state is never popped, so a stray closing brace is ignored.
                if (stack.size() > 1)
                    stack.pop_back();
                continue;
            }
            State& s = stack.back();
            if (c == QLatin1Char('\\')) {
                // control returns the index of the last character it consumed, and the loop's ++i
                // moves past it.
                i = control(i, s);
                continue;
            }
            // Raw line breaks are only source formatting in RTF; paragraphs come from \par and
            // similar words.
            if (c == QLatin1Char('\r') || c == QLatin1Char('\n'))
                continue;
            if (pendingSkip_ > 0) {
                --pendingSkip_;
                continue;
            }
            text(s, c);
        }
        // A document ends with \par: no empty paragraph after it.
        while (paragraphs_.size() > 1 && paragraphs_.back().runs.empty())
            paragraphs_.pop_back();
        // At least one paragraph always remains, even for a document without text.
        return std::move(paragraphs_);
    }

private:
    enum class Table { None, Fonts, Colors };
    struct State {
        bool skip = false;
        int ucSkip = 1;
        int style = 0;
        double pixelSize = 0;
        Table table = Table::None;
        int font = -1;
        int color = 0;
    };

    // Each kind of unsupported content is recorded only once.
    void note(const QString& what) {
        if (skipped_ && !skipped_->contains(what))
            *skipped_ << what;
    }

    // In the font table, characters gather a name until ';', which stores it under the number set
    // by the last \f. In the colour table, only ';' matters: it closes an entry, and an entry with
    // no red, green or blue becomes an invalid colour.
    void text(const State& s, QChar c) {
        if (s.skip)
            return;
        if (s.table == Table::Fonts) {
            // "{\f1\fswiss Arial;}": the name up to the semicolon.
            if (c == QLatin1Char(';'))
                fonts_[tableFont_] = fontName_.trimmed();
            else
                fontName_ += c;
            return;
        }
        if (s.table == Table::Colors) {
            if (c == QLatin1Char(';')) {
                colors_.push_back(colorSet_ ? QColor(red_, green_, blue_) : QColor());
                colorSet_ = false;
                red_ = green_ = blue_ = 0;
            }
            return;
        }
        RichParagraph& p = paragraphs_.back();
        // The alignment is refreshed with every character, so the last alignment in effect for the
        // paragraph wins.
        p.align = align_;
        const QString family = fonts_.value(s.font);
        // Colour indexes outside the table give an invalid colour, which means the object's own
        // colour.
        const QColor color =
            s.color > 0 && s.color < int(colors_.size()) ? colors_[size_t(s.color)] : QColor();
        // A run is extended while all of its formatting matches. Otherwise a new run starts; for
        // example "ab" in bold followed by plain "c" gives two runs.
        if (p.runs.empty() || p.runs.back().style != s.style || p.runs.back().pixelSize != s.pixelSize ||
            p.runs.back().family != family || p.runs.back().color != color)
            p.runs.push_back(RichRun{QString(), s.style, s.pixelSize, family, color});
        p.runs.back().text += c;
    }

    // Breaks inside skipped destinations, such as headers, do not split the body text.
    void endParagraph(const State& s) {
        if (s.skip)
            return;
        paragraphs_.back().align = align_;
        paragraphs_.emplace_back();
    }

    // Reads the control word or symbol at `i` (a backslash); returns the index of its last character.
    qsizetype control(qsizetype i, State& s) {
        const qsizetype n = rtf_.size();
        // A backslash at the very end stops the reading.
        if (i + 1 >= n)
            return n;
        const QChar d = rtf_[i + 1];
        // These escaped characters are literal text.
        if (d == QLatin1Char('\\') || d == QLatin1Char('{') || d == QLatin1Char('}')) {
            text(s, d);
            return i + 1;
        }
        if (d == QLatin1Char('\'')) {
            if (i + 3 >= n)
                return n;
            bool ok = false;
            const int byte = rtf_.mid(i + 2, 2).toInt(&ok, 16);
            if (pendingSkip_ > 0)
                --pendingSkip_;
            else if (ok)
                text(s, decodeSingleByte(static_cast<char>(byte), codePage_));
            return i + 3;
        }
        // \* marks an ignorable destination, and the flag holds until the group closes.
        if (d == QLatin1Char('*')) {
            s.skip = true;
            return i + 1;
        }
        if (d == QLatin1Char('\r') || d == QLatin1Char('\n')) {
            endParagraph(s); // a backslash before a line break is \par
            return i + 1;
        }
        // Control symbols are any non-ASCII-letter character after the backslash; a non-breaking
        // space prints as a space and a non-breaking hyphen as '-'.
        if (!(d.unicode() < 128 && d.isLetter())) {
            if (d == QLatin1Char('~'))
                text(s, QLatin1Char(' '));
            else if (d == QLatin1Char('_'))
                text(s, QLatin1Char('-'));
            else if (d == QLatin1Char('|') || d == QLatin1Char('-') || d == QLatin1Char(':'))
                ; // formula character, optional hyphen, index entry
            else
                text(s, d);
            return i + 1;
        }
        // The word is at most kMaxControlWord letters. An optional minus and up to ten digits form
        // its parameter, and one space after it is the delimiter and is consumed. Example: in
        // "\fs24 Hi" the word is "fs", the parameter is 24, and the next character read is 'H'.
        qsizetype j = i + 1;
        while (j < n && j - i <= kMaxControlWord && rtf_[j].unicode() < 128 && rtf_[j].isLetter())
            ++j;
        const QString word = rtf_.mid(i + 1, j - i - 1);
        qsizetype k = j;
        if (k < n && rtf_[k] == QLatin1Char('-'))
            ++k;
        const qsizetype digits = k;
        while (k < n && rtf_[k].isDigit() && k - digits < 10)
            ++k;
        const bool hasParam = k > digits;
        const int param = hasParam ? rtf_.mid(j, k - j).toInt() : 0;
        if (k < n && rtf_[k] == QLatin1Char(' '))
            ++k;
        apply(word, hasParam, param, s);
        // k points past the control word, so k - 1 is its last character.
        return k - 1;
    }

    void apply(const QString& word, bool hasParam, int param, State& s) {
        // The table mode is kept on the group's state and so ends with the group; a new colour
        // table replaces any earlier colours.
        if (word == QLatin1String("fonttbl")) {
            s.table = Table::Fonts;
            return;
        }
        if (word == QLatin1String("colortbl")) {
            s.table = Table::Colors;
            colors_.clear();
            return;
        }
        // These calls only record unsupported content. Pictures and objects are also skipped
        // below, while table rows keep their text.
        if (word == QLatin1String("pict") || word == QLatin1String("shppict") || word == QLatin1String("shp"))
            note(QStringLiteral("pictures"));
        else if (word == QLatin1String("object"))
            note(QStringLiteral("embedded objects"));
        else if (word == QLatin1String("trowd"))
            note(QStringLiteral("table borders and cell widths (the cells print as tab-separated columns)"));
        // Destinations whose text is not body text; skip lasts until the group's closing brace.
        static const char* const skipDestinations[] = {"stylesheet",
                                                       "info",
                                                       "pict",
                                                       "header",
                                                       "footer",
                                                       "headerl",
                                                       "headerr",
                                                       "headerf",
                                                       "footerl",
                                                       "footerr",
                                                       "footerf",
                                                       "object",
                                                       "themedata",
                                                       "latentstyles",
                                                       "listtable",
                                                       "listoverridetable",
                                                       "rsidtbl",
                                                       "generator",
                                                       "xmlnstbl",
                                                       "datastore",
                                                       "colorschememapping",
                                                       "fldinst",
                                                       "bkmkstart",
                                                       "bkmkend",
                                                       "filetbl"};
        for (const char* dest : skipDestinations) {
            if (word == QLatin1String(dest)) {
                s.skip = true;
                return;
            }
        }
        // Toggle words switch on without a parameter or with a non-zero one, so \b turns bold on
        // and \b0 turns it off.
        const bool on = !hasParam || param != 0;
        auto setStyle = [&](int bit, bool set) { s.style = set ? (s.style | bit) : (s.style & ~bit); };
        // Inside the font table, \fN starts a new entry instead of selecting a font.
        if (s.table == Table::Fonts && word == QLatin1String("f") && hasParam) {
            tableFont_ = param;
            fontName_.clear();
        } else if (s.table == Table::Colors &&
                   (word == QLatin1String("red") || word == QLatin1String("green") ||
                    word == QLatin1String("blue"))) {
            // Any component marks the entry as set, and each component is clamped to 0..255.
            colorSet_ = true;
            (word == QLatin1String("red")     ? red_
             : word == QLatin1String("green") ? green_
                                              : blue_) = std::clamp(param, 0, 255);
        } else if (word == QLatin1String("f") && hasParam)
            s.font = param;
        else if (word == QLatin1String("cf") && hasParam)
            s.color = param;
        else if (word == QLatin1String("ansicpg") && hasParam)
            codePage_ = param;
        else if (word == QLatin1String("fcharset") && param == 204)
            codePage_ = 1251;
        else if (word == QLatin1String("uc") && hasParam)
            s.ucSkip = std::clamp(param, 0, 8);
        else if (word == QLatin1String("u") && hasParam) {
            const int cp = param < 0 ? param + 65536 : param;
            if (cp > 0 && cp < 65536)
                text(s, QChar(static_cast<char16_t>(cp)));
            pendingSkip_ = s.ucSkip;
        } else if (word == QLatin1String("par") || word == QLatin1String("line") ||
                   word == QLatin1String("sect") || word == QLatin1String("page"))
            endParagraph(s);
        else if (word == QLatin1String("row")) {
            // The last cell of a row ends with \cell too: no empty cell after it.
            if (!s.skip) {
                // The trailing tab is removed before the paragraph ends, so cellsOf sees no empty
                // last cell.
                auto& runs = paragraphs_.back().runs;
                if (!runs.empty() && runs.back().text.endsWith(QLatin1Char('\t')))
                    runs.back().text.chop(1);
            }
            endParagraph(s);
        } else if (word == QLatin1String("tab") || word == QLatin1String("cell"))
            text(s, QLatin1Char('\t'));
        else if (word == QLatin1String("b"))
            setStyle(Font::Bold, on);
        else if (word == QLatin1String("i"))
            setStyle(Font::Italic, on);
        else if (word == QLatin1String("ul"))
            setStyle(Font::Underline, on);
        else if (word == QLatin1String("ulnone"))
            setStyle(Font::Underline, false);
        else if (word == QLatin1String("strike"))
            setStyle(Font::StrikeOut, on);
        else if (word == QLatin1String("plain")) {
            // \plain resets style, size and colour but keeps the selected font.
            s.style = 0;
            s.pixelSize = 0;
            s.color = 0;
        } else if (word == QLatin1String("fs") && hasParam && param > 0)
            s.pixelSize = std::min(param, 400) * (96.0 / 72.0) / 2; // half-points
        else if (word == QLatin1String("pard") || word == QLatin1String("ql") || word == QLatin1String("qj"))
            align_ = HAlign::Left;
        else if (word == QLatin1String("qc"))
            align_ = HAlign::Center;
        else if (word == QLatin1String("qr"))
            align_ = HAlign::Right;
        else if (word == QLatin1String("emdash"))
            text(s, QChar(0x2014));
        else if (word == QLatin1String("endash"))
            text(s, QChar(0x2013));
        else if (word == QLatin1String("bullet"))
            text(s, QChar(0x2022));
        else if (word == QLatin1String("lquote"))
            text(s, QChar(0x2018));
        else if (word == QLatin1String("rquote"))
            text(s, QChar(0x2019));
        else if (word == QLatin1String("ldblquote"))
            text(s, QChar(0x201C));
        else if (word == QLatin1String("rdblquote"))
            text(s, QChar(0x201D));
    }

    const QString& rtf_;
    QStringList* skipped_;
    std::vector<RichParagraph> paragraphs_;
    // Font numbers map to family names; an unknown number gives an empty family, which keeps the
    // base font.
    QHash<int, QString> fonts_;
    int tableFont_ = 0;
    QString fontName_;
    // Indexed by \cf; entry 0 is never used, since colour 0 means the default.
    std::vector<QColor> colors_;
    bool colorSet_ = false;
    int red_ = 0, green_ = 0, blue_ = 0;
    // Code page used for \' bytes until \ansicpg or \fcharset changes it.
    int codePage_ = 1252;
    int pendingSkip_ = 0;
    HAlign align_ = HAlign::Left;
};

// A run of text in its resolved font.
struct Piece {
    QString text;
    TextFont font;
    QColor color; // invalid: the object's colour
};

// Run styles are added onto the base style, so a bold base stays bold. Size and family replace the
// base values only when the run sets them.
TextFont fontOf(const RichRun& run, const TextFont& base) {
    TextFont f = base;
    f.style = base.style | run.style;
    if (run.pixelSize > 0)
        f.pixelSize = run.pixelSize;
    if (!run.family.isEmpty())
        f.family = run.family;
    return f;
}

// The cells of a paragraph: its runs cut at tabs.
std::vector<std::vector<Piece>> cellsOf(const RichParagraph& p, const TextFont& base) {
    // There is always at least one cell, and each tab starts a new one, so empty cells stay as
    // empty vectors. Example: runs "a\tb" and then "c" give the cells [a] and [b, c].
    std::vector<std::vector<Piece>> cells(1);
    for (const RichRun& run : p.runs) {
        const TextFont f = fontOf(run, base);
        const QStringList parts = run.text.split(QLatin1Char('\t'));
        for (qsizetype i = 0; i < parts.size(); ++i) {
            if (i > 0)
                cells.emplace_back();
            if (!parts[i].isEmpty())
                cells.back().push_back({parts[i], f, run.color});
        }
    }
    return cells;
}

// Places the lines of a paragraph (or of its cells) and adds them to the prepared texts.
class LinePlacer {
public:
    // The measurer and output vector are referenced, not copied. merge_ holds an index into `out`,
    // so items appended between put calls must not be removed.
    LinePlacer(TextMeasurer& m, const TextFont& base, const QColor& color, std::vector<TextItem>& out)
        : m_(m), base_(base), color_(color), out_(out) {}

    // Unwrapped width: the sum of the pieces' measured widths.
    double width(const std::vector<Piece>& cell) {
        double w = 0;
        for (const Piece& p : cell)
            w += m_.textWidth(p.text, p.font);
        return w;
    }

    // One segment of a line: text in one font at an x offset.
    struct Segment {
        double x;
        QString text;
        TextFont font;
        QColor color;
    };
    using Line = std::vector<Segment>;

    // Breaks `cell` into lines of at most `room` (unbroken when room <= 0), starting at `x`.
    std::vector<Line> wrap(const std::vector<Piece>& cell, double x, double room) {
        // Words are split at single spaces, and every word except the first of a piece carries its
        // leading space. Segment x offsets are `x` plus the width already used on the line.
        std::vector<Line> lines(1);
        double used = 0;
        QColor color;
        auto append = [&](const QString& t, const TextFont& f, double w) {
            Line& line = lines.back();
            // Text with the same font and colour extends the last segment instead of adding one.
            if (!line.empty() && line.back().font == f && line.back().color == color)
                line.back().text += t;
            else
                line.push_back({x + used, t, f, color});
            used += w;
        };
        for (const Piece& piece : cell) {
            color = piece.color;
            const QStringList words = piece.text.split(QLatin1Char(' '));
            for (qsizetype i = 0; i < words.size(); ++i) {
                const QString space = i > 0 ? QStringLiteral(" ") : QString();
                const QString& word = words[i];
                const double spaceWidth = space.isEmpty() ? 0 : m_.textWidth(space, piece.font);
                const double w = m_.textWidth(word, piece.font);
                // A room of zero or less never wraps. The first word on a line is kept there
                // whenever it fits on its own.
                if (room <= 0 || used + spaceWidth + w <= room || (used == 0 && w <= room)) {
                    append(space + word, piece.font, spaceWidth + w);
                    continue;
                }
                // A new line starts only when the current one already holds text, so no empty line
                // comes before a broken word.
                if (used > 0) {
                    lines.emplace_back();
                    used = 0;
                }
                // A word wider than the room is broken like memo text.
                const QStringList parts = m_.breakLines(word, piece.font, room, true);
                for (qsizetype k = 0; k < parts.size(); ++k) {
                    if (k > 0) {
                        lines.emplace_back();
                        used = 0;
                    }
                    append(parts[k], piece.font, m_.textWidth(parts[k], piece.font));
                }
            }
        }
        return lines;
    }

    // Puts one line at `y` into the output; returns its height.
    double put(const Line& line, double y, double shift) {
        // Line height and baseline come from the tallest font on the line, the base font included.
        // Each segment is then lowered so all of them share one baseline.
        double ascent = m_.metrics(base_).ascent();
        double height = m_.lineHeight(base_, 2);
        std::vector<const Segment*> inked;
        for (const Segment& s : line) {
            ascent = std::max(ascent, m_.metrics(s.font).ascent());
            height = std::max(height, m_.lineHeight(s.font, 2));
            if (!s.text.trimmed().isEmpty())
                inked.push_back(&s);
        }
        // A whitespace-only line still takes its height, and it is counted as a blank line if a
        // merge is pending.
        if (inked.empty()) {
            if (merge_ >= 0)
                ++blankLines_;
            return height;
        }
        // Plain lines one under another in one font stay one text of several lines, as in memos.
        if (inked.size() == 1 && inked.front()->x + shift == 0 && merge_ >= 0) {
            TextItem& prev = out_[size_t(merge_)];
            const Segment& s = *inked.front();
            if (prev.font == s.font && prev.color == (s.color.isValid() ? s.color : color_) &&
                prev.lineHeight == height &&
                std::fabs(prev.rect.bottom() + blankLines_ * height - y) < 0.01) {
                for (; blankLines_ > 0; --blankLines_)
                    prev.lines << QString();
                prev.lines << s.text;
                prev.rect.setHeight(prev.lines.size() * height);
                prev.rect.setWidth(std::max(prev.rect.width(), m_.textWidth(s.text, s.font) + 1));
                return height;
            }
        }
        // Any other line ends the merge chain and resets the blank-line count.
        merge_ = -1;
        blankLines_ = 0;
        for (const Segment* s : inked) {
            TextItem t;
            t.font = s->font;
            t.color = s->color.isValid() ? s->color : color_;
            t.gapX = 0;
            t.gapY = 0;
            t.clip = false;
            t.lineHeight = m_.lineHeight(s->font, 2);
            t.lines = QStringList{s->text};
            const double top = y + ascent - m_.metrics(s->font).ascent();
            // The width is the text width plus one unit, and the height is the segment's own line
            // height.
            t.rect = QRectF(s->x + shift, top, m_.textWidth(s->text, s->font) + 1, t.lineHeight);
            out_.push_back(std::move(t));
        }
        // Only a lone left-edge segment whose line height equals the line's can be joined later.
        if (inked.size() == 1 && inked.front()->x + shift == 0 && out_.back().lineHeight == height)
            merge_ = qsizetype(out_.size()) - 1;
        return height;
    }

    // The right edge includes each segment's x offset, so it is the line's extent from the left of
    // the text.
    double right(const Line& line) {
        double r = 0;
        for (const Segment& s : line)
            r = std::max(r, s.x + m_.textWidth(s.text, s.font));
        return r;
    }

private:
    TextMeasurer& m_;
    TextFont base_;
    QColor color_;
    std::vector<TextItem>& out_;
    qsizetype merge_ = -1; // the text the next plain line may join
    int blankLines_ = 0;   // empty lines since that text
};

} // namespace

// CRLF and lone CR become LF, and each line becomes one paragraph whose single run holds only
// text. Empty lines give paragraphs without runs, and empty content gives no paragraphs.
std::vector<RichParagraph> parseRichText(const QString& content, QStringList* skipped) {
    if (isRtf(content))
        return RtfReader(content, skipped).read();
    std::vector<RichParagraph> out;
    QString norm = content;
    norm.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (norm.isEmpty())
        return out;
    for (const QString& line : norm.split(QLatin1Char('\n'))) {
        RichParagraph p;
        if (!line.isEmpty())
            p.runs.emplace_back().text = line;
        out.push_back(std::move(p));
    }
    return out;
}

// While an '[' remains unclosed, later runs' text is appended to the last kept run and takes its
// formatting. Example: "[Sum(", a bold "X" and ")]" become one run "[Sum(X)]". The depth starts at
// zero for each paragraph, and an unmatched ']' is ignored.
void joinSplitExpressions(std::vector<RichParagraph>& paragraphs) {
    for (RichParagraph& p : paragraphs) {
        std::vector<RichRun> joined;
        int depth = 0; // brackets open at the end of the last joined run
        for (RichRun& run : p.runs) {
            // The text is copied first because the run may be moved into `joined` before its
            // brackets are counted.
            const QString text = run.text;
            if (depth > 0 && !joined.empty())
                joined.back().text += text;
            else
                joined.push_back(std::move(run));
            for (QChar c : text) {
                if (c == QLatin1Char('['))
                    ++depth;
                else if (c == QLatin1Char(']') && depth > 0)
                    --depth;
            }
        }
        p.runs = std::move(joined);
    }
}

// Formatting is dropped, and paragraphs are joined with '\n'.
QString richPlainText(const std::vector<RichParagraph>& paragraphs) {
    QStringList lines;
    for (const RichParagraph& p : paragraphs) {
        QString line;
        for (const RichRun& r : p.runs)
            line += r.text;
        lines << line;
    }
    return lines.join(QLatin1Char('\n'));
}

double layoutRichText(const std::vector<RichParagraph>& paragraphs, const TextFont& base, const QColor& color,
                      double width, TextMeasurer& measurer, std::vector<TextItem>& out) {
    LinePlacer placer(measurer, base, color, out);
    // The column gap is at least 10 units, or three spaces of the base font if that is wider.
    const double gap = std::max(10.0, 3 * measurer.textWidth(QStringLiteral(" "), base));
    double y = 0;
    size_t i = 0;
    while (i < paragraphs.size()) {
        // Consecutive lines with tabs form one table.
        std::vector<std::vector<std::vector<Piece>>> block;
        size_t end = i;
        while (end < paragraphs.size()) {
            auto cells = cellsOf(paragraphs[end], base);
            if (cells.size() < 2)
                break;
            block.push_back(std::move(cells));
            ++end;
        }
        // A paragraph without tabs wraps to the full width and is shifted right by all or half of
        // each line's free space.
        if (block.empty()) {
            const RichParagraph& p = paragraphs[i];
            const auto cells = cellsOf(p, base);
            for (const auto& line : placer.wrap(cells.front(), 0, width)) {
                double shift = 0;
                if (p.align != HAlign::Left) {
                    const double free = std::max(0.0, width - placer.right(line));
                    shift = p.align == HAlign::Center ? free / 2 : free;
                }
                y += placer.put(line, y, shift);
            }
            ++i;
            continue;
        }
        // Each column is as wide as its widest cell that another cell follows.
        std::vector<double> columnWidth;
        for (const auto& cells : block)
            for (size_t c = 0; c + 1 < cells.size(); ++c) {
                if (columnWidth.size() <= c)
                    columnWidth.resize(c + 1, 0);
                columnWidth[c] = std::max(columnWidth[c], placer.width(cells[c]));
            }
        std::vector<double> columnX{0};
        for (double w : columnWidth)
            columnX.push_back(columnX.back() + w + gap);
        // The block is laid out as a table only when the last column starts within three quarters
        // of the width, or when there is no width.
        const bool asTable = width <= 0 || columnX.back() <= width * 0.75;
        for (const auto& cells : block) {
            LinePlacer::Line first;
            std::vector<LinePlacer::Line> more;
            double x = 0;
            for (size_t c = 0; c < cells.size(); ++c) {
                if (c > 0) {
                    if (asTable) {
                        x = columnX[c];
                    } else {
                        // The next stop at least a blank after the text before it.
                        const double minimum = x + measurer.textWidth(QStringLiteral(" "), base);
                        // Otherwise text moves to the next default tab stop at least one space
                        // beyond the text before it.
                        x = std::ceil(minimum / kDefaultTabStop) * kDefaultTabStop;
                    }
                }
                const bool last = c + 1 == cells.size();
                // Only the last cell wraps, and it gets at least a quarter of the width even when
                // x is far right. Earlier cells get room 0 and stay on one line.
                const double room = last && width > 0 ? std::max(width - x, width * 0.25) : 0;
                auto lines = placer.wrap(cells[c], x, room);
                // The first lines of all cells share one output line. x moves past each cell's
                // text so the next cell cannot overlap it.
                first.insert(first.end(), lines.front().begin(), lines.front().end());
                x = std::max(x, placer.right(lines.front()));
                if (last)
                    more.assign(lines.begin() + 1, lines.end());
            }
            // Lines in a block are never aligned: paragraph alignment applies only to text without
            // tabs.
            y += placer.put(first, y, 0);
            for (const auto& line : more)
                y += placer.put(line, y, 0);
        }
        i = end;
    }
    // The total height of all placed lines, blank lines included.
    return y;
}

} // namespace tarvex::engine
