/*
 * Loads a cross-tab object from template attributes and writes its settings back. readAttributes
 * first takes the plain attributes: data set, the three field lists, the total and corner flags,
 * the next-cross placement and the level counts. It then decodes the hex PropData, takes the
 * "Memos" XML from it, and reads the aggregate and sort lists from that text by pattern. A walk
 * over the same XML builds the sample memos by kind and attaches the objects nested in a memo to
 * the latest sample. writeAttributes emits only the stored PropData string, not the parsed lists
 * or samples, so those reach the output only as they were read.
 */
#include "CrossView.h"

#include "Fr3Reader.h"
#include "PropData.h"

#include <QRegularExpression>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>

namespace tarvex::engine {

namespace {

// Splits on '\n' and trims each piece, which also strips the '\r' of "\r\n" text, then drops blank
// pieces; for example "A\r\n\r\nB" gives ["A", "B"].
QStringList lines(const QString& text) {
    QStringList out;
    for (const QString& l : text.split(QLatin1Char('\n'))) {
        const QString t = l.trimmed();
        if (!t.isEmpty())
            out << t;
    }
    return out;
}

// The numbers of a list in the Memos document, written as <name><item 1/><item 0/></name> (the items are
// not well-formed XML, so they are read from the text).
QList<int> itemList(const QByteArray& xml, const char* name) {
    QList<int> out;
    // The opening tag is matched exactly as "<name>", so a tag carrying attributes or inner spaces
    // is not found and the list comes back empty.
    const QByteArray open = QByteArray("<") + name + '>';
    const qsizetype from = xml.indexOf(open);
    if (from < 0)
        return out;
    // The closing tag is searched only after the opening one; when it is missing, the body runs to
    // the end of the document.
    const qsizetype to = xml.indexOf(QByteArray("</") + name + '>', from);
    // Static so the pattern is compiled once; it accepts an optional minus sign and spaces before
    // "/>", e.g. "<item -1 />".
    static const QRegularExpression item(QStringLiteral("<item\\s+(-?\\d+)\\s*/>"));
    const QString body =
        QString::fromUtf8(xml.mid(from + open.size(), to < 0 ? -1 : to - from - open.size()));
    // Stops at 1000 numbers; for "<rowsort><item 1/><item 0/></rowsort>" the result is {1, 0}, in
    // document order.
    for (auto it = item.globalMatch(body); it.hasNext() && out.size() < 1000;)
        out << it.next().captured(1).toInt();
    return out;
}

} // namespace

// The script-fed flag goes straight into manualData, which tells the cross to use its level counts
// instead of field lists.
CrossView::CrossView(const QString& typeName, bool fedByScripts)
    : View(typeName, ObjectKind::Cross), manualData(fedByScripts) {}

// Linear search in stream order, so the first sample of a kind wins; the pointer belongs to the
// shared_ptr in samples and stays valid while that entry does.
const MemoView* CrossView::sample(const QString& kind) const {
    for (const auto& [k, memo] : samples)
        if (k == kind)
            return memo.get();
    return nullptr;
}

void CrossView::readAttributes(AttributeBag& bag) {
    // Base attributes are read first, then this object's own.
    View::readAttributes(bag);
    dataSetName = bag.takeString(QStringLiteral("DataSetName"));
    dataSetComponent = bag.takeString(QStringLiteral("DataSet"));
    rowFields = lines(bag.takeString(QStringLiteral("RowFields.Text")));
    columnFields = lines(bag.takeString(QStringLiteral("ColumnFields.Text")));
    cellFields = lines(bag.takeString(QStringLiteral("CellFields.Text")));
    // The three display flags default to true, so a template without them shows totals and the
    // corner.
    showRowTotal = bag.takeBool(QStringLiteral("ShowRowTotal"), true);
    showColumnTotal = bag.takeBool(QStringLiteral("ShowColumnTotal"), true);
    showCorner = bag.takeBool(QStringLiteral("ShowCorner"), true);
    plainCells = bag.takeBool(QStringLiteral("PlainCells"), false);
    // The placement of a following cross and the level counts stay among the attributes written back
    // as read; a data-bound cross counts its fields instead of the levels.
    nextCross = bag.value(QStringLiteral("NextCross")).value_or(QString()).trimmed();
    const double gap =
        AttributeBag::parseReal(bag.value(QStringLiteral("NextCrossGap")).value_or(QString())).value_or(0.0);
    // A non-finite gap (NaN, infinity) becomes 0 and others are clamped to 0..10000: -5 gives 0,
    // 20000 gives 10000; an unparseable value also gives 0.
    nextCrossGap = std::isfinite(gap) ? std::clamp(gap, 0.0, 10000.0) : 0.0;
    downThenAcross = AttributeBag::parseBool(bag.value(QStringLiteral("DownThenAcross")).value_or(QString()))
                         .value_or(false);
    auto levels = [&bag](const char* attribute) {
        // A missing attribute counts as "1" and non-numeric text as 0, then the count is clamped
        // to 0..10; "25" gives 10.
        const int n = bag.value(QLatin1String(attribute)).value_or(QStringLiteral("1")).toInt();
        return std::clamp(n, 0, 10);
    };
    rowLevels = levels("RowLevels");
    columnLevels = levels("ColumnLevels");
    // Cell levels never go below 1, so "0" still yields one cell level.
    cellLevels = std::max(1, levels("CellLevels"));
    propData_ = bag.takeString(QStringLiteral("PropData"));
    if (propData_.isEmpty())
        return;
    // The "Memos" property holds an XML document: <cross><cellmemos><TfrxMemoView .../>...</cellmemos>...
    PropData pd;
    // Any failure leaves xml empty, and then the three lists and the samples stay empty.
    pd.decodeHex(propData_);
    const QByteArray xml = pd.value(QStringLiteral("Memos"));
    // These lists come from the raw text, apart from the XML walk below, so they are filled even
    // if that walk stops at a parse error.
    cellFunctions = itemList(xml, "cellfunctions");
    rowSort = itemList(xml, "rowsort");
    columnSort = itemList(xml, "columnsort");
    QXmlStreamReader r(xml);
    QString kind;
    // <cross> / <kind> / <TfrxMemoView> / objects inside the memo (shapes, pictures ...).
    int depth = 0;
    while (!r.atEnd()) {
        const auto token = r.readNext();
        // End tags lower the depth so that sibling elements reach the same depth again.
        if (token == QXmlStreamReader::EndElement) {
            --depth;
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        ++depth;
        // Every start element gets a fresh bag built from its XML attributes.
        AttributeBag attrs;
        for (const auto& a : r.attributes())
            attrs.add(a.qualifiedName().toString(), a.value().toString());
        if (depth == 2) {
            // The kind element's name, e.g. "cellmemos", tags every memo read until the next
            // depth-2 element.
            kind = r.name().toString();
        } else if (depth == 3 && r.name() == QLatin1String("TfrxMemoView")) {
            // Collects the non-empty values of "On..." attributes, without duplicates and in
            // first-seen order.
            for (const auto& it : attrs.items())
                if (it.first.startsWith(QLatin1String("On")) && !it.second.isEmpty() &&
                    !sampleEvents.contains(it.second))
                    sampleEvents << it.second;
            auto memo = std::make_shared<MemoView>();
            // The memo reads its settings from the XML attributes just as a template object would.
            memo->readAttributes(attrs);
            samples.emplace_back(kind, memo);
        } else if (depth == 4 && !samples.empty()) {
            // An object inside a sample cell: it prints in every cell made from that sample.
            const QString objectName = attrs.value(QStringLiteral("Name")).value_or(QString());
            // Objects of kind Other skip readAttributes but still keep their name and attribute
            // bag; extra is assigned after that call, so it holds the bag as readAttributes left
            // it.
            auto obj = Fr3Reader::createView(r.name().toString());
            if (obj->kind() != ObjectKind::Other)
                obj->readAttributes(attrs);
            // The name is set from the "Name" attribute after reading, so it replaces whatever
            // readAttributes stored.
            obj->name = objectName;
            obj->extra = attrs;
            samples.back().second->addChild(std::move(obj));
        }
    }
}

void CrossView::writeAttributes(AttributeBag& out) const {
    // Data-set names are written only when set, the three field lists always (empty as ""), the
    // flags only when they differ from their defaults.
    View::writeAttributes(out);
    if (!dataSetName.isEmpty())
        out.putString(QStringLiteral("DataSetName"), dataSetName);
    if (!dataSetComponent.isEmpty())
        out.putString(QStringLiteral("DataSet"), dataSetComponent);
    // Joined with "\r\n", so lines() splits them back into the same list on the next read.
    out.putString(QStringLiteral("RowFields.Text"), rowFields.join(QStringLiteral("\r\n")));
    out.putString(QStringLiteral("ColumnFields.Text"), columnFields.join(QStringLiteral("\r\n")));
    out.putString(QStringLiteral("CellFields.Text"), cellFields.join(QStringLiteral("\r\n")));
    if (!showRowTotal)
        out.putBool(QStringLiteral("ShowRowTotal"), false);
    if (!showColumnTotal)
        out.putBool(QStringLiteral("ShowColumnTotal"), false);
    if (!showCorner)
        out.putBool(QStringLiteral("ShowCorner"), false);
    if (plainCells)
        out.putBool(QStringLiteral("PlainCells"), true);
    // The PropData goes back exactly as read, carrying the samples and the aggregate and sort
    // lists.
    if (!propData_.isEmpty())
        out.putString(QStringLiteral("PropData"), propData_);
}

} // namespace tarvex::engine
