/*
 * Edits one page's paper, orientation, size and four margins in a form. The constructor fills the
 * widgets from the page and links them three ways: picking a paper copies its sizes, turned to
 * match the orientation; changing the orientation swaps width and height; and typing a size that
 * no longer fits the chosen paper moves the paper choice to the entry with code 256. done keeps
 * the dialog open on OK for as long as problem reports a reason. edit then writes the values
 * through applyTo inside one doc.modify call.
 */
#include "PageSetupDialog.h"

#include "Bilingual.h"
#include "PropertyTable.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>

namespace tarvex::designer {

using engine::Page;

namespace {

QDoubleSpinBox* millimetres(double value) {
    auto* box = new QDoubleSpinBox;
    // Allows 0 to 2000 mm with one decimal; sizes below 10 mm pass the box but are refused by
    // problem.
    box->setRange(0, 2000);
    box->setDecimals(1);
    box->setSuffix(Pick(QStringLiteral(" мм\r\n mm")));
    box->setValue(value);
    return box;
}

} // namespace

PageSetupDialog::PageSetupDialog(const Page& page, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("pageSetup"));
    setWindowTitle(Pick(QStringLiteral("Параметры страницы %1\r\nPage setup of %1")).arg(page.name));
    auto* form = new QFormLayout(this);
    paper_ = new QComboBox;
    paper_->setObjectName(QStringLiteral("paper"));
    for (const auto& p : PropertyTable::papers())
        paper_->addItem(QLatin1String(p.name), p.code);
    // A paper code missing from the list gives -1, which max turns into the first entry.
    paper_->setCurrentIndex(std::max(0, paper_->findData(page.paperSize)));
    orientation_ = new QComboBox;
    orientation_->setObjectName(QStringLiteral("orientation"));
    // The item data, false or true, is what applyTo stores as landscape, and what paperChosen and
    // the size check read to swap the sides.
    orientation_->addItem(Pick(QStringLiteral("Книжная\r\nPortrait")), false);
    orientation_->addItem(Pick(QStringLiteral("Альбомная\r\nLandscape")), true);
    orientation_->setCurrentIndex(page.landscape ? 1 : 0);
    width_ = millimetres(page.paperWidth);
    width_->setObjectName(QStringLiteral("paperWidth"));
    height_ = millimetres(page.paperHeight);
    height_->setObjectName(QStringLiteral("paperHeight"));
    form->addRow(Pick(QStringLiteral("Бумага\r\nPaper")), paper_);
    form->addRow(Pick(QStringLiteral("Ориентация\r\nOrientation")), orientation_);
    form->addRow(Pick(QStringLiteral("Ширина\r\nWidth")), width_);
    form->addRow(Pick(QStringLiteral("Высота\r\nHeight")), height_);
    // Uses the same order as margins_, which is left, top, right, bottom; problem pairs index 0
    // with 2 and index 1 with 3.
    const double margins[4] = {page.leftMargin, page.topMargin, page.rightMargin, page.bottomMargin};
    const char* const labels[4] = {"Поле слева\r\nLeft margin", "Поле сверху\r\nTop margin",
                                   "Поле справа\r\nRight margin", "Поле снизу\r\nBottom margin"};
    for (int i = 0; i < 4; ++i) {
        margins_[i] = millimetres(margins[i]);
        form->addRow(Pick(QString::fromUtf8(labels[i])), margins_[i]);
    }
    note_ = new QLabel;
    note_->setStyleSheet(QStringLiteral("color: #a02020;"));
    form->addRow(note_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(paper_, &QComboBox::currentIndexChanged, this, &PageSetupDialog::paperChosen);
    connect(orientation_, &QComboBox::currentIndexChanged, this, [this] {
        // Turning the paper swaps its sides.
        const double w = width_->value();
        width_->setValue(height_->value());
        height_->setValue(w);
    });
    // Sizes typed by hand make the paper a custom one.
    for (QDoubleSpinBox* box : {width_, height_})
        connect(box, &QDoubleSpinBox::editingFinished, this, [this] {
            // Only the entry whose code matches the combo's data is compared, and each side may
            // differ by up to 0.05 mm. For a paper listed as 210 by 297 in landscape, the expected
            // width is 297. A typed 296.9 is off by 0.1, so it switches the paper.
            for (const auto& p : PropertyTable::papers())
                if (p.code == paper_->currentData().toInt()) {
                    const bool land = orientation_->currentData().toBool();
                    if (std::abs((land ? p.height : p.width) - width_->value()) > 0.05 ||
                        std::abs((land ? p.width : p.height) - height_->value()) > 0.05) {
                        // Blocks currentIndexChanged so that paperChosen does not run on this
                        // switch and the typed sizes stay.
                        const QSignalBlocker block(paper_);
                        // If no entry has code 256, findData gives -1 and the first entry is
                        // chosen.
                        paper_->setCurrentIndex(std::max(0, paper_->findData(256)));
                    }
                }
        });
}

void PageSetupDialog::paperChosen() {
    const bool land = orientation_->currentData().toBool();
    for (const auto& p : PropertyTable::papers())
        if (p.code == paper_->currentData().toInt() && p.code != 256) {
            width_->setValue(land ? p.height : p.width);
            height_->setValue(land ? p.width : p.height);
        }
}

QString PageSetupDialog::problem() const {
    // This check runs first, so a paper that is too small is reported as such before the margin
    // test.
    if (width_->value() < 10 || height_->value() < 10)
        return Pick(QStringLiteral("Бумага меньше 10 мм.\r\nThe paper is smaller than 10 mm."));
    // Opposite margins must leave some paper. A width of 100 with left and right margins of 50
    // each sums to 100, so it is refused.
    if (margins_[0]->value() + margins_[2]->value() >= width_->value() ||
        margins_[1]->value() + margins_[3]->value() >= height_->value())
        return Pick(QStringLiteral("Поля шире бумаги.\r\nThe margins are wider than the paper."));
    return {};
}

void PageSetupDialog::done(int result) {
    // Only OK is checked, so Cancel always ends the dialog. When there is a problem, the dialog
    // stays open with the reason in red; a later valid OK writes an empty note before closing.
    if (result == QDialog::Accepted) {
        const QString why = problem();
        note_->setText(why);
        if (!why.isEmpty())
            return;
    }
    QDialog::done(result);
}

void PageSetupDialog::applyTo(Page& page) const {
    page.paperSize = paper_->currentData().toInt();
    page.landscape = orientation_->currentData().toBool();
    page.paperWidth = width_->value();
    page.paperHeight = height_->value();
    page.leftMargin = margins_[0]->value();
    page.topMargin = margins_[1]->value();
    page.rightMargin = margins_[2]->value();
    page.bottomMargin = margins_[3]->value();
}

bool PageSetupDialog::edit(QWidget* parent, DesignDocument& doc, Page& page) {
    PageSetupDialog dialog(page, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // The result depends on whether the undo stack grew across modify, not on comparing values, so
    // it is true only when modify recorded a step.
    const int steps = doc.undoStack().count();
    doc.modify(Pick(QStringLiteral("Параметры страницы\r\nPage setup")), [&] { dialog.applyTo(page); });
    return doc.undoStack().count() != steps;
}

} // namespace tarvex::designer
