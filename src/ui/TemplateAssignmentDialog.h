#pragma once
// The template assignment dialog: per report kind, whether an external template file is used and
// which one.

#include <QDialog>
#include <QString>
#include <functional>

class QCheckBox;
class QPushButton;
class QTableWidget;
class QToolButton;

namespace tarvex::reports {
struct TemplateAssignments;
} // namespace tarvex::reports

namespace tarvex::ui {

/**
 * Shows the six template kinds in a grid: the kind's name (both languages), a check box, the file
 * path and a button that chooses the file. The path column is never typed into; it changes only
 * through the file dialog, so a stored path always names a file that existed when it was chosen;
 * choosing a file switches its row on.
 * OK copies the grid back into the settings; Cancel leaves them as they were.
 */
class TemplateAssignmentDialog : public QDialog {
public:
    explicit TemplateAssignmentDialog(reports::TemplateAssignments& settings, QWidget* parent = nullptr);

    /// Asks for an existing template file; returns its full path, or empty when the user gave up.
    using FileChooser = std::function<QString(QWidget* parent, const QString& folder, const QString& filter)>;
    /// The file dialog; tests put their own in its place.
    FileChooser fileChooser;

    /// Where the file dialog opens; the program's folder unless set.
    QString initialFolder;

    /// The filter of the file dialog.
    static QString fileFilter();

    QTableWidget* grid() const { return grid_; }
    QCheckBox* checkBox(int kind) const;
    QToolButton* fileButton(int kind) const;
    QString fileText(int kind) const;
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }

    /// Runs the file dialog for row `kind` in the initial folder and puts a confirmed path in the
    /// file column, with the row switched on.
    void ChooseFile(int kind);

    /// Copies the grid into the settings, then closes with the OK result.
    void accept() override;

private:
    reports::TemplateAssignments& settings_;
    QTableWidget* grid_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

} // namespace tarvex::ui
