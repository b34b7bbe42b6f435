#pragma once
// Multi-column layout: the columns of a page (the body flows down one column, then the next) and of a
// data band (its records are laid side by side, a row of records at a time). Private to the engine.

#include "Page.h"

#include <vector>

namespace tarvex::engine {

/// The left edges of a page's columns in report units, relative to the left margin; empty for a page of
/// one column. Read from Columns, ColumnWidth (mm) and ColumnPositions (mm, one a line).
std::vector<double> pageColumnPositions(const Page& page);

/// Records side by side of a data band: Columns, ColumnWidth and ColumnGap (report units).
struct BandColumns {
    int count = 1;
    double width = 0; ///< of one column; the band's width shared out when the template gives none
    double gap = 0;
};
BandColumns bandColumns(const Band& band);

} // namespace tarvex::engine
