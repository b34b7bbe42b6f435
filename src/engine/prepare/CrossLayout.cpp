/*
 * Builds a cross tab as a grid of memo cells and then fits the grid's column widths.
 * buildCrossCells reads records either from the bound data set or from the records added to the
 * cross. Each (row key, column key) pair gets one accumulator per cell field. The header keys are
 * sorted and turned into slots (values, group subtotals, grand total). The corner, headers, field
 * names and data cells are then placed as grid columns with spans and absolute tops, all with left
 * 0. fitCrossColumns must run afterwards: it sizes each grid column and sets every memo's left and
 * width.
 */
#include "CrossLayout_p.h"

#include "Fr3Reader.h"

#include <QLocale>

#include <functional>

#include <algorithm>
#include <map>

namespace tarvex::engine {

namespace {

// A cross tab wider or longer than this stops growing (a field with a value per record).
constexpr size_t kMaxKeys = 2000;
// Records past this count are not gathered, and a warning says so.
constexpr int kMaxRecords = 1000000;
// Cell fields past this count are dropped with a warning.
constexpr int kMaxCellFields = 50;

// The aggregate codes as they come in cross.cellFunctions. Any code outside None..Count is
// replaced by Sum before use.
enum Function { None = 0, Sum = 1, Min = 2, Max = 3, Average = 4, Count = 5 };

// What one cell gathers of one cell field: enough for every aggregate, and mergeable into totals.
struct Acc {
    // Nulls are never counted. `numbers` counts the values that read as numbers, so numeric() is
    // true for an accumulator with no values as well.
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

    // A numeric Value is used as is; any other value is trimmed and parsed with the C locale, so "
    // 3.5" counts as 3.5 and "3,5" stays text. Numeric min/max cover only numeric values, while
    // minText/maxText cover every value compared as strings, e.g. "10" and "9" give min 9 but
    // minText "10".
    void add(const Value& v) {
        if (v.isNull())
            return;
        const QString text = v.toString();
        bool ok = v.isNumber();
        // The C locale keeps parsing independent of the system's number format.
        const double d = ok ? v.toReal() : QLocale::c().toDouble(text.trimmed(), &ok);
        if (ok) {
            min = numbers == 0 ? d : std::min(min, d);
            max = numbers == 0 ? d : std::max(max, d);
            sum += d;
            ++numbers;
        }
        // The first value seeds both text bounds, whatever their initial contents.
        minText = count == 0 || text < minText ? text : minText;
        maxText = count == 0 || text > maxText ? text : maxText;
        ++count;
        last = text;
        lastNumeric = ok;
        lastNumber = ok ? d : 0;
    }

