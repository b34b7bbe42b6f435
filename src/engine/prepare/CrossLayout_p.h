#pragma once
// Builds the grid of a data-bound cross-tab object: its cells as memos placed relative to the object's
// top-left corner, in the look of the template's sample memos (private to the engine).

#include "CrossView.h"
#include "Report.h"

#include <memory>
#include <vector>

namespace tarvex::engine {

/// The cells of `cross` filled from its data set: column headers, row headers, sums and totals. Each
/// memo's text is the printed value. Empty with *warning set when the data set is not bound.
std::vector<std::shared_ptr<MemoView>> buildCrossCells(const CrossView& cross, Report& report, QString* warning);

} // namespace tarvex::engine
