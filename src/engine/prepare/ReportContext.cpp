/*
 * Evaluates the report's expressions and keeps the running totals behind its aggregate functions.
 * Variable, field, aggregate and function lookups from an expression come back through this
 * context. Built-in names are answered first, then any extension, then the report's own variables.
 * Each aggregate call is registered once per call site and containing band, then fed by
 * accumulate() for each data row and cleared by resetAggregates() when its container ends. Memo
 * texts are split into literal and bracketed expression segments. Parsed expressions and segment
 * lists are cached per text, and the result is put back together with each value's display format
 * applied.
 */
#include "ReportContext_p.h"

#include "Band.h"
#include "Formatting.h"

#include <QRegularExpression>

#include <cmath>

namespace tarvex::engine {

namespace {

// Variables whose values refer to variables are followed this deep, then refused (a cycle).
constexpr int kMaxVariableDepth = 32;
// Parsed expressions kept per run; the cache starts over beyond this.
constexpr int kMaxCachedExpressions = 200000;

} // namespace

// Saving the sums from before this row lets value(true) leave out the last row, for example a
// record that moved to the next page.
void Accumulator::add(double v) {
    beforeRow = now;
    add(now, v);
}

// The first value sets both min and max. Values 5 then 3 give min 3, max 5, sum 8 and count 2.
void Accumulator::add(Sums& s, double v) {
    if (s.count == 0) {
        s.min = v;
        s.max = v;
    } else {
        s.min = std::min(s.min, v);
        s.max = std::max(s.max, v);
    }
    s.sum += v;
    ++s.count;
}

Value Accumulator::value(bool excludeLastRow) const {
    return valueOf(excludeLastRow ? beforeRow : now);
}

// The name must match exactly. Any function other than COUNT, SUM, AVG and MIN yields MAX, and AVG
// over no rows gives 0.
Value Accumulator::valueOf(const Sums& s) const {
    if (function == QLatin1String("COUNT"))
        return Value(s.count);
    if (function == QLatin1String("SUM"))
        return Value(s.sum);
    if (function == QLatin1String("AVG"))
        return Value(s.count ? s.sum / double(s.count) : 0.0);
    if (function == QLatin1String("MIN"))
        return Value(s.min);
    return Value(s.max);
}

// The start time is taken once, so DATE, TIME and NOW agree for the whole run.
ReportContext::ReportContext(Report& report) : startTime(QDateTime::currentDateTime()), report_(report) {}

// Built-in names match in any case. ROWINDEX and COLUMNINDEX exist only while the cross index is
// non-negative; otherwise the name falls through to the extension and the report variables.
std::optional<Value> ReportContext::variable(const QString& name) {
    const QString u = name.toUpper();
    if (u == QLatin1String("DATE"))
        return Value(QDateTime(startTime.date(), QTime(0, 0)));
    // The time is paired with the date 1899-12-30, which formatValue recognises to print the time
    // alone.
    if (u == QLatin1String("TIME"))
        return Value(QDateTime(QDate(1899, 12, 30), startTime.time()));
    if (u == QLatin1String("NOW"))
        return Value(startTime);
    if (u == QLatin1String("PAGE") || u == QLatin1String("PAGE#"))
        return Value(page);
    if (u == QLatin1String("TOTALPAGES") || u == QLatin1String("TOTALPAGES#"))
        return Value(totalPages);
    if (u == QLatin1String("LINE") || u == QLatin1String("LINE#"))
        return Value(line);
    if (crossRow >= 0 && u == QLatin1String("ROWINDEX"))
        return Value(qint64(crossRow));
    if (crossColumn >= 0 && u == QLatin1String("COLUMNINDEX"))
        return Value(qint64(crossColumn));
    if (valueMemo && u == QLatin1String("VALUE")) {
        // The value of the memo's first expression, or its text when it has none.
        const MemoView* memo = valueMemo;
        // valueMemo is cleared while the memo's expression runs, so a VALUE inside that expression
        // does not start this branch again. It is restored before returning.
        valueMemo = nullptr;
        std::optional<Value> v;
        for (const Segment& seg : segments(memo->text)) {
            if (seg.isExpression && !seg.text.isEmpty()) {
                v = evaluate(seg.text, memo->name);
                break;
            }
        }
        valueMemo = memo;
        // A memo with no non-empty expression, or whose expression fails, yields its raw text.
        return v ? *v : Value(memo->text);
    }
    if (extension) {
        if (auto v = extension->variable(name))
            return v;
    }
    const QString* expr = report_.variables().expression(name);
    // An unknown name gives nullopt, so the caller decides what an unknown variable means.
    if (!expr)
        return std::nullopt;
    const QString t = expr->trimmed();
    if (t.isEmpty())
        return Value(QString());
    // Numbers written with a decimal comma are values, not argument lists.
    static const QRegularExpression commaNumber(QStringLiteral("^-?\\d+,\\d+([eE][-+]?\\d+)?$"));
    // For example "3,14" becomes 3.14 instead of being parsed as two arguments.
    if (commaNumber.match(t).hasMatch())
        return Value(AttributeBag::parseReal(t).value_or(0.0));
    // A chain of variables referring to one another is followed 32 levels deep. The lookup at that
    // depth returns nullopt.
    if (variableDepth_ >= kMaxVariableDepth)
        return std::nullopt;
    ++variableDepth_;
    QString err;
    const Expression& e = parsed(t, &err);
    std::optional<Value> v;
    if (e.isValid()) {
        Value r = e.evaluate(*this, &err);
        if (err.isEmpty())
            v = r;
    }
    --variableDepth_;
    // A parse or evaluation error logs a warning, and the variable's trimmed text is used as its
    // value.
    if (!v) {
        // A value that is not an expression prints as written.
        report_.addWarning(QStringLiteral("variable %1: cannot evaluate %2 (%3)").arg(name, t, err));
        return Value(t);
    }
    return v;
}

std::optional<Value> ReportContext::field(const QString& dataSet, const QString& fieldName) {
    DataSet* ds = report_.findDataSet(dataSet);
    // An unknown data set gives nullopt; the field lookup itself belongs to the data set.
    if (!ds)
        return std::nullopt;
    return ds->fieldValue(fieldName);
}

std::optional<Value> ReportContext::aggregate(const AggregateCall& call) {
    // Totals are keyed by call site and by the current band, so the same call in two bands keeps
    // separate sums. currentBand must be the container the call was registered with.
    auto it = accumulators_.constFind(qMakePair(call.site, currentBand));
    if (it == accumulators_.constEnd())
        return std::nullopt;
    if ((*it)->perColumn) {
        const auto column = (*it)->columns.find(verticalColumn);
        // A column that got no rows yet reads as empty sums.
        return (*it)->valueOf(column == (*it)->columns.end() ? Accumulator::Sums() : column->second);
    }
    // The last row is left out only when asked and only for the accumulator whose data band took
    // the latest row.
    return (*it)->value(excludeLastRow && (*it)->dataBand == lastRowBand);
}

std::optional<Value> ReportContext::call(const QString& upperName, const std::vector<Value>& args,
                                         QString& error) {
    // Without an extension, functions and indexed elements are unknown (nullopt).
    return extension ? extension->call(upperName, args, error) : std::nullopt;
}

std::optional<Value> ReportContext::element(const QString& name, const std::vector<Value>& indices,
                                            QString& error) {
    return extension ? extension->element(name, indices, error) : std::nullopt;
}

void ReportContext::registerAggregate(const AggregateCall& call, const Band* container, const Band* dataBand,
                                      bool perColumn) {
    const auto key = qMakePair(call.site, container);
    // A second registration of the same site and container is ignored, so totals are never fed
    // twice. The three indexes share one accumulator.
    if (accumulators_.contains(key))
        return;
    auto acc = std::make_shared<Accumulator>();
    acc->perColumn = perColumn;
    acc->function = call.function;
    acc->argument = call.argument;
    acc->dataBand = dataBand;
    accumulators_.insert(key, acc);
    byDataBand_[dataBand].push_back(acc);
    byContainer_[container].push_back(acc);
}

void ReportContext::accumulate(const Band* dataBand) {
    // lastRowBand is recorded even when the band feeds no totals, so an older band's last row is
    // no longer the one excluded.
    lastRowBand = dataBand;
    auto it = byDataBand_.find(dataBand);
    if (it == byDataBand_.end())
        return;
    for (auto& acc : *it) {
        // Per-column accumulators are fed only by accumulateColumn.
        if (acc->perColumn)
            continue;
        // COUNT, or a call with no argument, adds 0: the row is counted and the sum is unchanged.
        if (acc->function == QLatin1String("COUNT") || !acc->argument) {
            acc->add(0);
            continue;
        }
        QString err;
        const Value v = acc->argument->evaluate(*this, &err);
        if (!err.isEmpty()) {
            report_.addWarning(QStringLiteral("%1: %2").arg(acc->function, err));
            // Setting beforeRow to now on an error or a non-number makes excluding the "last row"
            // exclude nothing, instead of an earlier row.
            acc->beforeRow = acc->now;
            continue;
        }
        bool ok = false;
        const double d = v.toReal(&ok);
        if (ok)
            acc->add(d);
        else
            acc->beforeRow = acc->now;
    }
}

void ReportContext::accumulateColumn(const Band* dataBand) {
    auto it = byDataBand_.find(dataBand);
    // Nothing is counted while no vertical column is current (index below 0).
    if (it == byDataBand_.end() || verticalColumn < 0)
        return;
    for (auto& acc : *it) {
        if (!acc->perColumn)
            continue;
        // The column's sums are created on first use.
        Accumulator::Sums& sums = acc->columns[verticalColumn];
        if (acc->function == QLatin1String("COUNT") || !acc->argument) {
            Accumulator::add(sums, 0);
            continue;
        }
        QString err;
        const Value v = acc->argument->evaluate(*this, &err);
        bool ok = false;
        // Errors are warned about; non-numeric values are skipped without a warning.
        const double d = err.isEmpty() ? v.toReal(&ok) : 0;
        if (!err.isEmpty())
            report_.addWarning(QStringLiteral("%1: %2").arg(acc->function, err));
        else if (ok)
            Accumulator::add(sums, d);
    }
}

void ReportContext::resetAggregates(const Band* container, bool keepLastRow) {
    auto it = byContainer_.find(container);
    if (it == byContainer_.end())
        return;
    for (auto& acc : *it) {
        // With keepLastRow, the last row's share moves to the new totals. Before count 4 and sum
        // 10, now count 5 and sum 17, gives count 1, sum 7 and min = max = 7.
        if (keepLastRow && acc->dataBand == lastRowBand && acc->now.count > acc->beforeRow.count) {
            // The record that did not fit belongs to the next page's totals.
            Accumulator::Sums row;
            row.count = acc->now.count - acc->beforeRow.count;
            row.sum = acc->now.sum - acc->beforeRow.sum;
            row.min = row.max = row.sum;
            acc->now = row;
        } else {
            acc->now = Accumulator::Sums();
        }
        acc->beforeRow = Accumulator::Sums();
        // Per-column sums always start over.
        acc->columns.clear();
    }
}

// Invalid texts are cached too, with their error kept aside, so every later lookup reports the
// same message without parsing again.
const Expression& ReportContext::parsed(const QString& text, QString* error) {
    auto it = exprCache_.constFind(text);
    if (it == exprCache_.constEnd()) {
        // Past the limit both caches start over instead of growing without bound.
        if (exprCache_.size() > kMaxCachedExpressions) {
            exprCache_.clear();
            exprErrors_.clear();
        }
        QString err;
        Expression e = Expression::parse(text, &err);
        if (!e.isValid())
            exprErrors_.insert(text, err);
        it = exprCache_.insert(text, e);
    }
    if (error)
        *error = it->isValid() ? QString() : exprErrors_.value(text);
    return *it;
}

std::optional<Value> ReportContext::evaluate(const QString& text, const QString& where) {
    QString err;
    const Expression& e = parsed(text, &err);
    if (e.isValid()) {
        Value v = e.evaluate(*this, &err);
        if (err.isEmpty())
            return v;
    }
    report_.addWarning(QStringLiteral("%1: cannot evaluate [%2]: %3").arg(where, text, err));
    return std::nullopt;
}

std::optional<Value> ReportContext::evaluate(const Segment& seg, const QString& where) {
    // The parse is stored on the segment, so later evaluations of the same segment skip the cache
    // lookup.
    if (!seg.parsed)
        seg.parsed = std::make_shared<const Expression>(parsed(seg.text, nullptr));
    if (!seg.parsed->isValid())
        return evaluate(seg.text, where); // reports the parse error as every evaluation does
    QString err;
    Value v = seg.parsed->evaluate(*this, &err);
    if (err.isEmpty())
        return v;
    report_.addWarning(QStringLiteral("%1: cannot evaluate [%2]: %3").arg(where, seg.text, err));
    return std::nullopt;
}

// For example "Total: [SUM([x]) #n%2,2n]" gives the literal "Total: " and the expression
// "SUM([x])" with format kind n and format "%2,2n". Nested brackets are matched by depth.
const ReportContext::Segments& ReportContext::segments(const QString& text) {
    auto it = segmentCache_.constFind(text);
    if (it != segmentCache_.constEnd())
        return **it;
    auto segs = std::make_shared<Segments>();
    QString literal;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        if (text[i] != QLatin1Char('[')) {
            literal += text[i++];
            continue;
        }
        // Find the matching ']' with nesting, skipping quoted strings.
        int depth = 0;
        QChar quote;
        qsizetype j = i;
        for (; j < n; ++j) {
            const QChar c = text[j];
            // Brackets inside single-quoted strings do not count.
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
                continue;
            }
            if (c == QLatin1Char('\''))
                quote = c;
            else if (c == QLatin1Char('['))
                ++depth;
            else if (c == QLatin1Char(']') && --depth == 0)
                break;
        }
        // An unmatched '[' and everything after it stay literal text.
        if (j >= n) {
            literal += text.mid(i);
            break;
        }
        if (!literal.isEmpty()) {
            segs->push_back({false, literal, QChar(), QString(), nullptr});
            literal.clear();
        }
        Segment s;
        s.isExpression = true;
        s.text = text.mid(i + 1, j - i - 1);
        // A display-format suffix: " #n%2,2n", " #ddd.mm.yyyy" after a blank, outside quotes.
        QChar q;
        // k + 2 < size guarantees a character after '#' to test as the format letter.
        for (qsizetype k = 0; k + 2 < s.text.size(); ++k) {
            const QChar c = s.text[k];
            if (!q.isNull()) {
                if (c == q)
                    q = QChar();
                continue;
            }
            if (c == QLatin1Char('\'')) {
                q = c;
                continue;
            }
            if (c == QLatin1Char(' ') && s.text[k + 1] == QLatin1Char('#') && s.text[k + 2].isLetter()) {
                s.formatKind = s.text[k + 2].toLower();
                s.format = s.text.mid(k + 3);
                s.text = s.text.left(k).trimmed();
                break;
            }
        }
        s.text = s.text.trimmed();
        segs->push_back(s);
        i = j + 1;
    }
    if (!literal.isEmpty())
        segs->push_back({false, literal, QChar(), QString(), nullptr});
    // The cache is cleared before the insert, so the returned reference points at the new entry.
    if (segmentCache_.size() > kMaxCachedExpressions)
        segmentCache_.clear();
    auto inserted = segmentCache_.insert(text, segs);
    return **inserted;
}