    // Folds another cell's accumulator into a total. `last` is taken from the accumulator merged
    // last, so it follows the order of the calls.
    void merge(const Acc& o) {
        if (o.count == 0)
            return;
        // o.min and o.max hold nothing when o saw no numbers, so they must not touch these bounds.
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

// A fresh memo with the sample's attributes, copied by writing them to an AttributeBag and reading
// them back. Without a sample the memo gets a frame on all sides. Left stays 0 until
// fitCrossColumns places it. Expressions are off so the text prints as is; setValue turns them on
// for numbers.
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
    // Objects inside the sample (rating marks, pictures) repeat in every cell made from it.
    if (sample) {
        // Each child is recreated from its type name. Its extra attributes are merged into the bag
        // unless already written, and the merged bag becomes the copy's extra.
        for (const auto& child : sample->children()) {
            auto copy = Fr3Reader::createView(child->typeName());
            AttributeBag bag;
            child->writeAttributes(bag);
            for (const auto& it : child->extra.items())
                if (!bag.contains(it.first))
                    bag.add(it.first, it.second);
            // Objects of kind Other do not read the bag; their attributes live only in extra.
            if (copy->kind() != ObjectKind::Other)
                copy->readAttributes(bag);
            copy->name = child->name;
            copy->extra = bag;
            m->addChild(std::move(copy));
        }
    }
    return m;
}

// One text per field of the current record. A missing field gives an empty text, so it shares a
// key with an empty value.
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
    // Per level, 0 (the default past the end of `order`) sorts ascending and 1 descending. A 2 at
    // any level ends the comparison as equal, so later levels do not sort either. Two texts that
    // both parse as numbers compare by value ("9" before "10"); otherwise localeAwareCompare
    // decides.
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
    // Stable, so keys that compare equal keep the order in which records first brought them.
    std::stable_sort(keys.begin(), keys.end(), less);
}

// The printed value of an aggregate. Numbers go through the memo's display format as an expression.
void setValue(MemoView& m, const Acc& a, int function, bool total) {
    // Numbers become a bracketed expression with 15 significant digits, e.g. 1234.5 gives
    // "[1234.5]". The memo's display format then applies to the result.
    auto number = [&m](double d) {
        m.text = QStringLiteral("[%1]").arg(QString::number(d, 'g', 15));
        m.allowExpressions = true;
    };
    m.text.clear();
    // A slot pair without values prints empty, whatever the function.
    if (a.count == 0)
        return;
    switch (function) {
    case Count: m.text = QString::number(a.count); break;
    case Min: a.numeric() ? number(a.min) : void(m.text = a.minText); break;
    case Max: a.numeric() ? number(a.max) : void(m.text = a.maxText); break;
    // Without an aggregate, a data cell shows the last value gathered and a total cell stays
    // empty.
    case None:
        if (!total)
            a.lastNumeric ? number(a.lastNumber) : void(m.text = a.last);
        break;
    case Average:
        // Sum and Average over values that are not all numbers fall back to the count of values.
        a.numeric() ? number(a.sum / double(a.count)) : void(m.text = QString::number(a.count));
        break;
    default: a.numeric() ? number(a.sum) : void(m.text = QString::number(a.count)); break;
    }
}

// Readable names of the aggregate codes for warnings.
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

// One column (or row) of the grid along one axis: the values of one header key, the subtotal of a group
// of keys that share their first levels, or the grand total.
struct Slot {
    // totalLevel is the outer level whose group the slot sums up; subtotals exist only for levels
    // 0..levels-2.
    int totalLevel = kValueSlot; // kValueSlot, the level of the group it totals, or -1 for the grand total
    std::vector<size_t> keys;    // indices into the sorted keys it gathers
    static constexpr int kValueSlot = -2;
};

// The slots of sorted keys with `levels` levels: each value, a subtotal after each group of every level
// but the innermost, and the grand total at the end when asked for.
std::vector<Slot> slotsOf(const std::vector<QStringList>& keys, int levels, bool subtotals, bool grand) {
    std::vector<Slot> out;
    // At least one entry, so levels of 0 index nothing out of range.
    std::vector<size_t> groupStart(size_t(std::max(1, levels)), 0);
    auto closeGroups = [&](int downTo, size_t end) {
        for (int l = levels - 2; l >= downTo; --l) {
            Slot t;
            t.totalLevel = l;
            for (size_t i = groupStart[size_t(l)]; i < end; ++i)
                t.keys.push_back(i);
            if (subtotals)
                out.push_back(std::move(t));
            // Group starts advance even when subtotals are off, so later groups still begin at the
            // right key.
            groupStart[size_t(l)] = end;
        }
    };
    for (size_t i = 0; i < keys.size(); ++i) {
        if (i > 0) {
            int d = levels;
            for (int l = 0; l < levels; ++l)
                if (keys[i].value(l) != keys[i - 1].value(l)) {
                    d = l;
                    break;
                }
            // A change only at the innermost level closes no group.
            if (d < levels - 1)
                closeGroups(d, i);
        }
        Slot v;
        v.keys.push_back(i);
        out.push_back(std::move(v));
    }
    closeGroups(0, keys.size());
    if (grand) {
        Slot g;
        g.totalLevel = -1;
        for (size_t i = 0; i < keys.size(); ++i)
            g.keys.push_back(i);
        out.push_back(std::move(g));
    }
    return out;
}

// The sample's own size where positive, else the fallback.
QSizeF sizeOf(const MemoView* m, double w, double h) {
    return QSizeF(m && m->width > 0 ? m->width : w, m && m->height > 0 ? m->height : h);
}

// Names standing for the levels of a cross fed by scripts: Row1, Row2 ...
QStringList numbered(const char* prefix, int count) {
    QStringList out;
    for (int i = 1; i <= count; ++i)
        out << QStringLiteral("%1%2").arg(QLatin1String(prefix)).arg(i);
    return out;
}

// A record's header values, one per level (missing levels empty, extra values left out).
QStringList levelValues(const QStringList& given, qsizetype levels) {
    QStringList out = given.mid(0, levels);
    while (out.size() < levels)
        out << QString();
    return out;
}

} // namespace

// On return with a warning, `warning` explains why nothing was built; no row keys at all return
// empty without one. Cells carry grid column indices and spans, and only data cells carry slot
// indices.
std::vector<CrossCell> buildCrossCells(const CrossView& cross, Report& report, QString* warning) {
    std::vector<CrossCell> out;
    // With added records the bound data set is ignored.
    DataSet* ds = cross.manualData ? nullptr : report.findDataSet(cross.boundDataSetName());
    if (!ds && !cross.manualData) {
        if (warning)
            *warning = QStringLiteral("data set '%1' is not bound").arg(cross.boundDataSetName());
        return out;
    }
    if (cross.manualData && cross.addedRecords.empty()) {
        if (warning)
            *warning = QStringLiteral("no values were added to it (AddValue)");
        return out;
    }
    auto warn = [&](const QString& why) {
        report.addWarning(QStringLiteral("%1 (%2): %3").arg(cross.name, cross.typeName(), why));
    };
    if (!cross.sampleEvents.isEmpty())
        warn(QStringLiteral("the cells' script handlers %1 are not run")
                 .arg(cross.sampleEvents.join(QStringLiteral(", "))));
    const QStringList rowFields = cross.manualData ? numbered("Row", cross.rowLevels) : cross.rowFields;
    const QStringList columnFields =
        cross.manualData ? numbered("Column", cross.columnLevels) : cross.columnFields;
    QStringList fields = cross.manualData ? numbered("Cell", cross.cellLevels) : cross.cellFields;
    // Without cell fields one unnamed field stands in. The data set path never reads a value for
    // it, so its cells print empty.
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
        // Fields with no function given default to Sum.
        const int f = cross.cellFunctions.value(k, Sum);
        functions[size_t(k)] = f >= None && f <= Count ? f : Sum;
        if (f != functions[size_t(k)])
            warn(QStringLiteral("the aggregate %1 of cell field %2 is not known; its cells show the sum")
                     .arg(f)
                     .arg(fields[k]));
    }

