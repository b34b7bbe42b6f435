/*
 * Serializes a Report into template XML. `write` emits a hand-made XML declaration, then the root
 * element with its kept attributes plus script text and engine options, then each child of the
 * root through `writeObject`, which recurses over the object tree. Interpreted objects write their
 * own attributes first, and any kept extra attribute they did not set is added after them.
 * Uninterpreted objects keep the attributes they were read with. The Variables list is written
 * exactly once: where a Variables element stood, else before the first page when there are
 * variables, else at the end.
 */
#include "Fr3Writer.h"

#include "ChartView.h"

#include <QBuffer>
#include <QXmlStreamWriter>

namespace tarvex::engine {

namespace {

// Attributes come out in the bag's item order, so the output order follows the order the bag holds
// them in.
void writeBag(QXmlStreamWriter& w, const AttributeBag& bag) {
    for (const auto& it : bag.items())
        w.writeAttribute(it.first, it.second);
}

void writeObject(QXmlStreamWriter& w, const Object& o) {
    w.writeStartElement(o.typeName());
    if (o.kind() == ObjectKind::Other) {
        // Uninterpreted elements are written as read, except geometry that was changed since (a
        // designer moved them); unchanged numbers keep their original spelling.
        AttributeBag bag = o.extra;
        if (o.hasGeometry) {
            const std::pair<const char*, double> geometry[] = {
                {"Left", o.left}, {"Top", o.top}, {"Width", o.width}, {"Height", o.height}};
            for (const auto& [key, v] : geometry) {
                const QString k = QLatin1String(key);
                const auto stored = bag.value(k);
                // A stored value is replaced only when its parsed number differs, e.g. stored
                // "10.50" with left 10.5 keeps "10.50". A missing key is added only for a non-zero
                // value, so elements that had no geometry attribute don't gain zeros.
                if (stored ? AttributeBag::parseReal(*stored) != v : v != 0)
                    bag.set(k, AttributeBag::formatReal(v));
            }
        }
        writeBag(w, bag);
    } else {
        AttributeBag bag;
        o.writeAttributes(bag);
        // Attributes the object writes itself win; extras only add keys it did not set, and they
        // follow its own keys.
        for (const auto& it : o.extra.items())
            if (!bag.contains(it.first))
                bag.add(it.first, it.second);
        writeBag(w, bag);
    }
    // Chart series become child elements ahead of the chart's ordinary children; a series with
    // writtenAsItem false is not written at all.
    if (const auto* chart = dynamic_cast<const ChartView*>(&o)) {
        for (const auto& s : chart->series) {
            if (!s.writtenAsItem)
                continue;
            w.writeStartElement(s.typeName);
            writeBag(w, s.extra);
            // Only a bound series gets the data-set attributes; the three Source attributes are
            // written for every series that is written.
            if (s.bound()) {
                w.writeAttribute(QStringLiteral("DataType"), QStringLiteral("dtDBData"));
                w.writeAttribute(QStringLiteral("DataSetName"), s.dataSetName);
                w.writeAttribute(QStringLiteral("XType"),
                                 s.xIsText ? QStringLiteral("xtText") : QStringLiteral("xtNumber"));
            }
            w.writeAttribute(QStringLiteral("Source1"), s.source1);
            w.writeAttribute(QStringLiteral("Source2"), s.source2);
            w.writeAttribute(QStringLiteral("Source3"), s.source3);
            w.writeEndElement();
        }
    }
    for (const auto& c : o.children())
        writeObject(w, *c);
    w.writeEndElement();
}

void writeVariables(QXmlStreamWriter& w, const Variables& vars, const AttributeBag& attrs) {
    w.writeStartElement(QStringLiteral("Variables"));
    writeBag(w, attrs);
    for (const auto& v : vars.items()) {
        w.writeStartElement(QStringLiteral("item"));
        w.writeAttribute(QStringLiteral("Name"), v.name);
        // A category item carries only its Name; an ordinary variable also carries its expression
        // as Value.
        if (!v.isCategory())
            w.writeAttribute(QStringLiteral("Value"), v.expression);
        w.writeEndElement();
    }
    w.writeEndElement();
}

} // namespace

QByteArray Fr3Writer::write(const Report& report) {
    // The declaration is written by hand and the buffer is opened in Append mode, so the writer
    // adds after it instead of overwriting; writeStartDocument is never called.
    QByteArray out("<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"no\"?>\n");
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly | QIODevice::Append);
    QXmlStreamWriter w(&buf);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(2);
    auto& root = const_cast<Report&>(report).root();
    w.writeStartElement(root.typeName());
    // Root attributes start from those kept at read time. The script text always overwrites.
    // DoublePass is set only when true and PrintIfEmpty only when false; otherwise whatever value
    // the bag already held stays.
    AttributeBag attrs = root.extra;
    attrs.set(QStringLiteral("ScriptText.Text"), report.scriptText);
    if (report.options.doublePass)
        attrs.set(QStringLiteral("EngineOptions.DoublePass"), QStringLiteral("True"));
    if (!report.options.printIfEmpty)
        attrs.set(QStringLiteral("EngineOptions.PrintIfEmpty"), QStringLiteral("False"));
    writeBag(w, attrs);
    bool variablesWritten = false;
    for (const auto& c : root.children()) {
        if (c->typeName() == QLatin1String("Variables")) {
            writeVariables(w, report.variables(), c->extra);
            variablesWritten = true;
            continue;
        }
        // Without a Variables element of its own, the list goes just before the first page child,
        // so any non-page children before it come first.
        if (!variablesWritten && !report.variables().items().empty() && c->kind() == ObjectKind::Page) {
            writeVariables(w, report.variables(), AttributeBag());
            variablesWritten = true;
        }
        writeObject(w, *c);
    }
    // Reached when there are variables but no Variables element and no page child; the list then
    // closes the root.
    if (!variablesWritten && !report.variables().items().empty())
        writeVariables(w, report.variables(), AttributeBag());
    w.writeEndElement();
    buf.close();
    out.append('\n');
    return out;
}

} // namespace tarvex::engine