// A format suffix on the segment overrides the memo's display format. The thousands separator is a
// space when the decimal separator is a comma, else a comma.
QString ReportContext::formatValue(const Value& v, const MemoView& memo, const Segment& seg) {
    QChar kind = seg.formatKind;
    QString format = seg.format;
    NumberSeparators sep;
    sep.decimal = report_.options.decimalSeparator;
    sep.thousands = sep.decimal == QLatin1Char(',') ? QLatin1Char(' ') : QLatin1Char(',');
    if (kind.isNull()) {
        switch (memo.displayFormat.kind) {
        case DisplayFormat::Kind::Numeric: kind = QLatin1Char('n'); break;
        case DisplayFormat::Kind::DateTime: kind = QLatin1Char('d'); break;
        case DisplayFormat::Kind::Boolean: kind = QLatin1Char('b'); break;
        default: break;
        }
        format = memo.displayFormat.formatStr;
        if (!memo.displayFormat.decimalSeparator.isEmpty())
            sep.decimal = memo.displayFormat.decimalSeparator.at(0);
    } else if (kind == QLatin1Char('n')) {
        // In "%2,2n" the character between width and precision names the decimal separator.
        static const QRegularExpression sepRe(QStringLiteral("%\\d*([.,])\\d"));
        const auto m = sepRe.match(format);
        if (m.hasMatch())
            sep.decimal = m.captured(1).at(0);
        sep.thousands = sep.decimal == QLatin1Char(',') ? QLatin1Char(' ') : QLatin1Char(',');
    }
    // Zeros are hidden only for numeric values, not for the text "0".
    if (memo.hideZeros && v.isNumber() && v.toReal() == 0.0)
        return QString();
    if (kind == QLatin1Char('n') || kind == QLatin1Char('f')) {
        bool ok = false;
        const double d = v.toReal(&ok);
        // Values that are not numbers, null values and blank strings print as their text.
        if (!ok || v.isNull() || (v.type() == Value::Type::String && v.toString().trimmed().isEmpty()))
            return v.toString();
        if (format.contains(QLatin1Char('%')))
            return formatPercent(format, Value(d), sep);
        return formatFloat(format, d, sep);
    }
    if (kind == QLatin1Char('d')) {
        const QDateTime dt = v.toDateTime();
        if (!dt.isValid())
            return v.toString();
        return formatDateTime(format.isEmpty() ? QStringLiteral("dd.mm.yyyy") : format, dt);
    }
    if (kind == QLatin1Char('b')) {
        // With "No,Yes", false prints "No" and true prints "Yes". Any other number of parts prints
        // the value as text.
        const QStringList parts = format.split(QLatin1Char(','));
        if (parts.size() == 2)
            return v.toBool() ? parts[1] : parts[0];
        return v.toString();
    }
    // Without a format kind, a time-only value (dated 1899-12-30, as TIME gives) prints as
    // hh:mm:ss.
    if (v.type() == Value::Type::DateTime && v.toDateTime().date() == QDate(1899, 12, 30))
        return v.toDateTime().time().toString(QStringLiteral("hh:mm:ss"));
    return v.toString();
}

