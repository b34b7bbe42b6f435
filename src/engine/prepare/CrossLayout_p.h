#pragma once
// Builds the grid of a data-bound cross-tab object: its cells as memos placed relative to the object's
// top-left corner, in the look of the template's sample memos (private to the engine).

#include "CrossView.h"
#include "Report.h"

#include <functional>
#include <memory>
#include <vector>

namespace tarvex::engine {

/// One memo of the grid and the grid columns it covers (a column header spans the cell fields laid
/// side by side under it; the corner spans the row header and cell-name columns).
struct CrossCell {
    std::shared_ptr<MemoView> memo;
    int column = 0;
    int span = 1;
    int rowIndex = -1;    ///< of a value cell: its row among the rows of values and totals, from 0
    int columnIndex = -1; ///< and its column
};

/// The cells of `cross` filled from its data set: column headers, row headers, one value per cell field
/// in every cell, and their totals. Each memo's text is the printed value (a number as a bracketed
/// expression, so the memo's display format applies); tops and heights are final, lefts and widths are
/// set by fitCrossColumns. Empty with *warning set when the data set is not bound. What the engine does
/// not lay out as the template asks (an unknown aggregate, several header levels) is named in the
/// report's warnings.
std::vector<CrossCell> buildCrossCells(const CrossView& cross, Report& report, QString* warning);

/// Sizes the grid columns to the widest text they hold (`neededWidth` of a memo with its final text)
/// and never below the sample widths, then sets each memo's left and width.
void fitCrossColumns(std::vector<CrossCell>& cells,
                     const std::function<double(const MemoView&)>& neededWidth);

} // namespace tarvex::engine
