/*
 * Shows one table row per template kind, numbered 1 to TemplateKindNames::kCount: the kind's name,
 * an enable box, the assigned file and a browse button. The boxes and files are written back into
 * the TemplateAssignments it was given only when OK is pressed. Table rows are numbered kind - 1,
 * while settings_.check and settings_.file are indexed by the kind itself. Each box and button has
 * an object name with its kind in it, which checkBox and fileButton look up. ChooseFile gets its
 * path through fileChooser, a replaceable function that opens a file dialog by default.
 */
#include "TemplateAssignmentDialog.h"

#include "TemplateAssignments.h"
#include "TemplateKindNames.h"

#include "Bilingual.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace tarvex::reports;

namespace tarvex::ui {

namespace {

// The grid's column order; the header labels in the constructor follow it.
enum Column { NameColumn = 0, CheckColumn = 1, FileColumn = 2, ButtonColumn = 3 };

// The name cell holds the bilingual literal whole; it is drawn as two lines, both indented.
class KindNameDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The base class has already turned the literal's "\n" into a line separator. Removing the
    // '\r' and adding four spaces after each separator indents the second line like the first: "
    // Имя\r\nName" is drawn as "    Имя", then "    Name".
    QString displayText(const QVariant& value, const QLocale& locale) const override {
        QString text = QStyledItemDelegate::displayText(value, locale);
        text.remove(QLatin1Char('\r'));
        text.replace(QChar::LineSeparator, QStringLiteral("%1    ").arg(QChar(QChar::LineSeparator)));
        return text;
    }
};

QString chooseWithFileDialog(QWidget* parent, const QString& folder, const QString& filter) {
    // The dialog itself only offers existing files.
    return QFileDialog::getOpenFileName(parent, QString(), folder, filter);
}

} // namespace

QString TemplateAssignmentDialog::fileFilter() {
    // File names are case-sensitive here: a template copied from another system may end in
    // .FR3 or .Fr3, and the dialog lists it all the same.
    return tarvex::Pick(QStringLiteral("Шаблоны FastReport 3\r\nFastReport 3 templates")) +
           QStringLiteral(" (*.fr3 *.Fr3 *.fR3 *.FR3)");
}