    // Gather: row key -> column key -> one accumulator per cell field.
    std::map<QStringList, size_t> rowIndex;
    std::map<QStringList, size_t> columnIndex;
    std::vector<QStringList> rowKeys;
    std::vector<QStringList> columnKeys;
    std::map<std::pair<size_t, size_t>, std::vector<Acc>> cells;
    bool tooMany = false;
    // Keys are numbered in first-seen order. A record whose new row or column key would go past
    // kMaxKeys is skipped whole.
    auto gather = [&](const QStringList& rk, const QStringList& ck,
                      const std::function<std::optional<Value>(int)>& cellValue) {
        auto r = rowIndex.find(rk);
        if (r == rowIndex.end()) {
            if (rowKeys.size() >= kMaxKeys) {
                tooMany = true;
                return;
            }
            r = rowIndex.emplace(rk, rowKeys.size()).first;
            rowKeys.push_back(rk);
        }
        auto c = columnIndex.find(ck);
        if (c == columnIndex.end()) {
            if (columnKeys.size() >= kMaxKeys) {
                tooMany = true;
                return;
            }
            c = columnIndex.emplace(ck, columnKeys.size()).first;
            columnKeys.push_back(ck);
        }
        // Creates the cell on its first record, with one accumulator per field.
        std::vector<Acc>& accs = cells[{r->second, c->second}];
        accs.resize(size_t(n));
        for (int k = 0; k < n; ++k)
            if (const auto v = cellValue(k))
                accs[size_t(k)].add(*v);
    };
    int n0 = 0;
    if (ds) {
        // The data set is read from its first record and left where the loop stops.
        ds->first();
        for (; !ds->eof() && n0 < kMaxRecords; ++n0, ds->next())
            gather(keyOf(*ds, rowFields), keyOf(*ds, columnFields), [&](int k) {
                return fields[k].isEmpty() ? std::optional<Value>() : ds->fieldValue(fields[k]);
            });
    } else {
        for (const CrossRecord& rec : cross.addedRecords) {
            // n0 ends one past the cap when added records overflow, which the warning below relies
            // on.
            if (++n0 > kMaxRecords)
                break;
            gather(levelValues(rec.rows, rowFields.size()), levelValues(rec.columns, columnFields.size()),
                   [&](int k) {
                       return size_t(k) < rec.cells.size() ? std::optional<Value>(rec.cells[size_t(k)])
                                                           : std::optional<Value>();
                   });
        }
    }
    if (tooMany)
        warn(QStringLiteral("more than %1 row or column values; the records of the others are left out")
                 .arg(kMaxKeys));
    // Warns only when records really were left unread: the data set is not at its end, or the
    // added records ran past the cap.
    if (n0 >= kMaxRecords && (ds ? !ds->eof() : n0 > kMaxRecords))
        warn(QStringLiteral("only the first %1 records are counted").arg(kMaxRecords));
    if (rowKeys.empty())
        return out;
    // Print order of the header values; the cells follow their headers.
    std::vector<QStringList> rows = rowKeys;
    std::vector<QStringList> columns = columnKeys;
    sortKeys(rows, cross.rowSort);
    sortKeys(columns, cross.columnSort);
    // Warnings come per cell and per field, so one field may warn many times.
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

