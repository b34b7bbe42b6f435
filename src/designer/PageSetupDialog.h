#pragma once
// The page setup dialog: paper, orientation and margins of one page, applied as one undoable step.

#include "DesignDocument.h"

#include <QDialog>

class QComboBox;
class QDoubleSpinBox;
class QLabel;

namespace tarvex::designer {

class PageSetupDialog : public QDialog {
    Q_OBJECT
public:
    PageSetupDialog(const engine::Page& page, QWidget* parent = nullptr);

    /// Shows the dialog for `page`; on OK writes what was set. True when something changed.
    static bool edit(QWidget* parent, DesignDocument& doc, engine::Page& page);
    /// Writes the dialog's values into `page`.
    void applyTo(engine::Page& page) const;
    /// Why the values cannot be used (empty when they can).
    QString problem() const;

    void done(int result) override;

private:
    void paperChosen();

    QComboBox* paper_;
    QComboBox* orientation_;
    QDoubleSpinBox* width_;
    QDoubleSpinBox* height_;
    QDoubleSpinBox* margins_[4];
    QLabel* note_;
};

} // namespace tarvex::designer