TemplateAssignmentDialog::TemplateAssignmentDialog(TemplateAssignments& settings, QWidget* parent)
    : QDialog(parent), fileChooser(chooseWithFileDialog), settings_(settings) {
    setObjectName(QStringLiteral("TemplateForm"));
    // The file dialog opens in the program's own folder.
    initialFolder = QCoreApplication::applicationDirPath();
    using tarvex::Pick;
    setWindowTitle(Pick(QStringLiteral("Выбор шаблонов\r\nTemplate selection")));

    // One row per kind and four columns, in the order of Column.
    grid_ = new QTableWidget(TemplateKindNames::kCount, 4, this);
    grid_->setObjectName(QStringLiteral("TempGrid"));
    grid_->setHorizontalHeaderLabels({Pick(QStringLiteral("Шаблон\r\nTemplate")),
                                      Pick(QStringLiteral("Включить\r\nSwitch on")),
                                      Pick(QStringLiteral("Файл шаблона\r\nTemplate file")), QString()});
    grid_->verticalHeader()->hide();
    // The file cells cannot be edited by hand; they change only through ChooseFile.
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setItemDelegateForColumn(NameColumn, new KindNameDelegate(grid_));
    grid_->setWordWrap(false);
    // Long paths lose their middle, not the file name.
    grid_->setTextElideMode(Qt::ElideMiddle);
    // Room for both lines of a kind's name.
    const int rowHeight = std::max(21, 2 * grid_->fontMetrics().lineSpacing() + 4);

    const QIcon folderIcon = style()->standardIcon(QStyle::SP_DirOpenIcon);
    // Kinds run from 1, so row is kind - 1, while n is the kind itself, used as the index into
    // settings_.check and settings_.file.
    for (int kind = 1; kind <= TemplateKindNames::kCount; ++kind) {
        const int row = kind - 1;
        const auto n = static_cast<std::size_t>(kind);
        grid_->setRowHeight(row, rowHeight);

        // The four leading spaces match the indentation that KindNameDelegate adds to the second
        // line.
        auto* name = new QTableWidgetItem(QStringLiteral("    ") + TemplateKindNames::literal(kind));
        name->setFlags(Qt::ItemIsEnabled);
        name->setBackground(palette().window());
        grid_->setItem(row, NameColumn, name);

        // The holder widget lets the layout center the box in its cell.
        auto* holder = new QWidget(grid_);
        auto* holderLayout = new QHBoxLayout(holder);
        holderLayout->setContentsMargins(0, 0, 0, 0);
        auto* check = new QCheckBox(holder);
        check->setObjectName(QStringLiteral("TemplateCheck%1").arg(kind));
        check->setChecked(settings_.check[n]);
        holderLayout->addWidget(check, 0, Qt::AlignCenter);
        grid_->setCellWidget(row, CheckColumn, holder);

        auto* file = new QTableWidgetItem(settings_.file[n]);
        file->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        file->setToolTip(settings_.file[n]);
        grid_->setItem(row, FileColumn, file);

        auto* button = new QToolButton(grid_);
        button->setObjectName(QStringLiteral("TemplateButton%1").arg(kind));
        button->setIcon(folderIcon);
        button->setIconSize(QSize(16, 16));
        button->setAutoRaise(true);
        // kind is captured by value, so each button opens the file dialog for its own row.
        connect(button, &QToolButton::clicked, this, [this, kind] { ChooseFile(kind); });
        grid_->setCellWidget(row, ButtonColumn, button);
    }

    // The classic widths, widened where this system's font needs more for a name or a header.
    grid_->resizeColumnsToContents();
    const int widths[] = {200, 62, 263, 30};
    int gridWidth = 2 * grid_->frameWidth();
    // Every column except the file column gets at least its listed width, and at least 8 pixels
    // more than its content needs. The file column keeps its listed width and then stretches with
    // the dialog. gridWidth adds these widths to the frame to give the window's starting width.
    for (int c = 0; c < 4; ++c) {
        grid_->setColumnWidth(c,
                              c == FileColumn ? widths[c] : std::max(widths[c], grid_->columnWidth(c) + 8));
        gridWidth += grid_->columnWidth(c);
    }
    grid_->horizontalHeader()->setStretchLastSection(false);
    grid_->horizontalHeader()->setSectionResizeMode(FileColumn, QHeaderView::Stretch);

    ok_ = new QPushButton(QStringLiteral("OK"), this);
    ok_->setObjectName(QStringLiteral("BitBtn1"));
    ok_->setDefault(true);
    ok_->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    cancel_ = new QPushButton(Pick(QStringLiteral("Отмена\r\nCancel")), this);
    cancel_->setObjectName(QStringLiteral("BitBtn2"));
    cancel_->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    connect(ok_, &QPushButton::clicked, this, &TemplateAssignmentDialog::accept);
    connect(cancel_, &QPushButton::clicked, this, &TemplateAssignmentDialog::reject);

    auto* panel = new QHBoxLayout;
    panel->addStretch();
    panel->addWidget(ok_);
    panel->addSpacing(12);
    panel->addWidget(cancel_);
    panel->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 4);
    layout->addWidget(grid_);
    layout->addLayout(panel);

    const int gridHeight = grid_->horizontalHeader()->sizeHint().height() +
                           TemplateKindNames::kCount * rowHeight + 2 * grid_->frameWidth();
    // The window starts at no less than 566 by 239 and grows to fit the header, every row and the
    // button panel.
    resize(std::max(566, gridWidth), std::max(239, gridHeight + ok_->sizeHint().height() + 12));
    // The height can grow to 400 pixels, or to the starting height when that is larger.
    setMaximumHeight(std::max(400, height()));
}

QCheckBox* TemplateAssignmentDialog::checkBox(int kind) const {
    // Found by object name, so a kind outside 1..kCount gives a null pointer.
    return findChild<QCheckBox*>(QStringLiteral("TemplateCheck%1").arg(kind));
}

QToolButton* TemplateAssignmentDialog::fileButton(int kind) const {
    return findChild<QToolButton*>(QStringLiteral("TemplateButton%1").arg(kind));
}

QString TemplateAssignmentDialog::fileText(int kind) const {
    const QTableWidgetItem* item = grid_->item(kind - 1, FileColumn);
    // A kind outside the table has no item and gives an empty string.
    return item ? item->text() : QString();
}

void TemplateAssignmentDialog::ChooseFile(int kind) {
    // A kind outside the table, or a chooser that was cleared, does nothing.
    if (kind < 1 || kind > TemplateKindNames::kCount || !fileChooser)
        return;
    const QString path = fileChooser(this, initialFolder, fileFilter());
    // An empty path means the user cancelled the dialog, and the row stays as it was.
    if (path.isEmpty())
        return;
    QTableWidgetItem* item = grid_->item(kind - 1, FileColumn);
    item->setText(path);
    item->setToolTip(path);
    // A file chosen is a file meant to print: it is switched on with it (the box can be cleared).
    checkBox(kind)->setChecked(true);
}

void TemplateAssignmentDialog::accept() {
    for (int kind = 1; kind <= TemplateKindNames::kCount; ++kind) {
        const auto n = static_cast<std::size_t>(kind);
        // Every kind is written from the grid, changed or not. This runs only on OK, so Cancel
        // leaves settings_ untouched.
        settings_.check[n] = checkBox(kind)->isChecked();
        settings_.file[n] = fileText(kind);
    }
    QDialog::accept();
}

} // namespace tarvex::ui
