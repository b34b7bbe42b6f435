#pragma once
// The template editor: the program's window when it is started without a job mask.

#include <QByteArray>
#include <QString>
#include <QWidget>
#include <functional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTreeWidget;

namespace tarvex::reports {
class ReportSession;
struct TemplateAssignments;
} // namespace tarvex::reports

namespace tarvex::ui {

class TemplateAssignmentDialog;

/// What the designer is asked to open.
struct DesignRequest {
    int kind = 0;          ///< template kind, 1 to 6
    QString componentName; ///< "CommonReport", "NoiseReport", ...
    QByteArray fr3;        ///< the template the report component holds, as .fr3 XML
    QString title;         ///< the kind's name in the active language
    QString folder;        ///< where the designer opens and saves files
    QString filePath;      ///< the assigned file to open instead of `fr3`; empty for the built-in
};

/**
 * Lists the six report kinds whose templates can be edited. Edit (the button or a double click)
 * hands the selected kind's template to the designer with the report data module in design mode,
 * so no report code touches the template while it is being designed. "Edit assigned file" opens
 * the file assigned to the selected kind instead. The list shows beside each kind which template
 * prints: the built-in one or the assigned file. Assign opens the template assignment dialog and
 * saves the settings after it, whichever way it closed. Closing the window ends the program; with
 * the designer open it first asks the designer's own question about unsaved changes.
 */
class TemplateEditorWindow : public QWidget {
public:
    TemplateEditorWindow(reports::ReportSession& module, reports::TemplateAssignments& settings,
                         QWidget* parent = nullptr);

    /// Opens the designer on a template and returns when the designer has closed.
    std::function<void(const DesignRequest&)> designerOpener;
    /// Where the designer and the assignment dialog's file dialog start: the program's folder
    /// unless the program names a folder of templates the user can write to.
    QString templateFolder;
    /// Shows the assignment dialog modally and returns its result; tests drive the dialog here.
    std::function<int(TemplateAssignmentDialog&)> runAssignDialog;

    /// "v" and the four numbers of a version such as "1.2.0.1"; a version shorter than two
    /// characters counts as "0.0.0.0", and missing or non-numeric parts as 0.
    static QString VersionText(const QString& fileVersion);

    /// Edit: the selected root entry's template into the designer; nothing for no selection or
    /// an entry below the root.
    void editSelectedTemplate();
    /// Edit assigned file: the file assigned to the selected kind into the designer; nothing
    /// when no file is assigned to it.
    void editAssignedFile();
    /// Assign: the assignment dialog, then the settings saved.
    void assignTemplates();

    /// What prints for template kind `kind` (1 to 6) with `settings`, in the active language: the
    /// built-in template, or the assigned file when it is assigned and switched on.
    static QString printedTemplateText(const reports::TemplateAssignments& settings, int kind);

    QTreeWidget* tree() const { return tree_; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void applyLanguage();
    /// The second column of the list and the enabled state of "Edit assigned file".
    void showAssignments();
    /// The kind (1 to 6) of the selected root entry; 0 for none.
    int selectedKind() const;
    void openDesigner(int kind, const QString& filePath);

    reports::ReportSession& data_;
    reports::TemplateAssignments& settings_;
    QGroupBox* group_ = nullptr;
    QTreeWidget* tree_ = nullptr;
    QPushButton* edit_ = nullptr;
    QPushButton* editAssigned_ = nullptr;
    QPushButton* assign_ = nullptr;
    QCheckBox* vectorPicture_ = nullptr; ///< [Picture] Vector: the chromatogram drawn from the signal
    QLabel* version_ = nullptr;
    QPushButton* ok_ = nullptr;
};

} // namespace tarvex::ui
