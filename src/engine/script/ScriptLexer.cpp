/*
 * Turns script text into tokens one at a time. next() calls read(), which skips blanks and the
 * three comment forms, then picks a name, number(), string(), a symbol or an Error token from the
 * first character. The lexer's state is the read position, the line and the current token's start,
 * and state()/restore() let a parser back up over it. After a '<' token, readAngleReference() lets
 * the parser take a bracketed reference instead. Errors come back as tokens rather than being
 * thrown.
 */
#include "ScriptLexer.h"

#include <algorithm>

namespace tarvex::engine {

namespace {

bool identStart(QChar c) {
    return c.isLetter() || c == QLatin1Char('_');
}
bool identChar(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}
// Limited to ASCII so that no other Unicode digit enters a '$' number or a '#$' code, and
// std::isxdigit only sees values in unsigned-char range.
bool isAsciiHex(QChar c) {
    return c.unicode() < 128 && std::isxdigit(c.unicode());
}

ScriptToken errorToken(const QString& message, int line) {
    ScriptToken t;
    t.kind = ScriptToken::Kind::Error;
    t.text = message;
    t.line = line;
    return t;
}

} // namespace

// Advances past blanks and comments, counting every newline into line_. It returns false only for
// a block comment that reaches the end of the text, with the error on the line where the comment
// opened. A '//' comment stops before its newline, so the loop's next turn counts that newline.
// Block comments do not nest: '{' ends at the first '}', '(*' ends at the first '*)', and neither
// form is closed by the other's closer.
bool ScriptLexer::skipSpaceAndComments(ScriptToken& error) {
    const qsizetype n = s_.size();
    while (pos_ < n) {
        const QChar c = s_[pos_];
        if (c == QLatin1Char('\n')) {
            ++line_;
            ++pos_;
        } else if (c.isSpace()) {
            ++pos_;
        } else if (c == QLatin1Char('/') && pos_ + 1 < n && s_[pos_ + 1] == QLatin1Char('/')) {
            while (pos_ < n && s_[pos_] != QLatin1Char('\n'))
                ++pos_;
        } else if (c == QLatin1Char('{') ||
                   (c == QLatin1Char('(') && pos_ + 1 < n && s_[pos_ + 1] == QLatin1Char('*'))) {
            const bool brace = c == QLatin1Char('{');
            const int startLine = line_;
            // This value stays in tokenStart_ only when the comment never closes, so next()
            // reports the column of its opening; read() resets it otherwise.
            tokenStart_ = pos_;
            pos_ += brace ? 1 : 2;
            for (;;) {
                if (pos_ >= n) {
                    error = errorToken(QStringLiteral("comment not closed"), startLine);
                    return false;
                }
                const QChar d = s_[pos_];
                if (d == QLatin1Char('\n'))
                    ++line_;
                if (brace && d == QLatin1Char('}')) {
                    ++pos_;
                    break;
                }
                if (!brace && d == QLatin1Char('*') && pos_ + 1 < n && s_[pos_ + 1] == QLatin1Char(')')) {
                    pos_ += 2;
                    break;
                }
                ++pos_;
            }
        } else {
            return true;
        }
    }
    return true;
}

ScriptToken ScriptLexer::next() {
    tokenStart_ = pos_;
    ScriptToken t = read();
    t.end = pos_;
    // Columns count characters from 1 on the token's own line; an error that ends the line (a
    // string or comment not closed) points at where it began.
    const qsizetype at = std::min(tokenStart_, s_.size());
    // lastIndexOf gives -1 when no newline comes before, so lineStart becomes 0. Example: in "ab\n
    // x" the x at index 5 has its line start at 3, giving column 3.
    const qsizetype lineStart = at > 0 ? s_.lastIndexOf(QLatin1Char('\n'), at - 1) + 1 : 0;
    t.column = int(at - lineStart) + 1;
    return t;
}

// Two-character operators are tried before single ones, so ':=' is not read as ':' then '='. An
// unknown character is consumed before its error is returned, so later calls to next() move on
// past it.
ScriptToken ScriptLexer::read() {
    ScriptToken error;
    if (!skipSpaceAndComments(error))
        return error;
    tokenStart_ = pos_;
    ScriptToken t;
    t.line = line_;
    t.start = pos_;
    if (pos_ >= s_.size())
        return t;
    const QChar c = s_[pos_];
    if (identStart(c)) {
        const qsizetype start = pos_;
        while (pos_ < s_.size() && identChar(s_[pos_]))
            ++pos_;
        t.kind = ScriptToken::Kind::Name;
        t.text = s_.mid(start, pos_ - start);
        return t;
    }
    // A '$' starts a number only when a hex digit follows, and a '#' starts a string only when a
    // digit or '$' follows. Otherwise both fall through to the unexpected-character error.
    if (c.isDigit() || (c == QLatin1Char('$') && pos_ + 1 < s_.size() && isAsciiHex(s_[pos_ + 1])))
        return number();
    if (c == QLatin1Char('\'') || (c == QLatin1Char('#') && pos_ + 1 < s_.size() &&
                                   (s_[pos_ + 1].isDigit() || s_[pos_ + 1] == QLatin1Char('$'))))
        return string();
    static const char* const twoChar[] = {":=", "<>", "<=", ">=", ".."};
    for (const char* op : twoChar) {
        if (pos_ + 1 < s_.size() && s_[pos_] == QLatin1Char(op[0]) && s_[pos_ + 1] == QLatin1Char(op[1])) {
            pos_ += 2;
            t.kind = ScriptToken::Kind::Symbol;
            t.text = QLatin1String(op);
            return t;
        }
    }
    if (QStringLiteral("+-*/=<>()[],;:.^@").contains(c)) {
        ++pos_;
        t.kind = ScriptToken::Kind::Symbol;
        t.text = QString(c);
        return t;
    }
    ++pos_;
    return errorToken(QStringLiteral("unexpected character '%1'").arg(c), line_);
}

ScriptToken ScriptLexer::number() {
    ScriptToken t;
    t.line = line_;
    const qsizetype start = pos_;
    if (s_[pos_] == QLatin1Char('$')) {
        ++pos_;
        const qsizetype digits = pos_;
        while (pos_ < s_.size() && isAsciiHex(s_[pos_]))
            ++pos_;
        bool ok = false;
        t.integer = s_.mid(digits, pos_ - digits).toLongLong(&ok, 16);
        if (!ok)
            return errorToken(QStringLiteral("bad hexadecimal number"), line_);
        t.kind = ScriptToken::Kind::Integer;
        return t;
    }
    while (pos_ < s_.size() && s_[pos_].isDigit())
        ++pos_;
    bool real = false;
    // "1..5" is a range, not a real number.
    if (pos_ + 1 < s_.size() && s_[pos_] == QLatin1Char('.') && s_[pos_ + 1].isDigit()) {
        real = true;
        ++pos_;
        while (pos_ < s_.size() && s_[pos_].isDigit())
            ++pos_;
    }
    if (pos_ < s_.size() && (s_[pos_] == QLatin1Char('e') || s_[pos_] == QLatin1Char('E'))) {
        qsizetype p = pos_ + 1;
        if (p < s_.size() && (s_[p] == QLatin1Char('+') || s_[p] == QLatin1Char('-')))
            ++p;
        if (p < s_.size() && s_[p].isDigit()) {
            real = true;
            pos_ = p;
            while (pos_ < s_.size() && s_[pos_].isDigit())
                ++pos_;
        }
    }
    const QString text = s_.mid(start, pos_ - start);
    bool ok = false;
    if (!real) {
        t.integer = text.toLongLong(&ok);
        if (ok) {
            t.kind = ScriptToken::Kind::Integer;
            return t;
        }
    }
    t.real = text.toDouble(&ok);
    if (!ok)
        return errorToken(QStringLiteral("bad number %1").arg(text), line_);
    t.kind = ScriptToken::Kind::Real;
    return t;
}

// Glues adjacent pieces that have no space between them, so 'it''s'#65 is one token. An unclosed
// piece is reported on the line where the string began, and next() points its column at the
// string's start.
ScriptToken ScriptLexer::string() {
    ScriptToken t;
    t.line = line_;
    t.kind = ScriptToken::Kind::String;
    for (;;) {
        if (pos_ < s_.size() && s_[pos_] == QLatin1Char('\'')) {
            ++pos_;
            for (;;) {
                if (pos_ >= s_.size() || s_[pos_] == QLatin1Char('\n'))
                    return errorToken(QStringLiteral("string not closed"), t.line);
                const QChar c = s_[pos_++];
                if (c == QLatin1Char('\'')) {
                    if (pos_ < s_.size() && s_[pos_] == QLatin1Char('\'')) {
                        t.text += c;
                        ++pos_;
                        continue;
                    }
                    break;
                }
                t.text += c;
            }
        } else if (pos_ + 1 < s_.size() && s_[pos_] == QLatin1Char('#') &&
                   (s_[pos_ + 1].isDigit() || s_[pos_ + 1] == QLatin1Char('$'))) {
            ++pos_;
            const bool hex = s_[pos_] == QLatin1Char('$');
            if (hex)
                ++pos_;
            qint64 code = 0;
            bool any = false;
            while (pos_ < s_.size() && (hex ? isAsciiHex(s_[pos_]) : s_[pos_].isDigit())) {
                // Once code reaches 0x110000, further digits are still consumed but no longer
                // multiplied in, so a long run cannot overflow. The range check below then rejects
                // it, as it does an empty run and code 0.
                if (code < 0x110000)
                    code = code * (hex ? 16 : 10) +
                           (hex ? QString(s_[pos_]).toInt(nullptr, 16) : s_[pos_].digitValue());
                ++pos_;
                any = true;
            }
            if (!any || code <= 0 || code > 0xFFFF)
                return errorToken(QStringLiteral("bad character code"), line_);
            t.text += QChar(char16_t(code));
        } else {
            return t;
        }
    }
}

// Scans ahead without moving pos_ until it succeeds, so on false the caller can still treat '<' as
// an operator. Outside quotes, a '<', ';' or '=' before any '>' marks an ordinary comparison such
// as x < y; rather than a reference. A quoted '>' does not end the scan.
bool ScriptLexer::readAngleReference(QString& inner) {
    // The '<' has been read. A reference ends at '>' outside double quotes, on the same line.
    qsizetype p = pos_;
    bool quoted = false;
    while (p < s_.size()) {
        const QChar c = s_[p];
        if (c == QLatin1Char('\n'))
            return false;
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (!quoted && c == QLatin1Char('>'))
            break;
        else if (!quoted && (c == QLatin1Char('<') || c == QLatin1Char(';') || c == QLatin1Char('=')))
            return false;
        ++p;
    }
    if (p >= s_.size())
        return false;
    // Content that is empty or only blanks counts as no reference.
    inner = s_.mid(pos_, p - pos_).trimmed();
    if (inner.isEmpty())
        return false;
    pos_ = p + 1;
    return true;
}

} // namespace tarvex::engine