    // Header levels: one per row and column field; subtotals after each group of an outer level.
    const int levelsC = std::max<int>(1, int(columnFields.size()));
    const int levelsR = std::max<int>(1, int(rowFields.size()));
    // A kind's samples, in the order they appear in cross.samples.
    auto samplesOf = [&](const char* kind) {
        std::vector<const MemoView*> list;
        for (const auto& [k, memo] : cross.samples)
            if (k == QLatin1String(kind))
                list.push_back(memo.get());
        return list;
    };
    // An index out of range falls back to the first sample, or null when there is none.
    auto at = [](const std::vector<const MemoView*>& list, int i) -> const MemoView* {
        return i >= 0 && size_t(i) < list.size() ? list[size_t(i)] : (list.empty() ? nullptr : list.front());
    };
    // The samples: cell memos come per cell field, for a data cell and for each kind of total (a group's
    // subtotal or the grand total) of the column and of the row, in the order (column total kind, row
    // total kind, field).
    const std::vector<const MemoView*> cellSamples = samplesOf("cellmemos");
    const std::vector<const MemoView*> nameSamples = samplesOf("cellheadermemos");
    const std::vector<const MemoView*> cornerSamples = samplesOf("cornermemos");
    const std::vector<const MemoView*> columnSamples = samplesOf("columnmemos");
    const std::vector<const MemoView*> rowSamples = samplesOf("rowmemos");
    const std::vector<const MemoView*> columnTotals = samplesOf("columntotalmemos");
    const std::vector<const MemoView*> rowTotals = samplesOf("rowtotalmemos");
    // A slot's total kind: 0 for values, 1 for the innermost subtotal ... `levels` for the grand total.
    auto totalKind = [](const Slot& s, int levels) {
        // With three levels, subtotal level 1 gives kind 1, level 0 gives 2, and the grand total
        // (-1) gives 3.
        return s.totalLevel == Slot::kValueSlot ? 0 : levels - 1 - s.totalLevel;
    };
    // The full table is used only when it has exactly n*(levelsC+1)*(levelsR+1) samples. E.g. n=2
    // and one level each way gives 8 samples, and the grand column total on a value row, field 1,
    // reads index (1*2+0)*2+1 = 5. Otherwise the field index is clamped to the last sample.
    auto cellSample = [&](int columnKind, int rowKind, int k) -> const MemoView* {
        if (cellSamples.empty())
            return nullptr;
        if (cellSamples.size() != size_t(n) * size_t(levelsC + 1) * size_t(levelsR + 1))
            return cellSamples[std::min(size_t(k), cellSamples.size() - 1)];
        return cellSamples[(size_t(columnKind) * size_t(levelsR + 1) + size_t(rowKind)) * size_t(n) +
                           size_t(k)];
    };
    // Totals memos: the first is the grand total's, then one per group level.
    auto totalSample = [&](const std::vector<const MemoView*>& list, const Slot& s) {
        return at(list, s.totalLevel + 1);
    };
    auto totalText = [&](const MemoView* sample, const Slot& s) {
        return sample && !sample->text.isEmpty() ? sample->text
               : s.totalLevel < 0                ? QStringLiteral("Grand Total")
                                                 : QStringLiteral("Total");
    };
    auto nameOf = [&](int k) {
        const MemoView* s = size_t(k) < nameSamples.size() ? nameSamples[size_t(k)] : nullptr;
        return s && !s->text.isEmpty() ? s->text : fields[k];
    };
    const MemoView* nameSample = nameSamples.empty() ? nullptr : nameSamples.front();

