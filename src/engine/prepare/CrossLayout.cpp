#include "CrossLayout_p.h"

#include <QLocale>

#include <algorithm>
#include <map>

namespace tarvex::engine {

namespace {

// A cross tab wider or longer than this stops growing (a field with a value per record).
constexpr size_t kMaxKeys = 2000;
constexpr int kMaxRecords = 1000000;
constexpr int kMaxCellFields = 50;

enum Function { None = 0, Sum = 1, Min = 2, Max = 3, Average = 4, Count = 5 };

// What one cell gathers of one cell field: enough for every aggregate, and mergeable into totals.
struct Acc {
    qint64 count = 0;   // values that are not null
    qint64 numbers = 0; // of them numeric
    double sum = 0;
    double min = 0;
    double max = 0;
    QString minText;
    QString maxText;
    QString last;
    bool lastNumeric = false;
    double lastNumber = 0;

    bool numeric() const { return numbers == count; }

    void add(const Value& v) {
        if (v.isNull())
            return;
        const QString text = v.toString();
        bool ok = v.isNumber();
        const double d = ok ? v.toReal() : QLocale::c().toDouble(text.trimmed(), &ok);
        if (ok) {
            min = numbers == 0 ? d : std::min(min, d);
            max = numbers == 0 ? d : std::max(max, d);
            sum += d;
            ++numbers;
        }
        minText = count == 0 || text < minText ? text : minText;
        maxText = count == 0 || text > maxText ? text : maxText;
        ++count;
        last = text;
        lastNumeric = ok;
        lastNumber = ok ? d : 0;
    }

