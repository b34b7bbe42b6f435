#pragma once
// What a template author works with besides the sheet itself: the palette that places objects by
// drawing them, editing texts on the sheet, dragging data onto it, right-click menus, the object
// tree, the script editor and the event handlers. Built onto a designer window after its own
// menus, docks and page tabs exist.

#include "ObjectFactory.h"

#include <QImage>
#include <QObject>
#include <QPointF>

#include <optional>

class QAction;
class QActionGroup;
class QDockWidget;
class QLabel;
class QMenu;
class QTabWidget;

namespace tarvex::engine {
class Band;
class Object;
class Page;
} // namespace tarvex::engine

namespace tarvex::designer {

class DataTree;
class DesignCanvas;
class DesignDocument;
class DesignerWindow;
class ObjectTree;
class PageEditor;
class ScriptPanel;

class AuthoringTools : public QObject {
    Q_OBJECT
public:
    explicit AuthoringTools(DesignerWindow& window);

    /// Wires a page tab's sheet (tabs are rebuilt when pages change).
    void connectPageEditor(PageEditor* editor);

    /// The kind the palette has armed for drawing; none when no tool is chosen.
    std::optional<ObjectFactory::Kind> armedKind() const { return armed_; }

private:
    void buildPalette();
    void buildDocks();
    void buildArrange();
    // Files, zoom to fit and the pages' own commands.
    void buildFiles();
    void buildZoomFits();
    void buildPages();
    void newTemplate();
    void rememberRecent(const QString& path);
    void fillRecentMenu();
    PageEditor* currentEditor() const;
    void arm(ObjectFactory::Kind kind, bool on);
    void place(DesignCanvas* canvas, engine::Band* band, const QRectF& rect);
    void editOnSheet(DesignCanvas* canvas, engine::Object* element);
    void showContextMenu(engine::Page* page, engine::Object* element, const QPoint& globalPos);
    void dropExpression(DesignCanvas* canvas, const QString& expression, const QString& dataSet,
                        const QPointF& units);
    void showLimitations();
    QList<DesignCanvas*> canvases() const;
    void status(const QString& text, int ms = 6000) const;

    DesignerWindow& window_;
    DesignDocument& doc_;
    QTabWidget* tabs_;
    DataTree* data_;
    ObjectTree* tree_ = nullptr;
    ScriptPanel* script_ = nullptr;
    QDockWidget* scriptDock_ = nullptr;
    QLabel* previewNote_ = nullptr;
    QActionGroup* tools_ = nullptr;
    std::optional<ObjectFactory::Kind> armed_;
    QImage armedPicture_;
    QMenu* recent_ = nullptr;
};

} // namespace tarvex::designer