    // Cell size comes from the first data cell sample, else 60 by 22.
    const QSizeF cell = sizeOf(cellSample(0, 0, 0), 60, 22);
    // Header rows take their height from the first column sample, else the cell height.
    const double headerH = sizeOf(at(columnSamples, 0), cell.width(), cell.height()).height();
    const bool hasRowHeaders = !rowFields.isEmpty();
    const bool hasColumnHeaders = !columnFields.isEmpty();
    // Subtotals need headers. The grand total also needs its flag and the first total memo (the
    // grand total's) to be visible.
    const std::vector<Slot> columnSlots = slotsOf(columns, levelsC, hasColumnHeaders,
                                                  cross.showColumnTotal && hasColumnHeaders &&
                                                      (columnTotals.empty() || columnTotals[0]->visible));
    const std::vector<Slot> rowSlots =
        slotsOf(rows, levelsR, hasRowHeaders,
                cross.showRowTotal && hasRowHeaders && (rowTotals.empty() || rowTotals[0]->visible));
    // Several cell fields: one under another in each cell, named in a column after the row headers, or
    // side by side (PlainCells), named in a row under the column headers.
    const bool sideBySide = cross.plainCells && n > 1;
    const bool names = n > 1;
    // Grid columns run: row header levels, a column of field names when fields stack, then the
    // data.
    int grid = 0;
    const int rowHeaderCol = hasRowHeaders ? grid : -1;
    grid += hasRowHeaders ? levelsR : 0;
    const int nameCol = names && !sideBySide ? grid++ : -1;
    const int firstData = grid;
    // Grid columns per slot: n side by side, else 1.
    const int per = sideBySide ? n : 1;
    // E.g. firstData 2, three fields side by side, slot 1, field 2 gives 2 + 3 + 2 = 7.
    auto dataCol = [&](size_t c, int k) { return firstData + int(c) * per + (sideBySide ? k : 0); };
    // Side by side adds a row of field names under the column headers.
    const double namesH = sideBySide ? cell.height() : 0;
    const int headerRows = hasColumnHeaders ? levelsC : 1;
    const double topH = headerRows * headerH + namesH;
    // Stacked fields make each row n cells tall.
    const double rowH = sideBySide ? cell.height() : n * cell.height();

    auto put = [&](std::shared_ptr<MemoView> m, int column, int span) {
        out.push_back({std::move(m), column, span});
    };
    // `across` lays the names side by side at y in columns column0+k; otherwise they stack from y
    // in one column.
    auto nameCells = [&](int column0, double y, bool across) {
        for (int k = 0; k < n; ++k) {
            auto m = cellLike(nameSample, across ? y : y + k * cell.height(),
                              sizeOf(nameSample, cell.width(), 0).width(), cell.height());
            m->text = nameOf(k);
            put(m, across ? column0 + k : column0, 1);
        }
    };