    void merge(const Acc& o) {
        if (o.count == 0)
            return;
        if (o.numbers > 0) {
            min = numbers == 0 ? o.min : std::min(min, o.min);
            max = numbers == 0 ? o.max : std::max(max, o.max);
        }
        minText = count == 0 || o.minText < minText ? o.minText : minText;
        maxText = count == 0 || o.maxText > maxText ? o.maxText : maxText;
        count += o.count;
        numbers += o.numbers;
        sum += o.sum;
        last = o.last;
        lastNumeric = o.lastNumeric;
        lastNumber = o.lastNumber;
    }
};

std::shared_ptr<MemoView> cellLike(const MemoView* sample, double top, double width, double height) {
    auto m = std::make_shared<MemoView>();
    if (sample) {
        AttributeBag bag;
        sample->writeAttributes(bag);
        m->readAttributes(bag);
    } else {
        m->frame.sides = Frame::All;
    }
    m->left = 0;
    m->top = top;
    m->width = width;
    m->height = height;
    m->visible = true;
    m->allowExpressions = false;
    return m;
}

QStringList keyOf(const DataSet& ds, const QStringList& fields) {
    QStringList parts;
    for (const QString& f : fields) {
        const auto v = ds.fieldValue(f);
        parts << (v ? v->toString() : QString());
    }
    return parts;
}

// Header values in the order the template asks, field by field: numbers by value, texts as words sort.
void sortKeys(std::vector<QStringList>& keys, const QList<int>& order) {
    auto less = [&](const QStringList& a, const QStringList& b) {
        for (qsizetype i = 0; i < a.size() && i < b.size(); ++i) {
            const int dir = order.value(i, 0);
            if (dir == 2)
                return false;
            bool okA = false;
            bool okB = false;
            const double x = QLocale::c().toDouble(a[i].trimmed(), &okA);
            const double y = QLocale::c().toDouble(b[i].trimmed(), &okB);
            const int c = okA && okB ? (x < y ? -1 : x > y ? 1 : 0) : a[i].localeAwareCompare(b[i]);
            if (c != 0)
                return dir == 1 ? c > 0 : c < 0;
        }
        return false;
    };
    std::stable_sort(keys.begin(), keys.end(), less);
}

// The printed value of an aggregate. Numbers go through the memo's display format as an expression.
void setValue(MemoView& m, const Acc& a, int function, bool total) {
    auto number = [&m](double d) {
        m.text = QStringLiteral("[%1]").arg(QString::number(d, 'g', 15));
        m.allowExpressions = true;
    };
    m.text.clear();
    if (a.count == 0)
        return;
    switch (function) {
    case Count: m.text = QString::number(a.count); break;
    case Min: a.numeric() ? number(a.min) : void(m.text = a.minText); break;
    case Max: a.numeric() ? number(a.max) : void(m.text = a.maxText); break;
    case None:
        if (!total)
            a.lastNumeric ? number(a.lastNumber) : void(m.text = a.last);
        break;
    case Average:
        a.numeric() ? number(a.sum / double(a.count)) : void(m.text = QString::number(a.count));
        break;
    default: a.numeric() ? number(a.sum) : void(m.text = QString::number(a.count)); break;
    }
}

QString functionName(int f) {
    switch (f) {
    case None: return QStringLiteral("none");
    case Sum: return QStringLiteral("sum");
    case Min: return QStringLiteral("minimum");
    case Max: return QStringLiteral("maximum");
    case Average: return QStringLiteral("average");
    case Count: return QStringLiteral("count");
    default: return QStringLiteral("function %1").arg(f);
    }
}

QSizeF sizeOf(const MemoView* m, double w, double h) {
    return QSizeF(m && m->width > 0 ? m->width : w, m && m->height > 0 ? m->height : h);
}

} // namespace

std::vector<CrossCell> buildCrossCells(const CrossView& cross, Report& report, QString* warning) {
    std::vector<CrossCell> out;
    DataSet* ds = report.findDataSet(cross.boundDataSetName());
    if (!ds) {
        if (warning)
            *warning = QStringLiteral("data set '%1' is not bound").arg(cross.boundDataSetName());
        return out;
    }
    auto warn = [&](const QString& why) {
        report.addWarning(QStringLiteral("%1 (%2): %3").arg(cross.name, cross.typeName(), why));
    };
    QStringList fields = cross.cellFields;
    if (fields.isEmpty())
        fields << QString();
    if (fields.size() > kMaxCellFields) {
        warn(QStringLiteral("%1 cell fields; the first %2 are printed")
                 .arg(fields.size())
                 .arg(kMaxCellFields));
        fields = fields.mid(0, kMaxCellFields);
    }
    const int n = int(fields.size());
    std::vector<int> functions(size_t(n), Sum);
    for (int k = 0; k < n; ++k) {
        const int f = cross.cellFunctions.value(k, Sum);
        functions[size_t(k)] = f >= None && f <= Count ? f : Sum;
        if (f != functions[size_t(k)])
            warn(QStringLiteral("the aggregate %1 of cell field %2 is not known; its cells show the sum")
                     .arg(f)
                     .arg(fields[k]));
    }
    if (cross.rowFields.size() > 1 || cross.columnFields.size() > 1)
        warn(QStringLiteral("header fields on several levels print as one joined header, without subtotals"));

    // Gather: row key -> column key -> one accumulator per cell field.
    std::map<QStringList, size_t> rowIndex;
    std::map<QStringList, size_t> columnIndex;
    std::vector<QStringList> rowKeys;
    std::vector<QStringList> columnKeys;
    std::map<std::pair<size_t, size_t>, std::vector<Acc>> cells;
    bool tooMany = false;
    int n0 = 0;
    ds->first();
    for (; !ds->eof() && n0 < kMaxRecords; ++n0, ds->next()) {
        const QStringList rk = keyOf(*ds, cross.rowFields);
        const QStringList ck = keyOf(*ds, cross.columnFields);
        auto r = rowIndex.find(rk);
        if (r == rowIndex.end()) {
            if (rowKeys.size() >= kMaxKeys) {
                tooMany = true;
                continue;
            }
            r = rowIndex.emplace(rk, rowKeys.size()).first;
            rowKeys.push_back(rk);
        }
        auto c = columnIndex.find(ck);
        if (c == columnIndex.end()) {
            if (columnKeys.size() >= kMaxKeys) {
                tooMany = true;
                continue;
            }
            c = columnIndex.emplace(ck, columnKeys.size()).first;
            columnKeys.push_back(ck);
        }
        std::vector<Acc>& accs = cells[{r->second, c->second}];
        accs.resize(size_t(n));
        for (int k = 0; k < n; ++k)
            if (const auto v = fields[k].isEmpty() ? std::optional<Value>() : ds->fieldValue(fields[k]))
                accs[size_t(k)].add(*v);
    }
    if (tooMany)
        warn(QStringLiteral("more than %1 row or column values; the records of the others are left out")
                 .arg(kMaxKeys));
    if (n0 >= kMaxRecords && !ds->eof())
        warn(QStringLiteral("only the first %1 records are counted").arg(kMaxRecords));
    if (rowKeys.empty())
        return out;
    // Print order of the header values; the cells follow their headers.
    std::vector<QStringList> rows = rowKeys;
    std::vector<QStringList> columns = columnKeys;
    sortKeys(rows, cross.rowSort);
    sortKeys(columns, cross.columnSort);
    for (const auto& [at, accs] : cells) {
        for (int k = 0; k < n; ++k) {
            const Acc& a = accs[size_t(k)];
            const int f = functions[size_t(k)];
            if ((f == Sum || f == Average) && !a.numeric())
                warn(QStringLiteral("cell field %1 holds text; in place of its %2 the cells show how many "
                                    "records there are")
                         .arg(fields[k], functionName(f)));
            if (f == None && a.count > 1)
                warn(QStringLiteral(
                         "cell field %1 has no aggregate and several records in one cell; the last is shown")
                         .arg(fields[k]));
        }
    }

    // The samples: cell memos come per cell field, for a data cell, the row's total (right), the column's
    // total (below) and the grand total, in the order (total column, total row, field).
    std::vector<const MemoView*> cellSamples;
    for (const auto& [kind, memo] : cross.samples)
        if (kind == QLatin1String("cellmemos"))
            cellSamples.push_back(memo.get());
    const int levelsC = std::max<int>(1, int(cross.columnFields.size()));
    const int levelsR = std::max<int>(1, int(cross.rowFields.size()));
    auto cellSample = [&](bool totalColumn, bool totalRow, int k) -> const MemoView* {
        if (cellSamples.empty())
            return nullptr;
        if (cellSamples.size() != size_t(n) * size_t(levelsC + 1) * size_t(levelsR + 1))
            return cellSamples[std::min(size_t(k), cellSamples.size() - 1)];
        return cellSamples[(size_t(totalColumn ? levelsC : 0) * size_t(levelsR + 1) +
                            size_t(totalRow ? levelsR : 0)) *
                               size_t(n) +
                           size_t(k)];
    };
    std::vector<const MemoView*> nameSamples;
    std::vector<const MemoView*> cornerSamples;
    for (const auto& [kind, memo] : cross.samples) {
        if (kind == QLatin1String("cellheadermemos"))
            nameSamples.push_back(memo.get());
        else if (kind == QLatin1String("cornermemos"))
            cornerSamples.push_back(memo.get());
    }
    auto nameOf = [&](int k) {
        const MemoView* s = size_t(k) < nameSamples.size() ? nameSamples[size_t(k)] : nullptr;
        return s && !s->text.isEmpty() ? s->text : fields[k];
    };
    const MemoView* nameSample = nameSamples.empty() ? nullptr : nameSamples.front();
    const MemoView* columnSample = cross.sample(QStringLiteral("columnmemos"));
    const MemoView* rowSample = cross.sample(QStringLiteral("rowmemos"));
    const MemoView* columnTotal = cross.sample(QStringLiteral("columntotalmemos"));
    const MemoView* rowTotal = cross.sample(QStringLiteral("rowtotalmemos"));
    // Of the corner memos, the fourth stands over the row headers (the others title the whole grid).
    const MemoView* cornerSample = cornerSamples.size() >= 4 ? cornerSamples[3]
                                   : cornerSamples.empty()   ? nullptr
                                                             : cornerSamples.front();

    const QSizeF cell = sizeOf(cellSample(false, false, 0), 60, 22);
    const double headerH = sizeOf(columnSample, cell.width(), cell.height()).height();
    const bool hasRowHeaders = !cross.rowFields.isEmpty();
    const double rowHeaderW = hasRowHeaders ? sizeOf(rowSample, 80, cell.height()).width() : 0;
    const bool columnTotals =
        cross.showColumnTotal && (!columnTotal || columnTotal->visible) && !cross.columnFields.isEmpty();
    const bool rowTotals = cross.showRowTotal && (!rowTotal || rowTotal->visible) && hasRowHeaders;
    // Several cell fields: one under another in each cell, named in a column after the row headers, or
    // side by side (PlainCells), named in a row under the column headers.
    const bool sideBySide = cross.plainCells && n > 1;
    const bool names = n > 1;
    int grid = 0;
    const int rowHeaderCol = hasRowHeaders ? grid++ : -1;
    const int nameCol = names && !sideBySide ? grid++ : -1;
    const int firstData = grid;
    const int per = sideBySide ? n : 1;
    auto dataCol = [&](size_t c, int k) { return firstData + int(c) * per + (sideBySide ? k : 0); };
    const size_t totalC = columns.size();
    const double namesH = sideBySide ? cell.height() : 0;
    const double topH = headerH + namesH;
    const double rowH = sideBySide ? cell.height() : n * cell.height();

    auto put = [&](std::shared_ptr<MemoView> m, int column, int span) {
        out.push_back({std::move(m), column, span});
    };
    auto nameCells = [&](int column0, double y, bool across) {
        for (int k = 0; k < n; ++k) {
            auto m = cellLike(nameSample, across ? y : y + k * cell.height(),
                              sizeOf(nameSample, cell.width(), 0).width(), cell.height());
            m->text = nameOf(k);
            put(m, across ? column0 + k : column0, 1);
        }
    };

    if (firstData > 0 && cross.showCorner)
        put(cellLike(cornerSample, 0, rowHeaderW, topH), 0, firstData);
    for (size_t c = 0; c <= totalC; ++c) {
        if (c == totalC && !columnTotals)
            break;
        const bool total = c == totalC;
        auto m = cellLike(total ? columnTotal : columnSample, 0,
                          total ? sizeOf(columnTotal, cell.width(), 0).width() : cell.width(), headerH);
        m->text = !total                                        ? columns[c].join(QStringLiteral(", "))
                  : columnTotal && !columnTotal->text.isEmpty() ? columnTotal->text
                                                                : QStringLiteral("Total");
        put(m, dataCol(c, 0), per);
        if (sideBySide)
            nameCells(dataCol(c, 0), headerH, true);
    }

    // One row of values at y: per column, then the row's total, each cell field in its own memo.
    std::vector<std::vector<Acc>> perColumn(columns.size(), std::vector<Acc>(size_t(n)));
    std::vector<Acc> grand(static_cast<size_t>(n));
    auto valueCells = [&](const std::vector<std::vector<Acc>>& accs, const std::vector<Acc>& rowAcc, double y,
                          bool totalRow) {
        for (size_t c = 0; c <= totalC; ++c) {
            if (c == totalC && !columnTotals)
                break;
            const bool totalColumn = c == totalC;
            for (int k = 0; k < n; ++k) {
                const MemoView* s = cellSample(totalColumn, totalRow, k);
                auto m = cellLike(s, sideBySide ? y : y + k * cell.height(),
                                  sizeOf(s, cell.width(), 0).width(), cell.height());
                setValue(*m, totalColumn ? rowAcc[size_t(k)] : accs[c][size_t(k)], functions[size_t(k)],
                         totalColumn || totalRow);
                if (totalColumn || totalRow)
                    m->font.style |= Font::Bold;
                put(m, dataCol(c, k), 1);
            }
        }
    };
    double y = topH;
    for (const QStringList& rk : rows) {
        const size_t r = rowIndex.at(rk);
        if (hasRowHeaders) {
            auto h = cellLike(rowSample, y, rowHeaderW, rowH);
            h->text = rk.join(QStringLiteral(", "));
            put(h, rowHeaderCol, 1);
        }
        if (nameCol >= 0)
            nameCells(nameCol, y, false);
        std::vector<std::vector<Acc>> accs(columns.size(), std::vector<Acc>(size_t(n)));
        std::vector<Acc> rowAcc(static_cast<size_t>(n));
        for (size_t c = 0; c < columns.size(); ++c) {
            const auto it = cells.find({r, columnIndex.at(columns[c])});
            if (it == cells.end())
                continue;
            accs[c] = it->second;
            for (int k = 0; k < n; ++k) {
                rowAcc[size_t(k)].merge(it->second[size_t(k)]);
                perColumn[c][size_t(k)].merge(it->second[size_t(k)]);
            }
        }
        valueCells(accs, rowAcc, y, false);
        for (int k = 0; k < n; ++k)
            grand[size_t(k)].merge(rowAcc[size_t(k)]);
        y += rowH;
    }
    if (rowTotals) {
        auto h = cellLike(rowTotal, y, rowHeaderW, rowH);
        h->text = rowTotal && !rowTotal->text.isEmpty() ? rowTotal->text : QStringLiteral("Total");
        put(h, rowHeaderCol, 1);
        if (nameCol >= 0)
            nameCells(nameCol, y, false);
        valueCells(perColumn, grand, y, true);
    }
    return out;
}

void fitCrossColumns(std::vector<CrossCell>& cells,
                     const std::function<double(const MemoView&)>& neededWidth) {
    int count = 0;
    for (const CrossCell& c : cells)
        count = std::max(count, c.column + c.span);
    std::vector<double> widths(size_t(count), 0);
    std::vector<double> needed(cells.size());
    for (size_t i = 0; i < cells.size(); ++i) {
        needed[i] = std::max(cells[i].memo->width, neededWidth(*cells[i].memo));
        if (cells[i].span == 1)
            widths[size_t(cells[i].column)] = std::max(widths[size_t(cells[i].column)], needed[i]);
    }
    // A header over several columns widens them evenly when its text needs more than they give.
    for (size_t i = 0; i < cells.size(); ++i) {
        const CrossCell& c = cells[i];
        if (c.span <= 1)
            continue;
        double have = 0;
        for (int k = 0; k < c.span; ++k)
            have += widths[size_t(c.column + k)];
        if (needed[i] > have)
            for (int k = 0; k < c.span; ++k)
                widths[size_t(c.column + k)] += (needed[i] - have) / c.span;
    }
    std::vector<double> lefts(size_t(count) + 1, 0);
    for (int k = 0; k < count; ++k)
        lefts[size_t(k) + 1] = lefts[size_t(k)] + widths[size_t(k)];
    for (CrossCell& c : cells) {
        c.memo->left = lefts[size_t(c.column)];
        c.memo->width = lefts[size_t(c.column + c.span)] - lefts[size_t(c.column)];
    }
}

} // namespace tarvex::engine
