#pragma once
// Small dialogs for two properties of a text that are strings in the file: its display format
// (number, date, yes/no, with a sample written as printing writes it) and its conditional
// highlight (condition, font colour and style, fill).

#include "MemoView.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tarvex::designer {

class FormatDialog : public QDialog {
    Q_OBJECT
public:
    FormatDialog(const engine::DisplayFormat& format, QWidget* parent = nullptr);
    engine::DisplayFormat format() const;
    /// The sample value written with the chosen format, as the engine writes it.
    QString sample() const;

private:
    void kindChosen();
    void updateSample();

    QComboBox* kind_;
    QComboBox* picture_;
    QLineEdit* separator_;
    QLineEdit* value_;
    QLabel* sample_;
};

class HighlightDialog : public QDialog {
    Q_OBJECT
public:
    HighlightDialog(const engine::Highlight& highlight, QWidget* parent = nullptr);
    engine::Highlight highlight() const;

private:
    void updateSample();

    engine::Highlight value_;
    QLineEdit* condition_;
    QPushButton* fontColour_;
    QPushButton* fill_;
    QCheckBox* bold_;
    QCheckBox* italic_;
    QCheckBox* noFill_;
    QLabel* sample_;
};

} // namespace tarvex::designer
