/*
 * Gives a table's geometry from its child elements: column widths from TfrxTableColumn children,
 * row heights from TfrxTableRow children, and each row's memo cells. Widths and heights come from
 * each element's extra attributes, parsed as reals. A missing or unparsable value counts as 0, and
 * a negative one is clamped to 0.
 */
#include "TableView.h"

namespace tarvex::engine {

namespace {

// Looks the name up in the object's leftover attributes; an absent name and a failed parse both
// give 0.
double attributeReal(const Object& o, const char* name) {
    return AttributeBag::parseReal(o.extra.value(QLatin1String(name)).value_or(QString())).value_or(0);
}

} // namespace

TableView::TableView(const QString& typeName) : Object(typeName, ObjectKind::Table) {}

std::unique_ptr<Object> TableView::createPart(const QString& typeName) {
    // Only cells get an object; any other part name gives null.
    if (typeName == QLatin1String("TfrxTableCell"))
        return std::make_unique<MemoView>(typeName);
    return nullptr;
}

std::vector<double> TableView::columnWidths() const {
    std::vector<double> out;
    for (const auto& c : children())
        if (c->typeName() == QLatin1String("TfrxTableColumn"))
            out.push_back(std::max(0.0, attributeReal(*c, "Width")));
    return out;
}

std::vector<double> TableView::rowHeights() const {
    std::vector<double> out;
    for (const auto& c : children())
        if (c->typeName() == QLatin1String("TfrxTableRow"))
            out.push_back(std::max(0.0, attributeReal(*c, "Height")));
    return out;
}

std::vector<MemoView*> TableView::rowCells(size_t row) const {
    std::vector<MemoView*> out;
    size_t r = 0;
    for (const auto& c : children()) {
        if (c->typeName() != QLatin1String("TfrxTableRow"))
            continue;
        // Rows are counted only among TfrxTableRow children, so other children between rows don't
        // shift the index; an index past the last row gives an empty vector.
        if (r++ != row)
            continue;
        for (const auto& cell : c->children())
            if (cell->kind() == ObjectKind::Memo)
                out.push_back(static_cast<MemoView*>(cell.get()));
    }
    return out;
}

} // namespace tarvex::engine
