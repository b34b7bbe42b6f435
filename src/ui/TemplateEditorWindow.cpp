/*
 * Builds the template editor window: a two-column list of the six template kinds with what prints
 * for each, buttons that hand the selected kind to the designer, the assignment dialog, a check
 * box for the vector chromatogram and a version label. The second column and the enabled state of
 * "Edit assigned file" are both derived from the shared TemplateAssignments by showAssignments,
 * which runs at construction, on every selection change and after every assignment dialog.
 * openDesigner finds the report component of a kind, fills a DesignRequest, switches the report
 * session into design mode and then calls designerOpener. Closing first closes the visible child
 * windows and stays open if one refuses.
 */
#include "TemplateEditorWindow.h"

#include "TemplateAssignmentDialog.h"
#include "TemplateAssignments.h"
#include "TemplateKindNames.h"

#include "Bilingual.h"
#include "ChromPictureSettings.h"
#include "Fr3Writer.h"
#include "Prompt.h"
#include "ReportSession.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace tarvex::reports;

namespace tarvex::ui {

namespace {

// The report component whose template kind is `kind`; null when the module has none.
ReportComponent* componentOfKind(ReportSession& data, int kind) {
    // Scans every component and returns the first whose templateKind matches, so if two components
    // share a kind, the lower index wins.
    for (int i = 0; i < ReportSession::kComponentCount; ++i)
        if (data.component(i).templateKind == kind)
            return &data.component(i);
    return nullptr;
}

// The leading decimal digits of `part` as a number; 0 when it starts with none.
int leadingNumber(const QString& part) {
    qsizetype digits = 0;
    // At most nine digits, so toInt cannot overflow an int; only ASCII digits count. Examples:
    // "12b" gives 12, "b12" gives 0, "1234567890" gives 123456789.
    while (digits < part.size() && digits < 9 && part[digits].isDigit() && part[digits].unicode() < 128)
        ++digits;
    return digits == 0 ? 0 : part.left(digits).toInt();
}

} // namespace

QString TemplateEditorWindow::VersionText(const QString& fileVersion) {
    const QString version = fileVersion.size() < 2 ? QStringLiteral("0.0.0.0") : fileVersion;
    // Split at the first three dots; whatever follows the third belongs to the build number.
    QStringList parts;
    qsizetype from = 0;
    for (int i = 0; i < 3; ++i) {
        const qsizetype dot = version.indexOf(QLatin1Char('.'), from);
        if (dot < 0)
            break;
        parts << version.mid(from, dot - from);
        from = dot + 1;
    }
    parts << version.mid(from);
    QStringList numbers;
    for (int i = 0; i < 4; ++i)
        numbers << QString::number(i < parts.size() ? leadingNumber(parts[i]) : 0);
    return QStringLiteral("v") + numbers.join(QLatin1Char('.'));
}

// By default runAssignDialog runs the dialog modally with exec; tests replace it to drive the
// dialog themselves.
TemplateEditorWindow::TemplateEditorWindow(ReportSession& module, TemplateAssignments& settings,
                                           QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      runAssignDialog([](TemplateAssignmentDialog& dialog) { return dialog.exec(); }), data_(module),
      settings_(settings) {
    // findChild locates widgets by these object names, so renaming one changes how that widget is
    // found.
    setObjectName(QStringLiteral("MainPrintForm"));
    templateFolder = QCoreApplication::applicationDirPath();
    setWindowIcon(QIcon(QStringLiteral(":/forms/tarvexprint-48.png")));

    group_ = new QGroupBox(this);
    group_->setObjectName(QStringLiteral("GroupBox1"));
    tree_ = new QTreeWidget(group_);
    tree_->setObjectName(QStringLiteral("TreeView1"));
    // Two columns: the kind, and the template that prints for it.
    tree_->setColumnCount(2);
    tree_->header()->setStretchLastSection(true);
    tree_->header()->setSectionsMovable(false);
    tree_->setTextElideMode(Qt::ElideMiddle); // a long path keeps its file name
    tree_->setFrameShape(QFrame::NoFrame);
    tree_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree_->setRootIsDecorated(false);
    tree_->setItemsExpandable(true);
    tree_->setExpandsOnDoubleClick(false);
    // Row kind-1 holds kind kind; selectedKind and showAssignments both rely on this order.
    for (int kind = 1; kind <= TemplateKindNames::kCount; ++kind)
        tree_->addTopLevelItem(new QTreeWidgetItem(QStringList{TemplateKindNames::picked(kind)}));
    tree_->expandAll();
    tree_->setCurrentItem(tree_->topLevelItem(0));
    // A double click takes the same path as the Edit button.
    connect(tree_, &QTreeWidget::itemDoubleClicked, this, [this] { editSelectedTemplate(); });
    auto* groupLayout = new QVBoxLayout(group_);
    groupLayout->setContentsMargins(4, 2, 4, 4);
    groupLayout->addWidget(tree_);
    tree_->resizeColumnToContents(0);
    tree_->setColumnWidth(0, tree_->columnWidth(0) + 12);
    // The height leaves room for six rows, the header and the group title, and is never less than
    // 132. For example, rows of 20, a header of 24 and a font height of 16 give 120+24+32+8 = 184.
    group_->setFixedHeight(std::max(132, 6 * tree_->sizeHintForRow(0) + tree_->header()->sizeHint().height() +
                                             2 * group_->fontMetrics().height() + 8));

    edit_ = new QPushButton(this);
    edit_->setObjectName(QStringLiteral("SpeedButton1"));
    edit_->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    editAssigned_ = new QPushButton(this);
    editAssigned_->setObjectName(QStringLiteral("EditAssignedButton"));
    editAssigned_->setIcon(style()->standardIcon(QStyle::SP_FileIcon));
    assign_ = new QPushButton(this);
    assign_->setObjectName(QStringLiteral("SpeedButton2"));
    assign_->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    for (QPushButton* button : {edit_, editAssigned_, assign_}) {
        button->setFlat(true);
        button->setMinimumWidth(245);
        button->setAutoDefault(false);
    }
    connect(edit_, &QPushButton::clicked, this, [this] { editSelectedTemplate(); });
    connect(editAssigned_, &QPushButton::clicked, this, [this] { editAssignedFile(); });
    // Each selection change rewrites the whole second column, not only the enabled state of "Edit
    // assigned file".
    connect(tree_, &QTreeWidget::itemSelectionChanged, this, [this] { showAssignments(); });
    connect(assign_, &QPushButton::clicked, this, [this] { assignTemplates(); });

    // Stored at once: printing reads it from the settings file on every run.
    vectorPicture_ = new QCheckBox(this);
    vectorPicture_->setObjectName(QStringLiteral("VectorPictureCheck"));
    // The initial state is read from the stored picture settings, and each toggle writes it back
    // at once.
    vectorPicture_->setChecked(tarvex::reports::readChromPictureSettings().vector);
    connect(vectorPicture_, &QCheckBox::toggled, this, [](bool on) {
        QString error;
        // If saving fails, the user is shown the bilingual message, cut down to the active
        // language, with the error text appended.
        if (!tarvex::reports::saveChromPictureVector(on, &error))
            tarvex::prompt().error(tarvex::Pick(QStringLiteral(
                                       "Не удалось сохранить настройку: \r\nCannot save the setting: ")) +
                                   error);
    });

    version_ = new QLabel(this);
    version_->setObjectName(QStringLiteral("Label1"));
    ok_ = new QPushButton(QStringLiteral("OK"), this);
    ok_->setObjectName(QStringLiteral("BitBtn1"));
    ok_->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    // OK only closes the window, so closeEvent's handling of an open designer applies to it as
    // well.
    connect(ok_, &QPushButton::clicked, this, &QWidget::close);

    auto* bottom = new QGridLayout;
    bottom->addWidget(version_, 0, 0, Qt::AlignLeft | Qt::AlignVCenter);
    bottom->addWidget(ok_, 0, 1, Qt::AlignCenter);
    bottom->setColumnStretch(0, 1);
    // Columns 0 and 2 both stretch, which keeps the OK button centred while the version label sits
    // at the left.
    bottom->setColumnStretch(2, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(group_);
    layout->addStretch();
    auto* edits = new QHBoxLayout;
    edits->addStretch();
    edits->addWidget(edit_);
    edits->addWidget(editAssigned_);
    edits->addStretch();
    layout->addLayout(edits);
    layout->addWidget(assign_, 0, Qt::AlignHCenter);
    layout->addWidget(vectorPicture_, 0, Qt::AlignHCenter);
    layout->addStretch();
    layout->addLayout(bottom);

    applyLanguage();
    showAssignments();
    // This replaces the "version" text that applyLanguage has just set.
    version_->setText(VersionText(QStringLiteral(TARVEX_VERSION)));

    // Room for the kind names and a path of some length beside them.
    const QSize hint = sizeHint();
    // The window is fixed at least 285 by 247, and wide enough for the kind column plus 360 pixels
    // of path: a kind column of 200 gives a width of at least 560.
    setFixedSize(std::max({285, hint.width(), tree_->columnWidth(0) + 360}), std::max(247, hint.height()));
    if (const QScreen* s = screen())
        move(s->availableGeometry().center() - rect().center());
}

void TemplateEditorWindow::applyLanguage() {
    using tarvex::Pick;
    setWindowTitle(Pick(QStringLiteral("Редактирование шаблонов отчетов\r\nEdit report patterns")));
    group_->setTitle(Pick(QStringLiteral("Выбор шаблона для редактирования\r\nSelect template for editing")));
    tree_->setHeaderLabels(
        {Pick(QStringLiteral("Шаблон\r\nTemplate")), Pick(QStringLiteral("Печатается\r\nPrints"))});
    edit_->setText(Pick(QStringLiteral("Редактировать шаблон\r\nEdit pattern")));
    editAssigned_->setText(Pick(QStringLiteral("Редактировать назначенный файл\r\nEdit assigned file")));
    assign_->setText(Pick(QStringLiteral("Назначить шаблоны\r\nSelect patterns")));
    version_->setText(Pick(QStringLiteral("версия\r\nversion")));
    vectorPicture_->setText(Pick(QStringLiteral(
        "Хроматограмма по сигналу (векторная)\r\nChromatogram drawn from the signal (vector)")));
}

void TemplateEditorWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    tree_->setFocus();
}

int TemplateEditorWindow::selectedKind() const {
    const QList<QTreeWidgetItem*> selected = tree_->selectedItems();
    // An item below the root, or no selection, yields 0, which every caller treats as "do
    // nothing".
    if (selected.isEmpty() || selected.first()->parent())
        return 0;
    return tree_->indexOfTopLevelItem(selected.first()) + 1;
}

QString TemplateEditorWindow::printedTemplateText(const TemplateAssignments& settings, int kind) {
    using tarvex::Pick;
    // The file and check arrays are indexed by the kind itself, 1 to kKinds.
    if (kind < 1 || kind > TemplateAssignments::kKinds)
        return {};
    const auto n = static_cast<std::size_t>(kind);
    const QString file = settings.file[n];
    // An empty path prints the built-in template even when its row is switched on.
    if (file.isEmpty())
        return Pick(QStringLiteral("встроенный\r\nbuilt-in"));
    if (!settings.check[n])
        return Pick(QStringLiteral("встроенный (файл выключен)\r\nbuilt-in (file switched off)"));
    // Printing falls back to the built-in template when the file has gone, and says so then.
    if (!QFileInfo::exists(file))
        return Pick(QStringLiteral("встроенный (нет файла %1)\r\nbuilt-in (no file %1)"))
            .arg(QDir::toNativeSeparators(file));
    // The native separators match the tooltip.
    return QDir::toNativeSeparators(file);
}

void TemplateEditorWindow::showAssignments() {
    for (int kind = 1; kind <= TemplateKindNames::kCount; ++kind) {
        QTreeWidgetItem* item = tree_->topLevelItem(kind - 1);
        if (!item)
            continue;
        item->setText(1, printedTemplateText(settings_, kind));
        const QString file = settings_.file[static_cast<std::size_t>(kind)];
        // The column elides in the middle, so the tooltip carries the full path.
        item->setToolTip(1, file.isEmpty() ? QString() : QDir::toNativeSeparators(file));
    }
    const int kind = selectedKind();
    // The button follows the file alone, so it stays enabled when the file is switched off or has
    // gone.
    editAssigned_->setEnabled(kind > 0 && !settings_.file[static_cast<std::size_t>(kind)].isEmpty());
}

void TemplateEditorWindow::editSelectedTemplate() {
    if (const int kind = selectedKind())
        openDesigner(kind, QString());
}

void TemplateEditorWindow::editAssignedFile() {
    const int kind = selectedKind();
    if (kind == 0)
        return;
    const QString file = settings_.file[static_cast<std::size_t>(kind)];
    if (!file.isEmpty())
        openDesigner(kind, file);
}

void TemplateEditorWindow::openDesigner(int kind, const QString& filePath) {
    // With no matching component or no report, nothing opens and design mode stays as it was.
    ReportComponent* component = componentOfKind(data_, kind);
    if (!component || !component->report)
        return;
    DesignRequest request;
    request.kind = kind;
    request.componentName = component->name;
    request.title = TemplateKindNames::picked(kind);
    request.folder = templateFolder;
    request.filePath = filePath;
    // From here on the report code leaves every template alone: the designer shows its defaults.
    data_.designMode = true;
    // The template's own texts: a built-in template printed in English is translated for the
    // print only, and what the designer saves must not carry the translation.
    if (filePath.isEmpty())
        request.fr3 = component->ownTemplate.isEmpty() ? tarvex::engine::Fr3Writer::write(*component->report)
                                                       : component->ownTemplate;
    // With no opener set, design mode is still switched on.
    if (designerOpener)
        designerOpener(request);
}

void TemplateEditorWindow::closeEvent(QCloseEvent* event) {
    // The windows opened over this one (the designer) close first, each through its own question
    // about unsaved changes; one that stays (Cancel) keeps this window open too.
    for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // Only the top-level windows among the direct children are asked; hidden ones are skipped.
        if (!w->isWindow() || !w->isVisible())
            continue;
        // close returns false when a window refused, for example after Cancel on its
        // unsaved-changes question; ignoring the event keeps this window open too.
        if (!w->close()) {
            event->ignore();
            return;
        }
    }
    // The base handler accepts the event, so the window closes.
    QWidget::closeEvent(event);
}

void TemplateEditorWindow::assignTemplates() {
    // The dialog writes into settings_ directly, and only on OK.
    TemplateAssignmentDialog dialog(settings_, this);
    dialog.initialFolder = templateFolder;
    // With no runner set, the dialog is never shown, but the settings are still saved and the list
    // refreshed.
    if (runAssignDialog)
        runAssignDialog(dialog);
    // Saved whichever way the dialog closed: after Cancel the unchanged values are written again.
    saveTemplateAssignments(settings_);
    showAssignments();
}

} // namespace tarvex::ui
