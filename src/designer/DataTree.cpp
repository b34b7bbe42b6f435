/*
 * Fills a drag-only tree with what an author can put into a text: variables grouped by category,
 * data sets with the fields that the template's texts already use, system variables and function
 * templates. Each insertable leaf carries its bracketed expression in a custom role.
 * Double-clicking a leaf emits insertRequested, and dragging one packs the expression and its data
 * set into MIME data. names() gathers the name role for completion after '['. filter hides leaves
 * that don't match. The tree is rebuilt whenever the document reports a reload.
 */
#include "DataTree.h"

#include "Bilingual.h"
#include "MemoView.h"
#include "VariableWords.h"

#include <QMimeData>
#include <QRegularExpression>

#include <functional>
#include <map>
#include <set>

namespace tarvex::designer {

using namespace engine;

namespace {

// Roles above Qt::UserRole cannot collide with Qt's own item roles.
constexpr int kExpressionRole = Qt::UserRole + 1;
constexpr int kDataSetRole = Qt::UserRole + 2;
constexpr int kNameRole = Qt::UserRole + 3; // offered after '[' while typing a text
constexpr int kMeaningRole = Qt::UserRole + 4;

QTreeWidgetItem* group(QTreeWidget* tree, const QString& text) {
    auto* item = new QTreeWidgetItem(tree, {text});
    QFont f = item->font(0);
    f.setBold(true);
    item->setFont(0, f);
    return item;
}

QTreeWidgetItem* leaf(QTreeWidgetItem* parent, const QString& text, const QString& expression,
                      const QString& tip = {}) {
    auto* item = new QTreeWidgetItem(parent, {text});
    item->setData(0, kExpressionRole, expression);
    item->setToolTip(0, tip.isEmpty() ? expression : tip);
    item->setFlags(item->flags() | Qt::ItemIsDragEnabled);
    return item;
}

void collectFields(const Object& o, std::map<QString, std::set<QString>>& fields) {
    // Matches Name."Field" references in a text: `Orders."Total"` adds Total under Orders.
    static const QRegularExpression ref(QStringLiteral("([A-Za-z_][A-Za-z0-9_]*)\\.\"([^\"]+)\""));
    if (const auto* m = dynamic_cast<const MemoView*>(&o)) {
        for (auto it = ref.globalMatch(m->text); it.hasNext();) {
            const auto match = it.next();
            fields[match.captured(1)].insert(match.captured(2));
        }
        if (!m->dataField.isEmpty())
            fields[m->dataSetName.isEmpty() ? m->dataSetComponent : m->dataSetName].insert(m->dataField);
    }
    for (const auto& c : o.children())
        collectFields(*c, fields);
}

} // namespace

DataTree::DataTree(DesignDocument& doc, QWidget* parent) : QTreeWidget(parent), doc_(doc) {
    setHeaderHidden(true);
    setObjectName(QStringLiteral("dataTree"));
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    connect(this, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        // Groups and data-set nodes have no expression, so double-clicking them inserts nothing.
        const QString expr = item->data(0, kExpressionRole).toString();
        if (!expr.isEmpty())
            emit insertRequested(expr);
    });
    connect(&doc_, &DesignDocument::reloaded, this, &DataTree::reload);
    reload();
}

