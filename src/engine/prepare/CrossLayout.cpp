#include "CrossLayout_p.h"

#include <QLocale>

#include <map>

namespace tarvex::engine {

namespace {

// A cross tab wider or longer than this stops growing (a field with a value per record).
constexpr size_t kMaxKeys = 2000;

struct Cell {
    double sum = 0;
    qint64 count = 0;
    bool numeric = true;
};

std::shared_ptr<MemoView> cellLike(const MemoView* sample, double left, double top, double width, double height)
{
    auto m = std::make_shared<MemoView>();
    if (sample) {
        AttributeBag bag;
        sample->writeAttributes(bag);
        m->readAttributes(bag);
    } else {
        m->frame.sides = Frame::All;
    }
    m->left = left;
    m->top = top;
    m->width = width;
    m->height = height;
    m->visible = true;
    m->allowExpressions = false;
    return m;
}

QString keyOf(const DataSet& ds, const QStringList& fields)
{
    QStringList parts;
    for (const QString& f : fields) {
        const auto v = ds.fieldValue(f);
        parts << (v ? v->toString() : QString());
    }
    return parts.join(QStringLiteral(", "));
}

// Sums print through the cell memo's display format; counts and texts as they are.
void setValue(MemoView& m, const Cell& c)
{
    if (c.numeric && c.count > 0) {
        m.text = QStringLiteral("[%1]").arg(QString::number(c.sum, 'g', 15));
        m.allowExpressions = true;
    } else {
        m.text = c.count > 0 ? QString::number(c.count) : QString();
    }
}

} // namespace


std::vector<std::shared_ptr<MemoView>> buildCrossCells(const CrossView& cross, Report& report, QString* warning)
{
    std::vector<std::shared_ptr<MemoView>> out;
    DataSet* ds = report.findDataSet(cross.boundDataSetName());
    if (!ds) {
        if (warning)
            *warning = QStringLiteral("data set '%1' is not bound").arg(cross.boundDataSetName());
        return out;
    }
    // Gather: row key -> column key -> sum of the first cell field.
    std::vector<QString> rows;
    std::vector<QString> columns;
    std::map<QString, size_t> rowIndex;
    std::map<QString, size_t> columnIndex;
    std::map<std::pair<size_t, size_t>, Cell> cells;
    const QString cellField = cross.cellFields.isEmpty() ? QString() : cross.cellFields.front();
    ds->first();
    for (int n = 0; !ds->eof() && n < 1000000; ++n, ds->next()) {
        const QString rk = keyOf(*ds, cross.rowFields);
        const QString ck = keyOf(*ds, cross.columnFields);
        if (!rowIndex.count(rk)) {
            if (rows.size() >= kMaxKeys)
                continue;
            rowIndex[rk] = rows.size();
            rows.push_back(rk);
        }
        if (!columnIndex.count(ck)) {
            if (columns.size() >= kMaxKeys)
                continue;
            columnIndex[ck] = columns.size();
            columns.push_back(ck);
        }
        Cell& c = cells[{rowIndex[rk], columnIndex[ck]}];
        const auto v = cellField.isEmpty() ? std::optional<Value>() : ds->fieldValue(cellField);
        if (!v || v->isNull())
            continue;
        bool ok = v->isNumber();
        double d = ok ? v->toReal() : QLocale::c().toDouble(v->toString().trimmed(), &ok);
        if (!ok)
            c.numeric = false;
        c.sum += ok ? d : 0;
        ++c.count;
    }
    if (rows.empty())
        return out;

    const MemoView* cellSample = cross.sample(QStringLiteral("cellmemos"));
    const MemoView* columnSample = cross.sample(QStringLiteral("columnmemos"));
    const MemoView* rowSample = cross.sample(QStringLiteral("rowmemos"));
    const MemoView* columnTotal = cross.sample(QStringLiteral("columntotalmemos"));
    const MemoView* rowTotal = cross.sample(QStringLiteral("rowtotalmemos"));
    auto sizeOf = [](const MemoView* m, double w, double h) {
        return QSizeF(m && m->width > 0 ? m->width : w, m && m->height > 0 ? m->height : h);
    };
    const QSizeF cell = sizeOf(cellSample, 60, 22);
    const double headerH = sizeOf(columnSample, cell.width(), cell.height()).height();
    const bool hasRowHeaders = !cross.rowFields.isEmpty();
    const double rowHeaderW = hasRowHeaders ? sizeOf(rowSample, 80, cell.height()).width() : 0;
    const bool columnTotals = cross.showColumnTotal && (!columnTotal || columnTotal->visible) && !cross.columnFields.isEmpty();
    const bool rowTotals = cross.showRowTotal && (!rowTotal || rowTotal->visible) && hasRowHeaders;

    if (hasRowHeaders)
        out.push_back(cellLike(cross.sample(QStringLiteral("cornermemos")), 0, 0, rowHeaderW, headerH));
    double x = rowHeaderW;
    for (const QString& c : columns) {
        auto m = cellLike(columnSample, x, 0, cell.width(), headerH);
        m->text = c;
        out.push_back(m);
        x += cell.width();
    }
    if (columnTotals) {
        auto m = cellLike(columnTotal, x, 0, cell.width(), headerH);
        m->text = columnTotal && !columnTotal->text.isEmpty() ? columnTotal->text : QStringLiteral("Total");
        out.push_back(m);
    }
    double y = headerH;
    std::vector<Cell> perColumn(columns.size());
    Cell grand;
    auto addTo = [](Cell& into, const Cell& c) {
        into.sum += c.sum;
        into.count += c.count;
        into.numeric = into.numeric && c.numeric;
    };
    for (size_t r = 0; r < rows.size(); ++r) {
        if (hasRowHeaders) {
            auto h = cellLike(rowSample, 0, y, rowHeaderW, cell.height());
            h->text = rows[r];
            out.push_back(h);
        }
        Cell rowSum;
        x = rowHeaderW;
        for (size_t c = 0; c < columns.size(); ++c) {
            const auto it = cells.find({r, c});
            const Cell value = it == cells.end() ? Cell{} : it->second;
            auto m = cellLike(cellSample, x, y, cell.width(), cell.height());
            setValue(*m, value);
            out.push_back(m);
            addTo(rowSum, value);
            addTo(perColumn[c], value);
            x += cell.width();
        }
        if (columnTotals) {
            auto m = cellLike(cellSample, x, y, cell.width(), cell.height());
            setValue(*m, rowSum);
            m->font.style |= Font::Bold;
            out.push_back(m);
        }
        addTo(grand, rowSum);
        y += cell.height();
    }
    if (rowTotals) {
        auto h = cellLike(rowTotal, 0, y, rowHeaderW, cell.height());
        h->text = rowTotal && !rowTotal->text.isEmpty() ? rowTotal->text : QStringLiteral("Total");
        out.push_back(h);
        x = rowHeaderW;
        for (size_t c = 0; c <= columns.size(); ++c) {
            if (c == columns.size() && !columnTotals)
                break;
            auto m = cellLike(cellSample, x, y, cell.width(), cell.height());
            setValue(*m, c < columns.size() ? perColumn[c] : grand);
            m->font.style |= Font::Bold;
            out.push_back(m);
            x += cell.width();
        }
    }
    return out;
}

} // namespace tarvex::engine