    // The corner: a caption over each row header level when the template has them, else one block.
    if (firstData > 0 && cross.showCorner) {
        if (hasRowHeaders && cornerSamples.size() >= size_t(3 + levelsR) && nameCol < 0) {
            for (int l = 0; l < levelsR; ++l) {
                const MemoView* s = cornerSamples[size_t(3 + l)];
                auto m = cellLike(s, 0, sizeOf(s, 80, 0).width(), topH);
                m->text = s->text;
                put(m, rowHeaderCol + l, 1);
            }
        } else {
            const MemoView* s = cornerSamples.size() >= 4 ? cornerSamples[3] : at(cornerSamples, 0);
            put(cellLike(s, 0, sizeOf(s, 80, 0).width(), topH), 0, firstData);
        }
    }
    // Column headers: a key's part at each level spans the columns of its group; a subtotal's caption
    // stands under its group's level, the grand total's over all levels.
    for (size_t c = 0; c < columnSlots.size(); ++c) {
        const Slot& slot = columnSlots[c];
        // A total's caption runs from the level under its group down to the last header row. With
        // two header rows a level-0 subtotal starts at headerH and is one row tall, and the grand
        // total fills both rows.
        if (slot.totalLevel != Slot::kValueSlot) {
            const MemoView* s = totalSample(columnTotals, slot);
            const int fromLevel = slot.totalLevel + 1;
            auto m = cellLike(s, fromLevel * headerH, sizeOf(s, cell.width(), 0).width(),
                              (headerRows - fromLevel) * headerH);
            m->text = totalText(s, slot);
            put(m, dataCol(c, 0), per);
        } else {
            const QStringList& key = columns[slot.keys.front()];
            for (int l = 0; l < headerRows; ++l) {
                // A group's header stands over its first column and spans its columns and subtotals.
                if (c > 0 && columns[columnSlots[c - 1].keys.front()].mid(0, l + 1) == key.mid(0, l + 1))
                    continue;
                int span = 0;
                // The span counts value slots and subtotals of this level or deeper while the
                // prefix holds, and stops at the grand total or an outer subtotal. For A/x, A/y,
                // subtotal A, B/x, level 0 at A/x spans 3.
                for (size_t e = c; e < columnSlots.size(); ++e) {
                    const Slot& t = columnSlots[e];
                    if (t.totalLevel == -1 || columns[t.keys.front()].mid(0, l + 1) != key.mid(0, l + 1) ||
                        (t.totalLevel != Slot::kValueSlot && t.totalLevel < l))
                        break;
                    ++span;
                }
                const MemoView* s = at(columnSamples, l);
                auto m = cellLike(s, l * headerH, sizeOf(s, cell.width(), 0).width(), headerH);
                m->text = key.value(l);
                put(m, dataCol(c, 0), std::max(1, span) * per);
            }
        }
        // Every slot, totals included, gets its own row of field names when fields sit side by
        // side.
        if (sideBySide)
            nameCells(dataCol(c, 0), headerRows * headerH, true);
    }

    // The aggregates of every (row slot, column slot) pair, gathered from the cells.
    std::vector<std::vector<size_t>> columnSlotsOfKey(columns.size());
    for (size_t cs = 0; cs < columnSlots.size(); ++cs)
        for (size_t key : columnSlots[cs].keys)
            columnSlotsOfKey[key].push_back(cs);
    std::vector<std::vector<size_t>> rowSlotsOfKey(rows.size());
    for (size_t rs = 0; rs < rowSlots.size(); ++rs)
        for (size_t key : rowSlots[rs].keys)
            rowSlotsOfKey[key].push_back(rs);
    // Maps keys back to sorted positions, because `cells` is indexed in first-seen order.
    std::map<QStringList, size_t> sortedColumn;
    for (size_t i = 0; i < columns.size(); ++i)
        sortedColumn.emplace(columns[i], i);
    std::map<QStringList, size_t> sortedRow;
    for (size_t i = 0; i < rows.size(); ++i)
        sortedRow.emplace(rows[i], i);
    // Each cell is merged into every (row slot, column slot) pair that covers it. E.g. a key in
    // three row slots and two column slots is merged six times.
    std::map<std::pair<size_t, size_t>, std::vector<Acc>> slotAccs;
    for (const auto& [at2, accs] : cells) {
        const size_t r = sortedRow.at(rowKeys[at2.first]);
        const size_t c = sortedColumn.at(columnKeys[at2.second]);
        for (size_t rs : rowSlotsOfKey[r])
            for (size_t cs : columnSlotsOfKey[c]) {
                std::vector<Acc>& target = slotAccs[{rs, cs}];
                target.resize(size_t(n));
                for (int k = 0; k < n; ++k)
                    target[size_t(k)].merge(accs[size_t(k)]);
            }
    }