void DataTree::reload() {
    clear();
    const Report& report = doc_.report();

    auto* vars = group(this, Pick(QStringLiteral("Переменные\r\nVariables")));
    QTreeWidgetItem* category = vars;
    const QHash<QString, QString> words = variableWords(report);
    for (const Variable& v : report.variables().items()) {
        // A category item becomes the parent for the variables after it. Variables listed before
        // any category hang directly off the group.
        if (v.isCategory()) {
            category = new QTreeWidgetItem(vars, {v.name.trimmed()});
            continue;
        }
        // The variable's name with what it means beside it: "szNameMan — Operator".
        const QString meaning = words.value(v.name);
        QTreeWidgetItem* item =
            leaf(category, meaning.isEmpty() ? v.name : QStringLiteral("%1 \u2014 %2").arg(v.name, meaning),
                 QStringLiteral("[%1]").arg(v.name), v.expression);
        item->setData(0, kNameRole, v.name);
        item->setData(0, kMeaningRole, meaning);
    }

    auto* sets = group(this, Pick(QStringLiteral("Наборы данных\r\nData sets")));
    std::map<QString, std::set<QString>> fields;
    for (const QString& n : report.referencedDataSets())
        fields[n];
    collectFields(const_cast<Report&>(report).root(), fields);
    // std::map and std::set give alphabetical data sets and fields, with repeats merged.
    for (const auto& [name, names] : fields) {
        auto* ds = new QTreeWidgetItem(sets, {name});
        for (const QString& f : names) {
            // For set Orders and field Total: inner is Orders."Total", the expression is
            // [Orders."Total"], and completion offers the inner form.
            const QString inner = QStringLiteral("%1.\"%2\"").arg(name, f);
            QTreeWidgetItem* item = leaf(ds, f, QLatin1Char('[') + inner + QLatin1Char(']'));
            item->setData(0, kDataSetRole, name);
            item->setData(0, kNameRole, inner);
        }
    }

    auto* system = group(this, Pick(QStringLiteral("Системные переменные\r\nSystem variables")));
    for (const char* s : {"Date", "Time", "Page", "Page#", "TotalPages", "TotalPages#", "Line", "Line#"})
        leaf(system, QLatin1String(s), QStringLiteral("[%1]").arg(QLatin1String(s)))
            ->setData(0, kNameRole, QLatin1String(s));

    auto* functions = group(this, Pick(QStringLiteral("Функции\r\nFunctions")));
    const char* const funcs[][2] = {{"IIF", "IIF(condition, a, b)"},
                                    {"SUM", "SUM(<DataSet.\"Field\">, MasterData1)"},
                                    {"COUNT", "COUNT(MasterData1)"},
                                    {"MIN", "MIN(<DataSet.\"Field\">, MasterData1)"},
                                    {"MAX", "MAX(<DataSet.\"Field\">, MasterData1)"},
                                    {"AVG", "AVG(<DataSet.\"Field\">, MasterData1)"},
                                    {"FormatFloat", "FormatFloat('0.00', x)"},
                                    {"FormatDateTime", "FormatDateTime('dd.mm.yyyy', Date)"},
                                    {"IntToStr", "IntToStr(n)"},
                                    {"FloatToStr", "FloatToStr(x)"},
                                    {"StrToFloat", "StrToFloat(s)"},
                                    {"DateToStr", "DateToStr(Date)"},
                                    {"TimeToStr", "TimeToStr(Time)"},
                                    {"Round", "Round(x)"},
                                    {"Trunc", "Trunc(x)"},
                                    {"Abs", "Abs(x)"},
                                    {"Sqrt", "Sqrt(x)"},
                                    {"Copy", "Copy(s, from, count)"},
                                    {"Length", "Length(s)"},
                                    {"Pos", "Pos(part, s)"},
                                    {"Trim", "Trim(s)"},
                                    {"UpperCase", "UpperCase(s)"},
                                    {"LowerCase", "LowerCase(s)"},
                                    {"Format", "Format('%d', [n])"}};
    // The inserted expression is the template in brackets, such as [Round(x)], and the tooltip
    // shows the bare template.
    for (const auto& f : funcs)
        leaf(functions, QLatin1String(f[0]), QStringLiteral("[%1]").arg(QLatin1String(f[1])),
             QLatin1String(f[1]));

    // Only the variables and data sets start open; system variables and functions stay collapsed.
    vars->setExpanded(true);
    sets->setExpanded(true);
}

QStringList DataTree::names() const {
    QStringList out;
    // The iterator visits hidden items too, so filtering does not change what completion offers.
    for (QTreeWidgetItemIterator it(const_cast<DataTree*>(this)); *it; ++it) {
        const QString n = (*it)->data(0, kNameRole).toString();
        // Groups and function leaves carry no name role and are skipped; a name seen twice is kept
        // once, in tree order.
        if (!n.isEmpty() && !out.contains(n))
            out << n;
    }
    return out;
}

QString DataTree::expressionMime() {
    return QStringLiteral("application/x-tarvex-expression");
}

QString DataTree::dataSetMime() {
    return QStringLiteral("application/x-tarvex-data-set");
}

QStringList DataTree::mimeTypes() const {
    return {expressionMime(), QStringLiteral("text/plain")};
}

QMimeData* DataTree::mimeData(const QList<QTreeWidgetItem*>& items) const {
    if (items.isEmpty())
        return nullptr;
    const QString expr = items.front()->data(0, kExpressionRole).toString();
    if (expr.isEmpty())
        return nullptr;
    auto* mime = new QMimeData;
    mime->setData(expressionMime(), expr.toUtf8());
    // Leaves that are not data-set fields carry an empty data set here.
    mime->setData(dataSetMime(), items.front()->data(0, kDataSetRole).toString().toUtf8());
    mime->setText(expr); // a text editor open on the sheet takes it at the drop point
    return mime;
}

void DataTree::filter(const QString& words) {
    // Surrounding spaces are dropped, so a filter of only spaces shows everything.
    const QString w = words.trimmed();
    // A leaf shows when its name or meaning holds the words; a group when one of its leaves shows.
    std::function<bool(QTreeWidgetItem*)> show = [&](QTreeWidgetItem* item) {
        bool any = false;
        for (int i = 0; i < item->childCount(); ++i)
            any = show(item->child(i)) || any;
        const bool leafItem = item->childCount() == 0;
        // Only childless items are matched against the text, so a data set with no fields is
        // matched by its own name.
        const bool match = w.isEmpty() || (leafItem && item->text(0).contains(w, Qt::CaseInsensitive));
        item->setHidden(!(match || any));
        // With a non-empty filter, a group holding matches is opened. Clearing the filter unhides
        // items but closes nothing.
        if (!w.isEmpty() && any)
            item->setExpanded(true);
        return match || any;
    };
    for (int i = 0; i < topLevelItemCount(); ++i)
        show(topLevelItem(i));
}

} // namespace tarvex::designer
