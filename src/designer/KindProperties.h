#pragma once
// The inspector's rows of the kinds beyond text, line, shape and picture: barcodes, tables,
// cross-tabs, charts, rich text, check boxes and gradients.

#include "Inspector.h"

#include "Report.h"

#include <vector>

namespace tarvex::designer {

/// Appends the rows of `element`'s own kind (nothing for kinds without any).
void addKindRows(std::vector<Inspector::Property>& out, const engine::Object& element,
                 const engine::Report& report);

/// The barcode symbologies the engine draws, as the template names them: the 1-D ones or the 2-D ones.
const QStringList& barcodeKinds(bool twoD);

/// Gives `table` `count` columns (`columns`) or rows: new ones repeat the last one's size and cell
/// look, empty; the table's own size follows where it has one. At least one stays.
void resizeTableGrid(engine::Object& table, int count, bool columns);

} // namespace tarvex::designer
