// The designer window: its sheet, docks and status bar, the page tabs, and opening templates.
// Its menus and toolbar are built in DesignerMenus.cpp.

#include "DesignerWindow_p.h"

#include "AuthoringTools.h"
#include "BandStrip.h"
#include "Bilingual.h"
#include "DataTree.h"
#include "DesignCanvas.h"
#include "DesignDocument.h"
#include "DialogPageView.h"
#include "Inspector.h"
#include "PageEditor.h"
#include "PreviewPane.h"
#include "Prompt.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabWidget>

#include <map>
#include <thread>

namespace tarvex::designer {

using namespace engine;

namespace {

QString cm(double units) {
    return QLocale().toString(units / kUnitsPerMm / 10, 'f', 2);
}

// The box around several placed objects, in the coordinates of the first one's band as a single
// object's bounds are given; objects on other bands count where the sheet shows them.
QRectF commonBox(const QList<Object*>& placed) {
    std::map<const Object*, std::vector<BandStrip>> strips; // per page
    auto bandOrigin = [&strips](const Object* o) {
        if (isPageObject(o)) {
            const auto* page = static_cast<const Page*>(o->parent());
            return QPointF(page->leftMargin, page->topMargin) * kUnitsPerMm;
        }
        const Object* page = o->parent()->parent();
        if (!page || page->kind() != ObjectKind::Page)
            return QPointF();
        auto it = strips.find(page);
        if (it == strips.end())
            it = strips.emplace(page, BandStrip::layout(static_cast<const Page&>(*page))).first;
        for (const BandStrip& s : it->second)
            if (s.band == o->parent())
                return s.body.topLeft();
        return QPointF();
    };
    const QPointF origin = bandOrigin(placed.front());
    // Lines have no width or height: the corners are gathered, not QRectF::united.
    double left = 0, top = 0, right = 0, bottom = 0;
    bool first = true;
    for (const Object* o : placed) {
        const QRectF r =
            QRectF(bandOrigin(o) - origin + QPointF(o->left, o->top), QSizeF(o->width, o->height))
                .normalized();
        left = first ? r.left() : std::min(left, r.left());
        top = first ? r.top() : std::min(top, r.top());
        right = first ? r.right() : std::max(right, r.right());
        bottom = first ? r.bottom() : std::max(bottom, r.bottom());
        first = false;
    }
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

// "2 objects", with the Russian noun in its counted form.
QString objectCount(qsizetype n) {
    const qsizetype tens = n % 100, ones = n % 10;
    const QString noun = ones == 1 && tens != 11                              ? QStringLiteral("объект")
                         : ones >= 2 && ones <= 4 && (tens < 12 || tens > 14) ? QStringLiteral("объекта")
                                                                              : QStringLiteral("объектов");
    return Pick(QStringLiteral("%1 %2\r\n%1 objects").arg(n).arg(noun));
}

// The text the status bar gives for the selection: the name, place and size of one object, or the
// count and common box of several; empty without a selection.
QString selectionBounds(const QList<Object*>& sel) {
    if (sel.isEmpty())
        return QString();
    QList<Object*> placed;
    for (Object* o : sel)
        if (isPlacedObject(o))
            placed.append(o);
    if (placed.size() > 1) {
        const QRectF box = commonBox(placed);
        return QStringLiteral("%1: %2; %3  %4 \u00d7 %5")
                   .arg(objectCount(placed.size()), cm(box.left()), cm(box.top()), cm(box.width()),
                        cm(box.height())) +
               Pick(QStringLiteral(" см\r\n cm"));
    }
    const Object* o = sel.front();
    const bool column = o->kind() == ObjectKind::Band && static_cast<const Band*>(o)->vertical;
    QString text = column ? QStringLiteral("%1: %2 %3, %4 %5")
                                .arg(o->name, Pick(QStringLiteral("слева\r\nleft")), cm(o->left),
                                     Pick(QStringLiteral("ширина\r\nwidth")), cm(o->width))
                   : o->kind() == ObjectKind::Band
                       ? QStringLiteral("%1: %2 %3")
                             .arg(o->name, Pick(QStringLiteral("высота\r\nheight")), cm(o->height))
                       : QStringLiteral("%1: %2; %3  %4 \u00d7 %5")
                             .arg(o->name, cm(o->left), cm(o->top), cm(o->width), cm(o->height));
    text += Pick(QStringLiteral(" см\r\n cm"));
    if (sel.size() > 1)
        text += QStringLiteral("  (+%1)").arg(sel.size() - 1);
    return text;
}

// The captions of the page tabs: the report pages, then each dialog page (read-only), whose
// places among the report's top-level objects are in `dialogs`.
struct TabNames {
    QStringList names;
    QList<int> dialogs;
};

TabNames tabNames(Report& report) {
    TabNames tabs;
    for (const Page* p : report.pages())
        tabs.names << (p->name.isEmpty() ? Pick(QStringLiteral("Страница\r\nPage")) : p->name);
    const auto& top = report.root().children();
    for (std::size_t i = 0; i < top.size(); ++i)
        if (DialogPageView::isDialogPage(*top[i])) {
            tabs.dialogs << int(i);
            tabs.names << top[i]->name + Pick(QStringLiteral(" (диалог)\r\n (dialog)"));
        }
    return tabs;
}

} // namespace

DesignerWindow::DesignerWindow(QWidget* parent) : QMainWindow(parent), ui_(std::make_unique<Ui>()) {
    setObjectName(QStringLiteral("designerWindow"));
    ui_->doc = new DesignDocument(this);
    ui_->doc->setObjectName(QStringLiteral("document"));
    buildCentre();
    buildDocks();
    buildFileMenu();
    buildEditMenu();
    buildInsertMenu();
    buildArrangeMenu();
    buildViewMenu();
    buildToolBars();
    buildStatusBar();
    connectDocument();
    authoring_ = new AuthoringTools(*this);
    resize(1440, 900);
    updateTitle();
    showOpened(false);
}

// The page tabs, and in their place until a template is open a line that says none is.
void DesignerWindow::buildCentre() {
    ui_->tabs = new QTabWidget;
    ui_->tabs->setObjectName(QStringLiteral("pageTabs"));
    ui_->tabs->setDocumentMode(true);
    ui_->nothingOpen =
        new QLabel(Pick(QStringLiteral("Шаблон не открыт. Откройте шаблон: Файл > Открыть.\r\nNo template is "
                                       "open. Open one with File > Open.")));
    ui_->nothingOpen->setObjectName(QStringLiteral("nothingOpen"));
    ui_->nothingOpen->setAlignment(Qt::AlignCenter);
    ui_->centre = new QStackedWidget;
    ui_->centre->addWidget(ui_->nothingOpen);
    ui_->centre->addWidget(ui_->tabs);
    setCentralWidget(ui_->centre);
}

// The inspector and the data tree on the left, the preview on the right.
void DesignerWindow::buildDocks() {
    DesignDocument& doc = *ui_->doc;
    ui_->inspector = new Inspector(doc);
    ui_->inspector->setObjectName(QStringLiteral("inspector"));
    ui_->inspectorDock = new QDockWidget(Pick(QStringLiteral("Свойства\r\nProperties")));
    ui_->inspectorDock->setObjectName(QStringLiteral("inspectorDock"));
    ui_->inspectorDock->setWidget(ui_->inspector);
    addDockWidget(Qt::LeftDockWidgetArea, ui_->inspectorDock);
    ui_->data = new DataTree(doc);
    ui_->dataDock = new QDockWidget(Pick(QStringLiteral("Данные\r\nData")));
    ui_->dataDock->setObjectName(QStringLiteral("dataDock"));
    ui_->dataDock->setWidget(ui_->data);
    addDockWidget(Qt::LeftDockWidgetArea, ui_->dataDock);
    connect(ui_->inspector, &Inspector::notice, this,
            [this](const QString& text) { statusBar()->showMessage(text, 8000); });
    connect(ui_->data, &DataTree::insertRequested, this, [this](const QString& e) {
        if (!ui_->inspector->insertAtCursor(e))
            statusBar()->showMessage(
                Pick(QStringLiteral(
                         "Выберите текстовый объект, чтобы вставить %1\r\nSelect a text object to insert %1"))
                    .arg(e),
                4000);
    });
    ui_->preview = new PreviewPane(doc);
    ui_->preview->setObjectName(QStringLiteral("preview"));
    ui_->previewDock = new QDockWidget(Pick(QStringLiteral("Просмотр\r\nPreview")));
    ui_->previewDock->setObjectName(QStringLiteral("previewDock"));
    ui_->previewDock->setWidget(ui_->preview);
    addDockWidget(Qt::RightDockWidgetArea, ui_->previewDock);
    // The inspector never gets so narrow that its fields vanish; how wide the docks start is
    // decided at the first show, from the window's width (showEvent).
    ui_->inspector->setMinimumWidth(240);
    resizeDocks({ui_->inspectorDock, ui_->dataDock}, {560, 240}, Qt::Vertical);
}

// The cursor's place and the bounds of the selection.
void DesignerWindow::buildStatusBar() {
    ui_->position = new QLabel;
    ui_->bounds = new QLabel;
    ui_->bounds->setObjectName(QStringLiteral("selectionBounds"));
    statusBar()->addPermanentWidget(ui_->bounds);
    statusBar()->addPermanentWidget(ui_->position);
    connect(ui_->doc, &DesignDocument::selectionChanged, this, &DesignerWindow::showSelectionBounds);
    connect(ui_->doc, &DesignDocument::changed, this, &DesignerWindow::showSelectionBounds);
}

void DesignerWindow::connectDocument() {
    DesignDocument& doc = *ui_->doc;
    connect(&doc.undoStack(), &QUndoStack::cleanChanged, this, &DesignerWindow::updateTitle);
    connect(&doc, &DesignDocument::reloaded, this, &DesignerWindow::rebuildTabs);
    connect(&doc, &DesignDocument::changed, this, &DesignerWindow::rebuildTabs);
    connect(&doc, &DesignDocument::reloaded, this, &DesignerWindow::updateTitle);
    connect(ui_->tabs, &QTabWidget::currentChanged, this, [this](int i) {
        ui_->doc->setSelection({});
        ui_->inspector->setPageIndex(i);
    });
}

Page* DesignerWindow::currentPage() const {
    auto* e = qobject_cast<PageEditor*>(ui_->tabs->currentWidget());
    return e ? e->canvas()->page() : nullptr;
}

void DesignerWindow::applyView() {
    for (int i = 0; i < ui_->tabs->count(); ++i) {
        if (auto* e = qobject_cast<PageEditor*>(ui_->tabs->widget(i))) { // dialog pages have no sheet
            e->setZoomPercent(ui_->zoomPercent);
            e->canvas()->setGrid(ui_->grid->isChecked(), ui_->snap->isChecked());
        }
    }
}

void DesignerWindow::stepZoom(int step) {
    ui_->zoom->setCurrentIndex(std::clamp(ui_->zoom->currentIndex() + step, 0, ui_->zoom->count() - 1));
}

void DesignerWindow::rebuildTabs() {
    DesignDocument& doc = *ui_->doc;
    const TabNames tabs = tabNames(doc.report());
    QStringList shown;
    for (int i = 0; i < ui_->tabs->count(); ++i)
        shown << ui_->tabs->tabText(i);
    if (tabs.names == shown)
        return;
    const int current = ui_->tabs->currentIndex();
    while (ui_->tabs->count())
        delete ui_->tabs->widget(0);
    const int pages = int(tabs.names.size() - tabs.dialogs.size());
    for (int i = 0; i < pages; ++i) {
        auto* editor = new PageEditor(doc, i);
        connect(editor, &PageEditor::cursorMoved, this, &DesignerWindow::showCursor);
        if (authoring_)
            authoring_->connectPageEditor(editor);
        connect(editor, &PageEditor::zoomStep, this, &DesignerWindow::stepZoom);
        ui_->tabs->addTab(editor, tabs.names[i]);
    }
    for (int k = 0; k < tabs.dialogs.size(); ++k) {
        auto* scroll = new QScrollArea;
        scroll->setWidget(new DialogPageView(doc, tabs.dialogs[k]));
        scroll->widget()->adjustSize();
        scroll->setObjectName(QStringLiteral("dialogPage"));
        ui_->tabs->addTab(scroll, tabs.names[pages + k]);
    }
    ui_->tabs->setCurrentIndex(std::clamp(current, 0, int(tabs.names.size()) - 1));
    applyView();
}

void DesignerWindow::showCursor(const QPointF& units) {
    ui_->position->setText(QStringLiteral("X: %1  Y: %2 %3")
                               .arg(cm(units.x()), cm(units.y()), Pick(QStringLiteral("см\r\ncm"))));
}

void DesignerWindow::showSelectionBounds() {
    ui_->bounds->setText(selectionBounds(ui_->doc->selection()));
}

void DesignerWindow::updateTitle() {
    const DesignDocument& doc = *ui_->doc;
    // Which template this is: a built-in one, or the file with its folder.
    QString name = doc.title;
    if (doc.builtIn)
        name = Pick(QStringLiteral("встроенный шаблон «%1»\r\nbuilt-in %1")).arg(doc.title);
    else if (!doc.filePath.isEmpty())
        name += QStringLiteral(" (%1)").arg(QDir::toNativeSeparators(QFileInfo(doc.filePath).absolutePath()));
    setWindowTitle(QStringLiteral("%1[*] \u2014 %2")
                       .arg(name, Pick(QStringLiteral("Дизайнер шаблонов\r\nTemplate designer"))));
    setWindowModified(doc.isModified());
}

void DesignerWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (ui_->docksSized)
        return;
    ui_->docksSized = true;
    // The sheet keeps about half of the width on a small screen and most of it on a large one.
    const int w = width();
    auto* inspectorDock = findChild<QDockWidget*>(QStringLiteral("inspectorDock"));
    auto* previewDock = findChild<QDockWidget*>(QStringLiteral("previewDock"));
    resizeDocks({inspectorDock, previewDock},
                {std::clamp(w * 22 / 100, 240, 320), std::clamp(w * 26 / 100, 200, 420)}, Qt::Horizontal);
}

void DesignerWindow::showOpened(bool opened) {
    ui_->centre->setCurrentWidget(opened ? static_cast<QWidget*>(ui_->tabs) : ui_->nothingOpen);
    // Without a template only Open and Close have something to work on. Undo and Redo follow
    // their history, and menus stay enabled so that their remaining entries can be reached.
    static const QStringList always = {QStringLiteral("actionOpen"), QStringLiteral("actionClose"),
                                       QStringLiteral("actionUndo"), QStringLiteral("actionRedo"),
                                       QStringLiteral("toolUndo"),   QStringLiteral("toolRedo")};
    for (QAction* a : findChildren<QAction*>())
        if (!a->menu() && !always.contains(a->objectName()) && !qobject_cast<QDockWidget*>(a->parent()))
            a->setEnabled(opened);
    ui_->zoom->setEnabled(opened);
}

DesignerWindow::~DesignerWindow() {
    // The document is deleted with the window's children, after this window's own parts are gone:
    // what its undo history signals while it goes must not reach them.
    ui_->doc->undoStack().disconnect(this);
    ui_->doc->disconnect(this);
}

bool DesignerWindow::refusedWhileLoading() {
    if (!ui_->loading)
        return false;
    statusBar()->showMessage(Pick(QStringLiteral("Подождите: шаблон ещё открывается\r\n"
                                                 "Please wait: the template is still being opened")),
                             5000);
    return true;
}

bool DesignerWindow::openTemplate(const QByteArray& fr3, const QString& title, bool builtIn) {
    if (refusedWhileLoading())
        return false;
    DesignDocument& doc = *ui_->doc;
    engine::Report parsed;
    parsed.templateFolders = doc.report().templateFolders;
    LoadError error;
    bool loaded = false;
    if (isVisible()) {
        // A large template takes seconds to read: it is read on another thread while the window,
        // already shown, says what it is doing and keeps answering. Open and Close wait for it.
        ui_->loading = true;
        auto* busy = new QProgressBar;
        busy->setObjectName(QStringLiteral("loading"));
        busy->setRange(0, 0);
        busy->setMaximumWidth(160);
        statusBar()->addWidget(busy);
        statusBar()->showMessage(
            Pick(QStringLiteral("Открывается шаблон %1...\r\nOpening the template %1...")).arg(title));
        QApplication::setOverrideCursor(Qt::WaitCursor);
        QEventLoop wait;
        std::thread reader([&] {
            loaded = parsed.loadFromData(fr3, &error);
            QMetaObject::invokeMethod(&wait, &QEventLoop::quit, Qt::QueuedConnection);
        });
        wait.exec();
        reader.join();
        QApplication::restoreOverrideCursor();
        statusBar()->clearMessage();
        delete busy;
        ui_->loading = false;
    } else {
        loaded = parsed.loadFromData(fr3, &error);
    }
    if (!loaded) {
        prompt().error(Pick(QStringLiteral("Шаблон %1 поврежден: %2\r\nThe template %1 is damaged: %2"))
                           .arg(title, error.toString()));
        return false;
    }
    doc.title = title;
    doc.adopt(parsed);
    doc.builtIn = builtIn;
    doc.filePath.clear();
    showOpened(true);
    updateTitle();
    ui_->preview->refresh();
    return true;
}

void DesignerWindow::setPreviewData(std::function<void(engine::Report&)> binder) {
    ui_->preview->setDataBinder(std::move(binder));
    ui_->preview->refresh();
}

void DesignerWindow::setJobPreview(JobPreview job) {
    ui_->preview->setJobPreview(std::move(job));
}

bool DesignerWindow::openFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        prompt().error(Pick(QStringLiteral("Не удалось открыть файл %1: %2\r\nCannot open the file %1: %2"))
                           .arg(path, f.errorString()));
        return false;
    }
    if (!openTemplate(f.readAll(), QFileInfo(path).fileName(), false))
        return false;
    ui_->doc->filePath = QFileInfo(path).absoluteFilePath();
    updateTitle();
    return true;
}

bool DesignerWindow::settleChanges() {
    DesignDocument& doc = *ui_->doc;
    if (!doc.isModified())
        return true;
    switch (prompt().askSave(
        Pick(QStringLiteral("Шаблон %1 изменен. Сохранить изменения?\r\nThe template %1 was changed. Save "
                            "the changes?"))
            .arg(doc.title))) {
    case Prompt::SaveChoice::Save:
        findChild<QAction*>(QStringLiteral("actionSave"))->trigger();
        return !doc.isModified(); // a save that failed or was cancelled keeps the window
    case Prompt::SaveChoice::Discard: return true;
    case Prompt::SaveChoice::Cancel: return false;
    }
    return false;
}

void DesignerWindow::closeEvent(QCloseEvent* event) {
    if (!refusedWhileLoading() && settleChanges())
        event->accept();
    else
        event->ignore();
}

} // namespace tarvex::designer
