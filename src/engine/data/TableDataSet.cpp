#include "TableDataSet.h"

#include "TextDecoding.h"

#include <QFile>

#include <algorithm>
#include <charconv>
#include <optional>

namespace tarvex::engine {

namespace {

struct CsvField {
    QString text;
    bool quoted = false; ///< written in double quotes: a text, whatever it looks like
};

// One line of a CSV text split at `sep`; a field in double quotes may hold the separator, and a
// doubled quote inside it stands for one. Unquoted fields are taken as slices of the line.
void splitCsvLine(QStringView line, QChar sep, std::vector<CsvField>& out) {
    out.clear();
    QString cur;
    bool quoted = false;
    bool anyQuote = false;
    qsizetype start = 0;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (quoted) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < line.size() && line[i + 1] == QLatin1Char('"')) {
                    cur += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                cur += c;
            }
        } else if (c == QLatin1Char('"')) {
            if (!anyQuote)
                cur = line.mid(start, i - start).toString();
            quoted = true;
            anyQuote = true;
        } else if (c == sep) {
            out.push_back({anyQuote ? cur : line.mid(start, i - start).toString(), anyQuote});
            cur.clear();
            anyQuote = false;
            start = i + 1;
        } else if (anyQuote) {
            cur += c;
        }
    }
    out.push_back({anyQuote ? cur : line.mid(start).toString(), anyQuote});
}

// A plain decimal number ([+-]digits[.digits][e[+-]digits], blanks around it allowed) converted
// without the locale machinery; anything else is left to the general conversion. Both round
// correctly, so they give the same value for the texts this path takes.
std::optional<Value> plainNumber(QStringView s) {
    s = s.trimmed();
    char buf[64];
    if (s.isEmpty() || s.size() >= qsizetype(sizeof buf))
        return std::nullopt;
    qsizetype i = 0;
    qsizetype n = 0;
    if (s[0] == QLatin1Char('+') || s[0] == QLatin1Char('-')) {
        if (s[0] == QLatin1Char('-'))
            buf[n++] = '-';
        ++i;
    }
    const qsizetype digitsFrom = i;
    auto digits = [&] {
        const qsizetype from = i;
        while (i < s.size() && s[i] >= QLatin1Char('0') && s[i] <= QLatin1Char('9'))
            buf[n++] = char(s[i++].unicode());
        return i - from;
    };
    const qsizetype whole = digits();
    bool integral = true;
    if (i < s.size() && s[i] == QLatin1Char('.')) {
        integral = false;
        buf[n++] = '.';
        ++i;
        if (digits() == 0 || whole == 0)
            return std::nullopt;
    } else if (whole == 0) {
        return std::nullopt;
    }
    if (i < s.size() && (s[i] == QLatin1Char('e') || s[i] == QLatin1Char('E'))) {
        integral = false;
        buf[n++] = 'e';
        ++i;
        if (i < s.size() && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-')))
            buf[n++] = char(s[i++].unicode());
        if (digits() == 0)
            return std::nullopt;
    }
    if (i != s.size() || i == digitsFrom)
        return std::nullopt;
    if (integral) {
        qint64 v = 0;
        const auto r = std::from_chars(buf, buf + n, v);
        if (r.ec == std::errc() && r.ptr == buf + n)
            return Value(v);
    }
    double d = 0;
    const auto r = std::from_chars(buf, buf + n, d);
    if (r.ec == std::errc() && r.ptr == buf + n)
        return Value(d);
    return std::nullopt;
}

// A whole number with more digits than a 64-bit number holds (a bank line): as a real it would lose
// its digits, so it stays a text.
bool losesDigits(QStringView s) {
    s = s.trimmed();
    QStringView digits = s;
    if (!digits.isEmpty() && (digits[0] == QLatin1Char('+') || digits[0] == QLatin1Char('-')))
        digits = digits.mid(1);
    if (digits.isEmpty())
        return false;
    for (QChar c : digits)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    bool fits = false;
    (void)s.toLongLong(&fits);
    return !fits;
}

// Quoted fields are texts; an unquoted field that is a number becomes a number.
Value typedValue(const CsvField& f) {
    const QString& s = f.text;
    if (f.quoted || losesDigits(s))
        return Value(s);
    if (auto v = plainNumber(s))
        return *v;
    bool ok = false;
    const qint64 i = s.toLongLong(&ok);
    if (ok)
        return Value(i);
    const double d = s.toDouble(&ok);
    if (ok)
        return Value(d);
    return Value(s);
}

} // namespace

void TableDataSet::parseCsv(const QString& text) {
    columns_.clear();
    rows_.clear();
    rec_ = 0;
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& l : lines)
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    if (lines.isEmpty())
        return;
    const QChar sep = lines.first().count(QLatin1Char(';')) > lines.first().count(QLatin1Char(','))
                          ? QLatin1Char(';')
                          : QLatin1Char(',');
    std::vector<CsvField> fields;
    splitCsvLine(lines.first(), sep, fields);
    for (const CsvField& h : fields)
        columns_ << h.text.trimmed();
    rows_.reserve(size_t(lines.size() - 1));
    for (qsizetype i = 1; i < lines.size(); ++i) {
        splitCsvLine(lines[i], sep, fields);
        std::vector<Value> row;
        row.reserve(fields.size());
        for (const CsvField& f : fields)
            row.push_back(typedValue(f));
        rows_.push_back(std::move(row));
    }
}

bool TableDataSet::loadCsv(const QString& path, QString* error) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("cannot open %1: %2").arg(path, f.errorString());
        return false;
    }
    parseCsv(decodeLenientUtf8(f.readAll()));
    return true;
}

std::optional<Value> TableDataSet::fieldValue(const QString& field) const {
    const qsizetype col = columns_.indexOf(field, 0);
    qsizetype c = col;
    if (c < 0) {
        for (qsizetype i = 0; i < columns_.size(); ++i)
            if (columns_[i].compare(field, Qt::CaseInsensitive) == 0)
                c = i;
    }
    if (c < 0)
        return std::nullopt;
    if (rows_.empty())
        return Value();
    // Past the end the last record stays readable (footers after the loop show it).
    const auto& row = rows_[size_t(std::clamp(rec_, 0, int(rows_.size()) - 1))];
    return size_t(c) < row.size() ? row[size_t(c)] : Value();
}

} // namespace tarvex::engine
