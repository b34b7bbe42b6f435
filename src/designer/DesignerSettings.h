#pragma once
// Fixed settings of the designer: what new elements look like, the grid, where templates are kept.

#include "Appearance.h"

#include <QString>

namespace tarvex::designer {

struct DesignerSettings {
    /// Font of inserted text objects: Arial, 12 pixels high.
    static engine::Font defaultFont();
    /// Margins of an inserted page, millimetres, on every side; the paper is A4 portrait.
    static constexpr double kDefaultMarginMm = 10;
    static constexpr int kDefaultPaperSize = 9;
    /// Grid step in report units (2.5 mm).
    static constexpr double kGridStep = 2.5 * engine::kUnitsPerMm;
    /// Zoom levels offered, in percent.
    static constexpr int kZoomLevels[] = {50, 75, 100, 125, 150, 200, 300, 400};

    /**
     * Where templates are opened from and saved to by default: a folder of the user's own
     * ($XDG_DATA_HOME/TarvexPrint/templates, usually ~/.local/share/TarvexPrint/templates), since
     * the program's folder is not writable by users. Created when missing.
     */
    static QString userTemplatesFolder();
};

} // namespace tarvex::designer
