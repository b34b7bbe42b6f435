#pragma once
// The template designer's main window: the pages of one .fr3 template with its bands and objects,
// the inspector, the data tree and a live preview of the pages the engine prepares from it.

#include "JobPreview.h"

#include <QByteArray>
#include <QMainWindow>
#include <QString>

#include <functional>
#include <memory>

class QPointF;

namespace tarvex::engine {
class Page;
class Report;
} // namespace tarvex::engine

namespace tarvex::designer {

class AuthoringTools;
class DesignDocument;

class DesignerWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit DesignerWindow(QWidget* parent = nullptr);
    ~DesignerWindow() override;

    /**
     * Shows the template held in `fr3`. `title` names it in the title bar. A built-in template
     * (`builtIn`) is never written back: Save asks for a new file, as Save As does. With the
     * window shown, the template is read on another thread while the window stays responsive;
     * Open, Close and another openTemplate are refused (false) until it is in.
     * Returns false and tells the user (through the prompt layer) where a damaged template is
     * broken; the template shown before stays open and editable.
     */
    bool openTemplate(const QByteArray& fr3, const QString& title, bool builtIn);
    /// Opens a template file; false, with a message through the prompt layer, when it cannot.
    bool openFile(const QString& path);
    /**
     * Binds the program's data (the job published by the host) to each copy of the template the
     * preview prepares. Without it, every data set the template uses gets placeholder records.
     */
    void setPreviewData(std::function<void(engine::Report&)> binder);
    /// Lends the preview the job the host published: its "Job data" switch then fills the edited
    /// template with that job as printing does. Without it the preview keeps placeholder records.
    void setJobPreview(JobPreview job);

    /**
     * Before the template is closed or replaced: with unsaved changes, asks Save / Don't save /
     * Cancel. True when the changes are saved or given up, false when the template is to stay
     * (Cancel, Escape, or a save that did not happen).
     */
    bool settleChanges();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // The window is built in this order: each part wires what the parts before it made.
    void buildCentre();
    void buildDocks();
    void buildFileMenu();
    void buildEditMenu();
    void buildInsertMenu();
    void buildArrangeMenu();
    void buildViewMenu();
    void buildToolBars();
    void buildStatusBar();
    void connectDocument();

    /// Enables the editing tools when a template is open; otherwise says that none is.
    void showOpened(bool opened);
    /// While a template is being read: says so in the status bar and returns true.
    bool refusedWhileLoading();

    /// The report page of the tab shown; null on a dialog page or without a template.
    engine::Page* currentPage() const;
    /// Makes the page tabs match the template's pages again (kept when names and count agree).
    void rebuildTabs();
    /// Gives every sheet the zoom and the grid the View menu is set to.
    void applyView();
    /// Moves the zoom `step` levels larger (positive) or smaller, stopping at the ends.
    void stepZoom(int step);
    void showCursor(const QPointF& units);
    void showSelectionBounds();
    void updateTitle();

    void askOpen();
    void save();
    /// Asks where to save; false when the user cancels or the save fails.
    bool askSaveAs();
    /// Saves to `path`; false, told through the prompt layer, when it cannot.
    bool saveToFile(const QString& path);
    /// Puts the selection on the clipboard; false when nothing is selected.
    bool copySelection();
    void paste();
    void selectAll();

    struct Ui;
    std::unique_ptr<Ui> ui_;
    AuthoringTools* authoring_ = nullptr; // palette, editing on the sheet, menus, script (a child)
};

} // namespace tarvex::designer
