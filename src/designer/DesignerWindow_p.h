#pragma once
// The designer window's own widgets and actions, shared by the files that build its parts.

#include "DesignerWindow.h"

#include <QList>

class QAction;
class QComboBox;
class QDockWidget;
class QLabel;
class QMenu;
class QStackedWidget;
class QTabWidget;

namespace tarvex::designer {

class DataTree;
class DesignDocument;
class Inspector;
class PreviewPane;

struct DesignerWindow::Ui {
    DesignDocument* doc = nullptr;
    QTabWidget* tabs = nullptr;
    QStackedWidget* centre = nullptr;
    QLabel* nothingOpen = nullptr;
    Inspector* inspector = nullptr;
    DataTree* data = nullptr;
    PreviewPane* preview = nullptr;
    QDockWidget* inspectorDock = nullptr;
    QDockWidget* dataDock = nullptr;
    QDockWidget* previewDock = nullptr;
    // Actions of the menus that the toolbar shows too.
    QAction* open = nullptr;
    QAction* save = nullptr;
    QAction* undo = nullptr;
    QAction* redo = nullptr;
    QAction* del = nullptr;
    QList<QAction*> insertActions; ///< the objects of the Insert menu, in its order
    QMenu* bands = nullptr;        ///< Insert > Band
    QComboBox* zoom = nullptr;
    QAction* grid = nullptr;
    QAction* snap = nullptr;
    QLabel* position = nullptr;
    QLabel* bounds = nullptr;
    int zoomPercent = 100;
    bool docksSized = false;
    bool loading = false; ///< a template is being read on another thread
};

} // namespace tarvex::designer
