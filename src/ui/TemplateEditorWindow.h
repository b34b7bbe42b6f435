#pragma once
// The template editor: the program's window when it is started without a job mask.

#include <QByteArray>
#include <QString>
#include <QWidget>
#include <functional>

class QGroupBox;
class QLabel;
class QPushButton;
class QTreeWidget;
class ReportSession;
class TemplateAssignmentDialog;
struct TemplateAssignments;

/// What the designer is asked to open.
struct DesignRequest {
    int kind = 0;          ///< template kind, 1 to 6
    QString componentName; ///< "CommonReport", "NoiseReport", ...
    QByteArray fr3;        ///< the template the report component holds, as .fr3 XML
    QString title;         ///< the kind's name in the active language
    QString folder;        ///< where the designer opens and saves files
};

/**
 * Lists the six report kinds whose templates can be edited. Edit (the button or a double click)
 * hands the selected kind's template to the designer with the report data module in design mode,
 * so no report code touches the template while it is being designed. Assign opens the template
 * assignment dialog and saves the settings after it, whichever way it closed. Closing the window
 * ends the program.
 */
class TemplateEditorWindow : public QWidget {
public:
    TemplateEditorWindow(ReportSession& module, TemplateAssignments& settings, QWidget* parent = nullptr);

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
    /// Assign: the assignment dialog, then the settings saved.
    void assignTemplates();

    QTreeWidget* tree() const { return tree_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void applyLanguage();

    ReportSession& data_;
    TemplateAssignments& settings_;
    QGroupBox* group_ = nullptr;
    QTreeWidget* tree_ = nullptr;
    QPushButton* edit_ = nullptr;
    QPushButton* assign_ = nullptr;
    QLabel* version_ = nullptr;
    QPushButton* ok_ = nullptr;
};
