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
#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The report component whose template kind is `kind`; null when the module has none.
ReportComponent* componentOfKind(ReportSession& data, int kind) {
    for (int i = 0; i < ReportSession::kComponentCount; ++i)
        if (data.component(i).templateKind == kind)
            return &data.component(i);
    return nullptr;
}

// The leading decimal digits of `part` as a number; 0 when it starts with none.
int leadingNumber(const QString& part) {
    qsizetype digits = 0;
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

TemplateEditorWindow::TemplateEditorWindow(ReportSession& module, TemplateAssignments& settings,
                                           QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      runAssignDialog([](TemplateAssignmentDialog& dialog) { return dialog.exec(); }), data_(module),
      settings_(settings) {
    setObjectName(QStringLiteral("MainPrintForm"));
    templateFolder = QCoreApplication::applicationDirPath();
    setWindowIcon(QIcon(QStringLiteral(":/forms/tarvexprint-48.png")));

    group_ = new QGroupBox(this);
    group_->setObjectName(QStringLiteral("GroupBox1"));
    tree_ = new QTreeWidget(group_);
    tree_->setObjectName(QStringLiteral("TreeView1"));
    tree_->setHeaderHidden(true);
    tree_->setFrameShape(QFrame::NoFrame);
    tree_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree_->setRootIsDecorated(false);
    tree_->setItemsExpandable(true);
    tree_->setExpandsOnDoubleClick(false);
    for (int kind = 1; kind <= TemplateKindNames::kCount; ++kind)
        tree_->addTopLevelItem(new QTreeWidgetItem(QStringList{TemplateKindNames::picked(kind)}));
    tree_->expandAll();
    tree_->setCurrentItem(tree_->topLevelItem(0));
    connect(tree_, &QTreeWidget::itemDoubleClicked, this, [this] { editSelectedTemplate(); });
    auto* groupLayout = new QVBoxLayout(group_);
    groupLayout->setContentsMargins(4, 2, 4, 4);
    groupLayout->addWidget(tree_);
    group_->setFixedHeight(
        std::max(132, 6 * tree_->sizeHintForRow(0) + 2 * group_->fontMetrics().height() + 8));

    edit_ = new QPushButton(this);
    edit_->setObjectName(QStringLiteral("SpeedButton1"));
    edit_->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    assign_ = new QPushButton(this);
    assign_->setObjectName(QStringLiteral("SpeedButton2"));
    assign_->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    for (QPushButton* button : {edit_, assign_}) {
        button->setFlat(true);
        button->setFixedWidth(245);
        button->setAutoDefault(false);
    }
    connect(edit_, &QPushButton::clicked, this, [this] { editSelectedTemplate(); });
    connect(assign_, &QPushButton::clicked, this, [this] { assignTemplates(); });

    // Stored at once: printing reads it from the settings file on every run.
    vectorPicture_ = new QCheckBox(this);
    vectorPicture_->setObjectName(QStringLiteral("VectorPictureCheck"));
    vectorPicture_->setChecked(tarvex::reports::readChromPictureSettings().vector);
    connect(vectorPicture_, &QCheckBox::toggled, this, [](bool on) {
        QString error;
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
    connect(ok_, &QPushButton::clicked, this, &QWidget::close);

    auto* bottom = new QGridLayout;
    bottom->addWidget(version_, 0, 0, Qt::AlignLeft | Qt::AlignVCenter);
    bottom->addWidget(ok_, 0, 1, Qt::AlignCenter);
    bottom->setColumnStretch(0, 1);
    bottom->setColumnStretch(2, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(group_);
    layout->addStretch();
    layout->addWidget(edit_, 0, Qt::AlignHCenter);
    layout->addWidget(assign_, 0, Qt::AlignHCenter);
    layout->addWidget(vectorPicture_, 0, Qt::AlignHCenter);
    layout->addStretch();
    layout->addLayout(bottom);

    applyLanguage();
    version_->setText(VersionText(QStringLiteral(TARVEX_VERSION)));

    const QSize hint = sizeHint();
    setFixedSize(std::max(285, hint.width()), std::max(247, hint.height()));
    if (const QScreen* s = screen())
        move(s->availableGeometry().center() - rect().center());
}

void TemplateEditorWindow::applyLanguage() {
    using tarvex::Pick;
    setWindowTitle(Pick(QStringLiteral("Редактирование шаблонов отчетов\r\nEdit report patterns")));
    group_->setTitle(Pick(QStringLiteral("Выбор шаблона для редактирования\r\nSelect template for editing")));
    edit_->setText(Pick(QStringLiteral("Редактировать шаблон\r\nEdit pattern")));
    assign_->setText(Pick(QStringLiteral("Назначить шаблоны\r\nSelect patterns")));
    version_->setText(Pick(QStringLiteral("версия\r\nversion")));
    vectorPicture_->setText(Pick(QStringLiteral(
        "Хроматограмма по сигналу (векторная)\r\nChromatogram drawn from the signal (vector)")));
}

void TemplateEditorWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    tree_->setFocus();
}

void TemplateEditorWindow::editSelectedTemplate() {
    const QList<QTreeWidgetItem*> selected = tree_->selectedItems();
    if (selected.isEmpty() || selected.first()->parent())
        return;
    const int kind = tree_->indexOfTopLevelItem(selected.first()) + 1;
    ReportComponent* component = componentOfKind(data_, kind);
    if (!component || !component->report)
        return;
    DesignRequest request;
    request.kind = kind;
    request.componentName = component->name;
    request.title = TemplateKindNames::picked(kind);
    request.folder = templateFolder;
    // From here on the report code leaves every template alone: the designer shows its defaults.
    data_.designMode = true;
    // The template's own texts: a built-in template printed in English is translated for the
    // print only, and what the designer saves must not carry the translation.
    request.fr3 = component->ownTemplate.isEmpty() ? tarvex::engine::Fr3Writer::write(*component->report)
                                                   : component->ownTemplate;
    if (designerOpener)
        designerOpener(request);
}

void TemplateEditorWindow::assignTemplates() {
    TemplateAssignmentDialog dialog(settings_, this);
    dialog.initialFolder = templateFolder;
    if (runAssignDialog)
        runAssignDialog(dialog);
    // Saved whichever way the dialog closed: after Cancel the unchanged values are written again.
    saveTemplateAssignments(settings_);
}
