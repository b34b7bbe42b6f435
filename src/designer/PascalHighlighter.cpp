/*
 * Colours a Pascal-style script one line at a time. highlightBlock scans each block from left to
 * right. A brace or paren-star comment still open at the line's end is stored as the block state,
 * so the next line starts inside it. kindAt reads the formats back by their foreground colour, so
 * it relies on the colours the constructor sets.
 */
#include "PascalHighlighter.h"

#include <QTextDocument>

namespace tarvex::designer {

namespace {

// Block states: which multi-line comment is still open at the end of a line.
enum State { Normal = 0, InBrace = 1, InParenStar = 2 };

// A case-insensitive linear scan of the 40 words, so BEGIN and Begin also count as keywords.
bool isKeyword(const QString& word) {
    static const char* const words[] = {
        "and",       "array",   "begin", "case",     "const",  "div",  "do",  "downto", "else",  "end",
        "except",    "finally", "for",   "function", "if",     "in",   "mod", "not",    "of",    "or",
        "procedure", "program", "raise", "record",   "repeat", "shl",  "shr", "then",   "to",    "try",
        "type",      "until",   "uses",  "var",      "while",  "with", "xor", "true",   "false", "nil"};
    for (const char* w : words)
        if (word.compare(QLatin1String(w), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

PascalHighlighter::PascalHighlighter(QTextDocument* document) : QSyntaxHighlighter(document) {
    // kindAt matches these exact colours; changing one here without changing it there makes that
    // kind read back as Plain.
    keyword_.setForeground(QColor(0, 0, 160));
    keyword_.setFontWeight(QFont::Bold);
    string_.setForeground(QColor(160, 20, 120));
    number_.setForeground(QColor(0, 120, 120));
    comment_.setForeground(QColor(0, 128, 0));
    comment_.setFontItalic(true);
    reference_.setForeground(QColor(170, 90, 0));
}

void PascalHighlighter::highlightBlock(const QString& text) {
    const int n = int(text.size());
    int i = 0;
    // The first line, or a line never highlighted, has state -1, which is taken as Normal.
    int state = previousBlockState() < 0 ? Normal : previousBlockState();
    // Colours from `from` up to and including `end`, or to the line's end when `end` is absent,
    // moves i past that point and reports whether the comment closed.
    auto closeComment = [&](int from, const QString& end) {
        const int close = int(text.indexOf(end, from));
        const int stop = close < 0 ? n : close + int(end.size());
        setFormat(from, stop - from, comment_);
        i = stop;
        return close >= 0;
    };
    // Handles a comment carried over from the line before. If it closes here, the rest of the line
    // is scanned normally; if not, the whole line is comment and the state carries on.
    if (state == InBrace && closeComment(0, QStringLiteral("}")))
        state = Normal;
    else if (state == InParenStar && closeComment(0, QStringLiteral("*)")))
        state = Normal;
    while (state == Normal && i < n) {
        const QChar c = text[i];
        // A line comment stops the scan and never changes the state.
        if (c == QLatin1Char('/') && i + 1 < n && text[i + 1] == QLatin1Char('/')) {
            setFormat(i, n - i, comment_);
            break;
        }
        if (c == QLatin1Char('{')) {
            if (!closeComment(i, QStringLiteral("}")))
                state = InBrace;
            continue;
        }
        if (c == QLatin1Char('(') && i + 1 < n && text[i + 1] == QLatin1Char('*')) {
            if (!closeComment(i, QStringLiteral("*)")))
                state = InParenStar;
            continue;
        }
        // An unclosed string runs to the line's end. A doubled quote, as in 'it''s', ends one
        // string and starts the next at once, so the whole literal still gets the string colour.
        if (c == QLatin1Char('\'')) {
            int j = i + 1;
            while (j < n && text[j] != QLatin1Char('\''))
                ++j;
            setFormat(i, std::min(n, j + 1) - i, string_);
            i = j + 1;
            continue;
        }
        if (c == QLatin1Char('<')) {
            // <Variable> or <DataSet."Field">: only when it closes on the line with a name inside.
            const int close = int(text.indexOf(QLatin1Char('>'), i + 1));
            // Needs a letter or underscore right after '<' and no space before the next '>'.
            // "<Total>" is coloured as 7 characters, while in "a < b" the '<' is not a reference
            // and falls through as plain.
            if (close > i + 1 && (text[i + 1].isLetter() || text[i + 1] == QLatin1Char('_')) &&
                !text.mid(i + 1, close - i - 1).contains(QLatin1Char(' '))) {
                setFormat(i, close - i + 1, reference_);
                i = close + 1;
                continue;
            }
        }
        // A number starts with a digit, a $ followed by a letter or digit, or a # followed by a
        // digit. The run then takes letters, digits and dots, so "$FF", "#13" and "1.5e3" are each
        // coloured whole.
        if (c.isDigit() || (c == QLatin1Char('$') && i + 1 < n && text[i + 1].isLetterOrNumber()) ||
            (c == QLatin1Char('#') && i + 1 < n && text[i + 1].isDigit())) {
            int j = i + 1;
            while (j < n && (text[j].isLetterOrNumber() || text[j] == QLatin1Char('.')))
                ++j;
            setFormat(i, j - i, number_);
            i = j;
            continue;
        }
        if (c.isLetter() || c == QLatin1Char('_')) {
            int j = i + 1;
            while (j < n && (text[j].isLetterOrNumber() || text[j] == QLatin1Char('_')))
                ++j;
            // Only keywords get a format; other identifiers stay plain. The whole word is skipped,
            // so a keyword inside a longer name is never matched.
            if (isKeyword(text.mid(i, j - i)))
                setFormat(i, j - i, keyword_);
            i = j;
            continue;
        }
        ++i;
    }
    // When this differs from the state stored before, QSyntaxHighlighter also re-highlights the
    // next block.
    setCurrentBlockState(state);
}

PascalHighlighter::Kind PascalHighlighter::kindAt(const QTextBlock& block, int position) {
    // The formats that setFormat applied are kept in the block's layout; a position outside every
    // range, or in a range of another colour, gives Plain.
    for (const QTextLayout::FormatRange& r : block.layout()->formats()) {
        if (position < r.start || position >= r.start + r.length)
            continue;
        const QColor c = r.format.foreground().color();
        if (c == QColor(0, 0, 160))
            return Kind::Keyword;
        if (c == QColor(160, 20, 120))
            return Kind::String;
        if (c == QColor(0, 120, 120))
            return Kind::Number;
        if (c == QColor(0, 128, 0))
            return Kind::Comment;
        if (c == QColor(170, 90, 0))
            return Kind::Reference;
    }
    return Kind::Plain;
}

} // namespace tarvex::designer
