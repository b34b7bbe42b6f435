#pragma once
// The right-click menus of the sheet and the object tree: clipboard, order, alignment, properties,
// and for bands their data set and new bands above or below.

#include "DesignDocument.h"

#include <QPoint>

class QMainWindow;
class QMenu;

namespace tarvex::designer {

class ContextMenu {
public:
    /**
     * Builds the menu for `element` (selected by now; null for the bare page) of `page`. The
     * clipboard, order and alignment entries are the window's own actions, found by their object
     * names, so that they do exactly what the Edit and Arrange menus do. The caller owns the menu.
     */
    static QMenu* build(QMainWindow& window, DesignDocument& doc, engine::Page* page,
                        engine::Object* element);
};

} // namespace tarvex::designer