    // Pairs without data read these empty accumulators, whose cells print empty.
    const std::vector<Acc> none(static_cast<size_t>(n));
    // Rows start under the header rows and the names row.
    double y = topH;
    for (size_t rs = 0; rs < rowSlots.size(); ++rs) {
        const Slot& row = rowSlots[rs];
        const bool totalRow = row.totalLevel != Slot::kValueSlot;
        if (hasRowHeaders) {
            // A total row's caption spans from the level under its group to the last row header
            // level.
            if (totalRow) {
                const MemoView* s = totalSample(rowTotals, row);
                const int fromLevel = row.totalLevel + 1;
                auto h = cellLike(s, y, sizeOf(s, 80, 0).width(), rowH);
                h->text = totalText(s, row);
                put(h, rowHeaderCol + fromLevel, levelsR - fromLevel);
            } else {
                const QStringList& key = rows[row.keys.front()];
                for (int l = 0; l < levelsR; ++l) {
                    // A group's header stands at its first row and spans its rows and subtotals.
                    if (rs > 0 && rows[rowSlots[rs - 1].keys.front()].mid(0, l + 1) == key.mid(0, l + 1))
                        continue;
                    int span = 0;
                    for (size_t e = rs; e < rowSlots.size(); ++e) {
                        const Slot& t = rowSlots[e];
                        if (t.totalLevel == -1 || rows[t.keys.front()].mid(0, l + 1) != key.mid(0, l + 1) ||
                            (t.totalLevel != Slot::kValueSlot && t.totalLevel < l))
                            break;
                        ++span;
                    }
                    const MemoView* s = at(rowSamples, l);
                    auto h = cellLike(s, y, sizeOf(s, 80, 0).width(), std::max(1, span) * rowH);
                    h->text = key.value(l);
                    put(h, rowHeaderCol + l, 1);
                }
            }
        }
        if (nameCol >= 0)
            nameCells(nameCol, y, false);
        for (size_t cs = 0; cs < columnSlots.size(); ++cs) {
            const Slot& column = columnSlots[cs];
            const bool totalColumn = column.totalLevel != Slot::kValueSlot;
            const auto found = slotAccs.find({rs, cs});
            const std::vector<Acc>& accs = found == slotAccs.end() ? none : found->second;
            for (int k = 0; k < n; ++k) {
                // Each data cell takes the sample of its column kind, row kind and field.
                const MemoView* s = cellSample(totalKind(column, levelsC), totalKind(row, levelsR), k);
                auto m = cellLike(s, sideBySide ? y : y + k * cell.height(),
                                  sizeOf(s, cell.width(), 0).width(), cell.height());
                // Totals in either direction are bold, and a field without an aggregate prints
                // nothing in them.
                setValue(*m, accs[size_t(k)], functions[size_t(k)], totalColumn || totalRow);
                if (totalColumn || totalRow)
                    m->font.style |= Font::Bold;
                put(m, dataCol(cs, k), 1);
                // Slot indices (not grid columns) locate the data cell within the cross.
                out.back().rowIndex = int(rs);
                out.back().columnIndex = int(cs);
            }
        }
        y += rowH;
    }
    return out;
}

// The grid's width is the furthest column+span. A single-span cell widens its column to the larger
// of its memo width and `neededWidth`. A spanning cell then shares its shortfall evenly: needing
// 100 over 30 and 50 adds 10 to each. Spanning cells are handled in list order, so later ones see
// earlier widening.
void fitCrossColumns(std::vector<CrossCell>& cells,
                     const std::function<double(const MemoView&)>& neededWidth) {
    int count = 0;
    for (const CrossCell& c : cells)
        count = std::max(count, c.column + c.span);
    std::vector<double> widths(size_t(count), 0);
    std::vector<double> needed(cells.size());
    for (size_t i = 0; i < cells.size(); ++i) {
        // A cell is never made narrower than its memo already is.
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
    // Running sums of the widths give each grid column's left edge, starting at 0.
    std::vector<double> lefts(size_t(count) + 1, 0);
    for (int k = 0; k < count; ++k)
        lefts[size_t(k) + 1] = lefts[size_t(k)] + widths[size_t(k)];
    for (CrossCell& c : cells) {
        c.memo->left = lefts[size_t(c.column)];
        c.memo->width = lefts[size_t(c.column + c.span)] - lefts[size_t(c.column)];
    }
}

} // namespace tarvex::engine
