/*
 * Supplies the inspector rows that only some kinds of element have: barcode, table, cross-tab,
 * chart, rich text, check box and gradient. addKindRows picks the set from element.kind() and
 * appends a section heading followed by prop<T> rows, each a getter and a setter on the concrete
 * view; some rows also carry a limit that narrows a value and says why. The table rows call
 * resizeTableGrid, which adds or removes column and row parts with their cells and keeps the
 * table's own size in step. barcodeKinds gives the template names of one barcode family, which the
 * barcode kind setter uses to refuse a name of the other family.
 */
#include "KindProperties.h"

#include "BarcodeView.h"
#include "ChartView.h"
#include "CheckBoxView.h"
#include "CrossView.h"
#include "GradientView.h"
#include "PropertyRows.h"
#include "RichView.h"
#include "TableView.h"

#include <algorithm>

namespace tarvex::designer {

using namespace engine;
using namespace rows;

namespace {

// A barcode kind: name is what barType stores, shown is the label offered in the choice list, and
// twoD puts the kind into one of two families. The table below has 20 one-D kinds and 5 two-D
// ones.
struct BarcodeKind {
    const char* name; ///< as the template names it
    const char* shown;
    bool twoD;
};

// The symbologies the engine draws.
constexpr BarcodeKind kBarcodeKinds[] = {
    {"bcCode128", "Code 128", false},
    {"bcCode128A", "Code 128 A", false},
    {"bcCode128B", "Code 128 B", false},
    {"bcCode128C", "Code 128 C", false},
    {"bcCode39", "Code 39", false},
    {"bcCode39Extended", "Code 39 Extended", false},
    {"bcCode93", "Code 93", false},
    {"bcCode93Extended", "Code 93 Extended", false},
    {"bcCodeEAN8", "EAN-8", false},
    {"bcCodeEAN13", "EAN-13", false},
    {"bcCodeEAN128", "GS1-128 (EAN-128)", false},
    {"bcCodeUPC_A", "UPC-A", false},
    {"bcCodeUPC_E0", "UPC-E0", false},
    {"bcCodeUPC_E1", "UPC-E1", false},
    {"bcCodeCodabar", "Codabar", false},
    {"bcCode_2_5_interleaved", "2 of 5 interleaved", false},
    {"bcCode_2_5_industrial", "2 of 5 industrial", false},
    {"bcCode_2_5_matrix", "2 of 5 matrix", false},
    {"bcCodeMSI", "MSI", false},
    {"bcCodePostNet", "PostNet", false},
    {"bcCodeQR", "QR", true},
    {"bcCodeDataMatrix", "Data Matrix", true},
    {"bcCodePDF417", "PDF417", true},
    {"bcCodeAztec", "Aztec", true},
    {"bcCodeMaxiCode", "MaxiCode", true},
};

// "a; b" in the inspector, a list in the model.
QVariant joined(const QStringList& list) {
    // ["A", "B"] becomes "A; B", which split turns back into the same list.
    return list.join(QStringLiteral("; "));
}

QStringList split(const QVariant& v) {
    // Parts are trimmed and empty ones dropped, so "A; ;B;" gives ["A", "B"].
    QStringList out;
    for (const QString& part : v.toString().split(QLatin1Char(';')))
        if (!part.trimmed().isEmpty())
            out << part.trimmed();
    return out;
}

QList<QPair<QString, QVariant>> dataSetChoices(const Report& report) {
    // The first choice stores an empty name. Only data sets the report already refers to follow;
    // the Choice refresher adds any other stored name when it meets one.
    QList<QPair<QString, QVariant>> sets{{tr2("(нет)\r\n(none)"), QString()}};
    for (const QString& n : report.referencedDataSets())
        sets.append({n, n});
    return sets;
}

// The choice list is built from the first element's family. The setter checks each element's own
// family, so in a selection mixing 1-D and 2-D barcodes a kind of the wrong family leaves that
// element unchanged.
void addBarcodeRows(std::vector<P>& out, const BarcodeView& element) {
    out.push_back(section(tr2("Штрихкод\r\nBarcode")));
    // The kinds of the element's own family: a 1-D element takes 1-D kinds, a 2-D one 2-D kinds.
    const bool twoD = element.is2D();
    QList<QPair<QString, QVariant>> kinds;
    for (const BarcodeKind& k : kBarcodeKinds)
        if (k.twoD == twoD)
            kinds.append({QLatin1String(k.shown), QLatin1String(k.name)});
    out.push_back(prop<BarcodeView>(
        tr2("Вид кода\r\nCode kind"), E::Choice,
        [](const BarcodeView& b) { return QVariant(b.effectiveType()); },
        [](BarcodeView& b, const QVariant& v) {
            if (barcodeKinds(b.is2D()).contains(v.toString()))
                b.barType = v.toString();
        },
        kinds));
    out.push_back(prop<BarcodeView>(
        tr2("Текст кода\r\nCode text"), E::Line, [](const BarcodeView& b) { return QVariant(b.text); },
        [](BarcodeView& b, const QVariant& v) { b.text = v.toString(); }));
    out.push_back(prop<BarcodeView>(
        tr2("Выражение\r\nExpression"), E::Line, [](const BarcodeView& b) { return QVariant(b.expression); },
        [](BarcodeView& b, const QVariant& v) { b.expression = v.toString(); }));
    // The check sum row is offered only for a 1-D first element.
    if (!twoD)
        out.push_back(prop<BarcodeView>(
            tr2("Контрольная сумма\r\nCheck sum"), E::Bool,
            [](const BarcodeView& b) { return QVariant(b.calcCheckSum); },
            [](BarcodeView& b, const QVariant& v) { b.calcCheckSum = v.toBool(); }));
    out.push_back(prop<BarcodeView>(
        tr2("Показывать текст\r\nShow text"), E::Bool,
        [](const BarcodeView& b) { return QVariant(b.showText); },
        [](BarcodeView& b, const QVariant& v) { b.showText = v.toBool(); }));
    out.push_back(prop<BarcodeView>(
        tr2("Масштаб\r\nZoom"), E::Real, [](const BarcodeView& b) { return QVariant(b.zoom); },
        [](BarcodeView& b, const QVariant& v) { b.zoom = v.toDouble(); }));
    out.back().limit = [](const Object&, QVariant& v) {
        // A zoom of 12 becomes 10 and 0.2 becomes 0.5, each with the notice. A value of 3 stands
        // and returns an empty reason.
        const double z = std::clamp(v.toDouble(), 0.5, 10.0);
        if (z == v.toDouble())
            return QString();
        v = z;
        return tr2("Масштаб штрихкода от 0,5 до 10.\r\nA barcode's zoom is from 0.5 to 10.");
    };
    out.push_back(prop<BarcodeView>(
        tr2("Поворот\r\nRotation"), E::Choice, [](const BarcodeView& b) { return QVariant(b.rotation); },
        [](BarcodeView& b, const QVariant& v) { b.rotation = v.toInt(); },
        {{QStringLiteral("0°"), 0},
         {QStringLiteral("90°"), 90},
         {QStringLiteral("180°"), 180},
         {QStringLiteral("270°"), 270}}));
    out.push_back(prop<BarcodeView>(
        tr2("Цвет штрихов\r\nBar colour"), E::Color,
        [](const BarcodeView& b) { return QVariant(b.barColor); },
        [](BarcodeView& b, const QVariant& v) { b.barColor = v.toInt(); }));
}

// Two Int rows, columns then rows, are built by one loop.
void addTableRows(std::vector<P>& out) {
    out.push_back(section(tr2("Таблица\r\nTable")));
    const std::pair<const char*, bool> grid[] = {{"Столбцов\r\nColumns", true}, {"Строк\r\nRows", false}};
    for (const auto& [label, columns] : grid) {
        // Copied into a plain bool because a lambda cannot capture a structured binding before
        // C++20. The same holds for the member pointers below.
        const bool c = columns;
        out.push_back(prop<TableView>(
            tr2(label), E::Int,
            [c](const TableView& t) {
                return QVariant(int(c ? t.columnWidths().size() : t.rowHeights().size()));
            },
            [c](TableView& t, const QVariant& v) { resizeTableGrid(t, v.toInt(), c); }));
        out.back().limit = [](const Object&, QVariant& v) {
            // 0 becomes 1 and 150 becomes 100. resizeTableGrid also never goes below one part.
            const int n = std::clamp(v.toInt(), 1, 100);
            if (n == v.toInt())
                return QString();
            v = n;
            return tr2("В таблице от 1 до 100 столбцов и строк.\r\nA table has 1 to 100 columns and rows.");
        };
    }
}

void addCrossRows(std::vector<P>& out, const Report& report) {
    out.push_back(section(tr2("Кросс-таблица\r\nCross-tab")));
    out.push_back(prop<CrossView>(
        tr2("Набор данных\r\nData set"), E::Choice,
        [](const CrossView& c) { return QVariant(c.boundDataSetName()); },
        [](CrossView& c, const QVariant& v) {
            // The component reference is cleared together with the new name, so only the chosen
            // name stays set.
            c.dataSetName = v.toString();
            c.dataSetComponent.clear();
        },
        dataSetChoices(report)));
    // Each list field is edited as one line: joined for display, split when stored.
    const std::pair<const char*, QStringList CrossView::*> fields[] = {
        {"Поля строк (через ;)\r\nRow fields (; between)", &CrossView::rowFields},
        {"Поля столбцов (через ;)\r\nColumn fields (; between)", &CrossView::columnFields},
        {"Поля ячеек (через ;)\r\nCell fields (; between)", &CrossView::cellFields}};
    for (const auto& [label, member] : fields) {
        QStringList CrossView::*m = member;
        out.push_back(prop<CrossView>(
            tr2(label), E::Line, [m](const CrossView& c) { return joined(c.*m); },
            [m](CrossView& c, const QVariant& v) { c.*m = split(v); }));
    }
    // The three flag rows differ only in the member they reach, so one loop over member pointers
    // builds them.
    const std::pair<const char*, bool CrossView::*> flags[] = {
        {"Итоги строк\r\nRow totals", &CrossView::showRowTotal},
        {"Итоги столбцов\r\nColumn totals", &CrossView::showColumnTotal},
        {"Угол\r\nCorner", &CrossView::showCorner}};
    for (const auto& [label, member] : flags) {
        bool CrossView::*m = member;
        out.push_back(prop<CrossView>(
            tr2(label), E::Bool, [m](const CrossView& c) { return QVariant(c.*m); },
            [m](CrossView& c, const QVariant& v) { c.*m = v.toBool(); }));
    }
}

// The chart's title, legend and axes live in its chart stream, which is written back as it was
// read; what the inspector edits is what the template keeps as text: the first series' data.
void addChartRows(std::vector<P>& out, const Report& report) {
    out.push_back(section(tr2("Диаграмма: первый ряд\r\nChart: first series")));
    out.push_back(prop<ChartView>(
        tr2("Набор данных ряда\r\nSeries data set"), E::Choice,
        [](const ChartView& c) {
            // A chart without series reads as empty. Each setter below creates the first series
            // when none exists, so a value typed for an empty chart is kept.
            return QVariant(c.series.empty() ? QString() : c.series.front().dataSetName);
        },
        [](ChartView& c, const QVariant& v) {
            if (c.series.empty())
                c.series.emplace_back();
            c.series.front().dataSetName = v.toString();
        },
        dataSetChoices(report)));
    // Values come from source2 and labels from source1, as the labels say.
    const std::pair<const char*, QString ChartSeries::*> data[] = {
        {"Значения ряда (через ;)\r\nSeries values (; between)", &ChartSeries::source2},
        {"Подписи ряда (через ;)\r\nSeries labels (; between)", &ChartSeries::source1}};
    for (const auto& [label, member] : data) {
        QString ChartSeries::*m = member;
        out.push_back(prop<ChartView>(
            tr2(label), E::Line,
            [m](const ChartView& c) { return QVariant(c.series.empty() ? QString() : c.series.front().*m); },
            [m](ChartView& c, const QVariant& v) {
                if (c.series.empty())
                    c.series.emplace_back();
                c.series.front().*m = v.toString();
            }));
    }
}

void addRichRows(std::vector<P>& out) {
    out.push_back(section(tr2("Форматированный текст\r\nRich text")));
    // A Text row, so it gets the inspector's multi-line editor and is applied as it is typed.
    out.push_back(prop<RichView>(
        tr2("Содержимое (RTF или текст)\r\nContent (RTF or text)"), E::Text,
        [](const RichView& r) { return QVariant(r.richText); },
        [](RichView& r, const QVariant& v) { r.richText = v.toString(); }));
    // Stretch modes are stored as ints in the choices and cast back to StretchMode on write.
    out.push_back(prop<RichView>(
        tr2("Растягивание\r\nStretch"), E::Choice,
        [](const RichView& r) { return QVariant(int(r.stretchMode)); },
        [](RichView& r, const QVariant& v) { r.stretchMode = StretchMode(v.toInt()); },
        {{tr2("Нет\r\nNone"), int(StretchMode::DontStretch)},
         {tr2("По тексту (растет и сжимается)\r\nTo text (grows and shrinks)"),
          int(StretchMode::ActualHeight)},
         {tr2("До высоты бэнда\r\nTo band height"), int(StretchMode::MaxHeight)}}));
}

void addCheckBoxRows(std::vector<P>& out) {
    using M = CheckBoxView::Mark;
    using U = CheckBoxView::Unmarked;
    out.push_back(section(tr2("Флажок\r\nCheck box")));
    // Both the fixed tick state and the tick expression are editable rows.
    out.push_back(prop<CheckBoxView>(
        tr2("Отмечен\r\nTicked"), E::Bool, [](const CheckBoxView& c) { return QVariant(c.checked); },
        [](CheckBoxView& c, const QVariant& v) { c.checked = v.toBool(); }));
    out.push_back(prop<CheckBoxView>(
        tr2("Условие отметки\r\nTicked when"), E::Line,
        [](const CheckBoxView& c) { return QVariant(c.expression); },
        [](CheckBoxView& c, const QVariant& v) { c.expression = v.toString(); }));
    // The mark and unmarked enums travel through the choice list as ints.
    out.push_back(prop<CheckBoxView>(
        tr2("Знак\r\nMark"), E::Choice, [](const CheckBoxView& c) { return QVariant(int(c.mark)); },
        [](CheckBoxView& c, const QVariant& v) { c.mark = M(v.toInt()); },
        {{tr2("Галочка\r\nTick"), int(M::Check)},
         {tr2("Крестик\r\nCross"), int(M::Cross)},
         {tr2("Крест во всю клетку\r\nFull cross"), int(M::LineCross)},
         {tr2("Плюс\r\nPlus"), int(M::Plus)}}));
    out.push_back(prop<CheckBoxView>(
        tr2("Без отметки\r\nWhen not ticked"), E::Choice,
        [](const CheckBoxView& c) { return QVariant(int(c.unmarked)); },
        [](CheckBoxView& c, const QVariant& v) { c.unmarked = U(v.toInt()); },
        {{tr2("Пусто\r\nEmpty"), int(U::Empty)},
         {tr2("Крестик\r\nCross"), int(U::Cross)},
         {tr2("Крест во всю клетку\r\nFull cross"), int(U::LineCross)},
         {tr2("Минус\r\nMinus"), int(U::Minus)}}));
    out.push_back(prop<CheckBoxView>(
        tr2("Цвет знака\r\nMark colour"), E::Color,
        [](const CheckBoxView& c) { return QVariant(c.checkColor); },
        [](CheckBoxView& c, const QVariant& v) { c.checkColor = v.toInt(); }));
}

void addGradientRows(std::vector<P>& out) {
    using S = GradientView::Style;
    out.push_back(section(tr2("Градиент\r\nGradient")));
    // Six gradient styles, each stored as its int value.
    out.push_back(prop<GradientView>(
        tr2("Вид\r\nStyle"), E::Choice, [](const GradientView& g) { return QVariant(int(g.style)); },
        [](GradientView& g, const QVariant& v) { g.style = S(v.toInt()); },
        {{tr2("Слева направо\r\nLeft to right"), int(S::Horizontal)},
         {tr2("Сверху вниз\r\nTop to bottom"), int(S::Vertical)},
         {tr2("Эллипс\r\nElliptic"), int(S::Elliptic)},
         {tr2("Прямоугольник\r\nRectangle"), int(S::Rectangle)},
         {tr2("К середине по вертикали\r\nTo the middle, vertical"), int(S::VertCenter)},
         {tr2("К середине по горизонтали\r\nTo the middle, horizontal"), int(S::HorizCenter)}}));
    out.push_back(prop<GradientView>(
        tr2("Начальный цвет\r\nBegin colour"), E::Color,
        [](const GradientView& g) { return QVariant(g.beginColor); },
        [](GradientView& g, const QVariant& v) { g.beginColor = v.toInt(); }));
    out.push_back(prop<GradientView>(
        tr2("Конечный цвет\r\nEnd colour"), E::Color,
        [](const GradientView& g) { return QVariant(g.endColor); },
        [](GradientView& g, const QVariant& v) { g.endColor = v.toInt(); }));
}

// The part of a table that keeps its columns (true) or its rows.
std::vector<Object*> tableParts(Object& table, bool columns) {
    // Collects the direct children that are column parts or row parts, in child order. Cells are
    // children of the rows, not of the table.
    std::vector<Object*> out;
    const QLatin1String type = columns ? QLatin1String("TfrxTableColumn") : QLatin1String("TfrxTableRow");
    for (const auto& c : table.children())
        if (c->typeName() == type)
            out.push_back(c.get());
    return out;
}

// An empty cell that looks like `like` (its font, frame, fill and alignment).
std::unique_ptr<MemoView> cellLike(const MemoView* like) {
    // A new cell has no geometry of its own. With like null it keeps MemoView's defaults.
    auto cell = std::make_unique<MemoView>(QStringLiteral("TfrxTableCell"));
    cell->hasGeometry = false;
    if (like) {
        cell->font = like->font;
        cell->parentFont = like->parentFont;
        cell->frame = like->frame;
        cell->fillColor = like->fillColor;
        cell->hAlign = like->hAlign;
        cell->vAlign = like->vAlign;
    }
    return cell;
}

// Names for the new parts of a table, unique in the template and among each other.
class PartNames {
public:
    // Walks up to the top of the tree, so the uniqueness check covers the whole template.
    explicit PartNames(const Object& table) : root_(&table) {
        while (root_->parent())
            root_ = root_->parent();
    }
    QString next(const QString& stem) {
        // Tries stem1, stem2 and so on. A name is skipped when the template has it or when this
        // object already handed it out, which covers new parts not yet added to the tree. With
        // Table1Column1 to Table1Column3 present, the result is Table1Column4.
        for (int i = 1;; ++i) {
            const QString name = stem + QString::number(i);
            if (!root_->findDescendant(name) && !given_.contains(name)) {
                given_ << name;
                return name;
            }
        }
    }

private:
    const Object* root_;
    QStringList given_;
};

} // namespace

const QStringList& barcodeKinds(bool twoD) {
    // The two lists are built once, on first use, and returned by reference.
    static const auto list = [](bool wanted) {
        QStringList out;
        for (const BarcodeKind& k : kBarcodeKinds)
            if (k.twoD == wanted)
                out << QLatin1String(k.name);
        return out;
    };
    static const QStringList oneD = list(false), twoDKinds = list(true);
    return twoD ? twoDKinds : oneD;
}

void resizeTableGrid(Object& table, int count, bool columns) {
    // The count is at least 1. When the table has no part of the kind being resized, nothing
    // changes and its size stays as it was.
    count = std::max(1, count);
    const std::vector<Object*> parts = tableParts(table, columns);
    const std::vector<Object*> rowsOf = tableParts(table, false);
    const QString sizeKey = columns ? QStringLiteral("Width") : QStringLiteral("Height");
    // change sums the sizes added (positive) or removed (negative), so the table's own size can
    // follow.
    double change = 0;
    PartNames names(table);
    if (int(parts.size()) > count) {
        for (std::size_t i = std::size_t(count); i < parts.size(); ++i) {
            // A part without a parseable size counts as 0.
            change -= AttributeBag::parseReal(parts[i]->extra.value(sizeKey).value_or(QString())).value_or(0);
            table.takeChild(parts[i]);
            if (columns) // the cells of the column go with it
                for (Object* row : rowsOf)
                    while (row->children().size() > std::size_t(count))
                        row->takeChild(row->children().back().get());
        }
    } else if (!parts.empty()) {
        Object* last = parts.back();
        // New parts copy the last part's size, or "0" when it has none.
        const QString size = last->extra.value(sizeKey).value_or(QStringLiteral("0"));
        for (int i = int(parts.size()); i < count; ++i) {
            auto part = std::make_unique<Object>(last->typeName());
            part->hasGeometry = false;
            part->name =
                names.next(table.name + (columns ? QStringLiteral("Column") : QStringLiteral("Row")));
            part->extra.set(sizeKey, size);
            change += AttributeBag::parseReal(size).value_or(0);
            if (columns) {
                // New columns go right after the last existing one, in order. With the last column
                // at child index 4, three columns and a count of 5, the new columns land at
                // indexes 5 and 6.
                table.insertChild(std::size_t(table.indexOfChild(parts.back()) + i - int(parts.size()) + 1),
                                  std::move(part));
                for (Object* row : rowsOf) {
                    // Each row gets one new cell styled like its last cell. An empty row gets a
                    // default cell.
                    const MemoView* like = row->children().empty()
                                               ? nullptr
                                               : dynamic_cast<const MemoView*>(row->children().back().get());
                    auto cell = cellLike(like);
                    cell->name = names.next(table.name + QStringLiteral("Cell"));
                    row->addChild(std::move(cell));
                }
            } else {
                // A new row gets as many cells as the last row, each styled like the cell it
                // copies.
                for (const auto& c : last->children()) {
                    auto cell = cellLike(dynamic_cast<const MemoView*>(c.get()));
                    cell->name = names.next(table.name + QStringLiteral("Cell"));
                    part->addChild(std::move(cell));
                }
                table.addChild(std::move(part));
            }
        }
    }
    // A table with a size of its own keeps it equal to its grid's.
    double& own = columns ? table.width : table.height;
    // Only a positive size is kept in step. Width 300 less two 50-wide columns gives 200, and the
    // result is never below 1.
    if (own > 0)
        own = std::max(1.0, own + change);
}

void addKindRows(std::vector<P>& out, const Object& element, const Report& report) {
    // Kinds not listed get no extra rows.
    switch (element.kind()) {
    case ObjectKind::Barcode: addBarcodeRows(out, static_cast<const BarcodeView&>(element)); break;
    case ObjectKind::Table: addTableRows(out); break;
    case ObjectKind::Cross: addCrossRows(out, report); break;
    case ObjectKind::Chart: addChartRows(out, report); break;
    case ObjectKind::Rich: addRichRows(out); break;
    case ObjectKind::Gradient: addGradientRows(out); break;
    case ObjectKind::CheckBox: addCheckBoxRows(out); break;
    default: break;
    }
}

} // namespace tarvex::designer
