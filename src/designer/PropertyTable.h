#pragma once
// Which properties the inspector shows for each kind of template element, and how each one reads
// and writes the engine's model.

#include "Inspector.h"

namespace tarvex::designer {

class PropertyTable {
public:
    /// Rows for `element` grouped under section titles (a row with an empty `get` starts a section).
    static std::vector<Inspector::Property> forElement(const engine::Object& element,
                                                       const engine::Report& report);
    /// Paper codes offered for pages with their size in millimetres (portrait).
    struct Paper {
        int code;
        const char* name;
        double width;
        double height;
    };
    static const std::vector<Paper>& papers();
};

} // namespace tarvex::designer