QString ReportContext::expandMemo(const MemoView& memo) {
    QString text = memo.text;
    // A memo bound to a field shows the field; its text, when it holds no expression, only names the
    // field for the designer (dot-matrix memos write it without brackets).
    if (!memo.dataField.isEmpty() && !text.contains(QLatin1Char('['))) {
        // The data set name is preferred over the component name when both are set.
        const QString ds = memo.dataSetName.isEmpty() ? memo.dataSetComponent : memo.dataSetName;
        text = QStringLiteral("[%1.\"%2\"]").arg(ds, memo.dataField);
    }
    // Texts without brackets, or memos that disallow expressions, are returned unchanged.
    if (!memo.allowExpressions || !text.contains(QLatin1Char('[')))
        return text;
    QString out;
    const Segments& segs = segments(text);
    for (const Segment& s : segs) {
        if (!s.isExpression) {
            out += s.text;
            continue;
        }
        if (s.text.isEmpty()) {
            // An empty "[]" is kept literally.
            out += QStringLiteral("[]");
            continue;
        }
        const auto v = evaluate(s, memo.name);
        if (v && segs.size() == 1)
            return formatValue(*v, memo, s); // the whole text is one expression
        if (v)
            out += formatValue(*v, memo, s);
        else
            out += QLatin1Char('[') + s.text + QLatin1Char(']');
    }
    return out;
}

} // namespace tarvex::engine
