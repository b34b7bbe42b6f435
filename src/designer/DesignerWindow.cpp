#include "DesignerWindow.h"

#include "AuthoringTools.h"
#include "BandStrip.h"
#include "Bilingual.h"
#include "DataTree.h"
#include "DesignCanvas.h"
#include "DesignDocument.h"
#include "DesignerSettings.h"
#include "DialogPageView.h"
#include "EditOperations.h"
#include "Inspector.h"
#include "PageEditor.h"
#include "PreviewPane.h"
#include "Prompt.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QProgressBar>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>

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

} // namespace

struct DesignerWindow::Ui {
    DesignDocument* doc = nullptr;
    QTabWidget* tabs = nullptr;
    Inspector* inspector = nullptr;
    DataTree* data = nullptr;
    PreviewPane* preview = nullptr;
    QComboBox* zoom = nullptr;
    QLabel* position = nullptr;
    QLabel* bounds = nullptr;
    QAction* grid = nullptr;
    QAction* snap = nullptr;
    int zoomPercent = 100;
    std::function<void()> updateTitle;
    QStackedWidget* centre = nullptr;
    QLabel* nothingOpen = nullptr;
    bool docksSized = false;
    bool loading = false; ///< a template is being read on another thread
};

DesignerWindow::DesignerWindow(QWidget* parent) : QMainWindow(parent), ui_(std::make_unique<Ui>()) {
    setObjectName(QStringLiteral("designerWindow"));
    ui_->doc = new DesignDocument(this);
    ui_->doc->setObjectName(QStringLiteral("document"));
    DesignDocument& doc = *ui_->doc;
    ui_->tabs = new QTabWidget;
    ui_->tabs->setObjectName(QStringLiteral("pageTabs"));
    ui_->tabs->setDocumentMode(true);
    // Until a template is open, the sheet's place says so instead of showing an empty page.
    ui_->nothingOpen =
        new QLabel(Pick(QStringLiteral("Шаблон не открыт. Откройте шаблон: Файл > Открыть.\r\nNo template is "
                                       "open. Open one with File > Open.")));
    ui_->nothingOpen->setObjectName(QStringLiteral("nothingOpen"));
    ui_->nothingOpen->setAlignment(Qt::AlignCenter);
    ui_->centre = new QStackedWidget;
    ui_->centre->addWidget(ui_->nothingOpen);
    ui_->centre->addWidget(ui_->tabs);
    setCentralWidget(ui_->centre);

    auto pageEditor = [this](int i) { return qobject_cast<PageEditor*>(ui_->tabs->widget(i)); };
    auto currentPage = [this]() -> Page* {
        auto* e = qobject_cast<PageEditor*>(ui_->tabs->currentWidget());
        return e ? e->canvas()->page() : nullptr;
    };
    auto applyView = [this, pageEditor] {
        for (int i = 0; i < ui_->tabs->count(); ++i) {
            if (PageEditor* e = pageEditor(i)) { // dialog pages have no sheet
                e->setZoomPercent(ui_->zoomPercent);
                e->canvas()->setGrid(ui_->grid->isChecked(), ui_->snap->isChecked());
            }
        }
    };
    auto rebuildTabs = [this, applyView, &doc] {
        const auto pages = doc.report().pages();
        QStringList names;
        for (const Page* p : pages)
            names << (p->name.isEmpty() ? Pick(QStringLiteral("Страница\r\nPage")) : p->name);
        // Dialog pages follow the report pages, each in a tab of its own, read-only.
        QList<int> dialogs;
        const auto& top = doc.report().root().children();
        for (std::size_t i = 0; i < top.size(); ++i)
            if (DialogPageView::isDialogPage(*top[i])) {
                dialogs << int(i);
                names << top[i]->name + Pick(QStringLiteral(" (диалог)\r\n (dialog)"));
            }
        QStringList shown;
        for (int i = 0; i < ui_->tabs->count(); ++i)
            shown << ui_->tabs->tabText(i);
        if (names == shown)
            return;
        const int current = ui_->tabs->currentIndex();
        while (ui_->tabs->count())
            delete ui_->tabs->widget(0);
        for (int i = 0; i < int(pages.size()); ++i) {
            auto* editor = new PageEditor(doc, i);
            connect(editor, &PageEditor::cursorMoved, this, [this](const QPointF& u) {
                ui_->position->setText(QStringLiteral("X: %1  Y: %2 %3")
                                           .arg(cm(u.x()), cm(u.y()), Pick(QStringLiteral("см\r\ncm"))));
            });
            if (authoring_)
                authoring_->connectPageEditor(editor);
            connect(editor, &PageEditor::zoomStep, this, [this](int step) {
                ui_->zoom->setCurrentIndex(
                    std::clamp(ui_->zoom->currentIndex() + step, 0, ui_->zoom->count() - 1));
            });
            ui_->tabs->addTab(editor, names[i]);
        }
        for (int k = 0; k < dialogs.size(); ++k) {
            auto* scroll = new QScrollArea;
            scroll->setWidget(new DialogPageView(doc, dialogs[k]));
            scroll->widget()->adjustSize();
            scroll->setObjectName(QStringLiteral("dialogPage"));
            ui_->tabs->addTab(scroll, names[int(pages.size()) + k]);
        }
        ui_->tabs->setCurrentIndex(std::clamp(current, 0, int(names.size()) - 1));
        applyView();
    };

    // Docks: inspector and data tree on the left, the preview on the right.
    ui_->inspector = new Inspector(doc);
    ui_->inspector->setObjectName(QStringLiteral("inspector"));
    auto* inspectorDock = new QDockWidget(Pick(QStringLiteral("Свойства\r\nProperties")));
    inspectorDock->setObjectName(QStringLiteral("inspectorDock"));
    inspectorDock->setWidget(ui_->inspector);
    addDockWidget(Qt::LeftDockWidgetArea, inspectorDock);
    ui_->data = new DataTree(doc);
    auto* dataDock = new QDockWidget(Pick(QStringLiteral("Данные\r\nData")));
    dataDock->setObjectName(QStringLiteral("dataDock"));
    dataDock->setWidget(ui_->data);
    addDockWidget(Qt::LeftDockWidgetArea, dataDock);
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
    auto* previewDock = new QDockWidget(Pick(QStringLiteral("Просмотр\r\nPreview")));
    previewDock->setObjectName(QStringLiteral("previewDock"));
    previewDock->setWidget(ui_->preview);
    addDockWidget(Qt::RightDockWidgetArea, previewDock);
    // The inspector never gets so narrow that its fields vanish; how wide the docks start is
    // decided at the first show, from the window's width (showEvent).
    ui_->inspector->setMinimumWidth(240);
    resizeDocks({inspectorDock, dataDock}, {560, 240}, Qt::Vertical);

    auto act = [this](const QString& objectName, const QString& text, const QKeySequence& key = {}) {
        auto* a = new QAction(text, this);
        a->setObjectName(objectName);
        if (!key.isEmpty())
            a->setShortcut(key);
        return a;
    };

    // File
    QMenu* file = menuBar()->addMenu(Pick(QStringLiteral("&Файл\r\n&File")));
    QAction* open =
        act(QStringLiteral("actionOpen"), Pick(QStringLiteral("Открыть...\r\nOpen...")), QKeySequence::Open);
    QAction* save =
        act(QStringLiteral("actionSave"), Pick(QStringLiteral("Сохранить\r\nSave")), QKeySequence::Save);
    QAction* saveAs = act(QStringLiteral("actionSaveAs"),
                          Pick(QStringLiteral("Сохранить как...\r\nSave as...")), QKeySequence::SaveAs);
    QAction* close =
        act(QStringLiteral("actionClose"), Pick(QStringLiteral("Закрыть\r\nClose")), QKeySequence::Close);
    file->addActions({open, save, saveAs});
    file->addSeparator();
    file->addAction(close);
    connect(close, &QAction::triggered, this, &QWidget::close);
    auto saveToFile = [this, &doc](const QString& path) {
        QString error;
        if (!doc.saveTo(path, &error)) {
            prompt().error(
                Pick(QStringLiteral("Не удалось сохранить шаблон %1: %2\r\nCannot save the template %1: %2"))
                    .arg(path, error));
            return false;
        }
        doc.title = QFileInfo(path).fileName();
        ui_->updateTitle();
        statusBar()->showMessage(Pick(QStringLiteral("Сохранено: %1\r\nSaved: %1")).arg(path), 5000);
        return true;
    };
    auto askSaveAs = [this, &doc, saveToFile] {
        QString suggested = doc.filePath;
        if (suggested.isEmpty() || doc.builtIn) {
            QString base = QFileInfo(doc.title).completeBaseName();
            suggested = DesignerSettings::userTemplatesFolder() + QLatin1Char('/') +
                        (base.isEmpty() ? QStringLiteral("Report") : base) + QStringLiteral(".fr3");
        }
        QString path = QFileDialog::getSaveFileName(
            this, Pick(QStringLiteral("Сохранить шаблон\r\nSave template")), suggested,
            Pick(QStringLiteral("Шаблоны отчетов\r\nReport templates")) + QStringLiteral(" (*.fr3)"));
        if (path.isEmpty())
            return false;
        if (QFileInfo(path).suffix().isEmpty())
            path += QStringLiteral(".fr3");
        return saveToFile(path);
    };
    connect(saveAs, &QAction::triggered, this, askSaveAs);
    connect(save, &QAction::triggered, this, [&doc, saveToFile, askSaveAs] {
        // A compiled-in template is never written over: it gets a file of its own.
        if (doc.builtIn || doc.filePath.isEmpty())
            askSaveAs();
        else
            saveToFile(doc.filePath);
    });
    connect(open, &QAction::triggered, this, [this] {
        if (refusedWhileLoading() || !settleChanges())
            return;
        const QString path = QFileDialog::getOpenFileName(
            this, Pick(QStringLiteral("Открыть шаблон\r\nOpen template")),
            DesignerSettings::userTemplatesFolder(),
            Pick(QStringLiteral("Шаблоны отчетов\r\nReport templates")) + QStringLiteral(" (*.fr3 *.FR3)"));
        if (!path.isEmpty())
            openFile(path);
    });

    // Edit
    QMenu* edit = menuBar()->addMenu(Pick(QStringLiteral("&Правка\r\n&Edit")));
    QAction* undo = doc.undoStack().createUndoAction(this, Pick(QStringLiteral("Отменить\r\nUndo")));
    undo->setObjectName(QStringLiteral("actionUndo"));
    undo->setShortcut(QKeySequence::Undo);
    QAction* redo = doc.undoStack().createRedoAction(this, Pick(QStringLiteral("Повторить\r\nRedo")));
    redo->setObjectName(QStringLiteral("actionRedo"));
    redo->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence::Redo});
    QAction* cut =
        act(QStringLiteral("actionCut"), Pick(QStringLiteral("Вырезать\r\nCut")), QKeySequence::Cut);
    QAction* copy =
        act(QStringLiteral("actionCopy"), Pick(QStringLiteral("Копировать\r\nCopy")), QKeySequence::Copy);
    QAction* paste =
        act(QStringLiteral("actionPaste"), Pick(QStringLiteral("Вставить\r\nPaste")), QKeySequence::Paste);
    QAction* del =
        act(QStringLiteral("actionDelete"), Pick(QStringLiteral("Удалить\r\nDelete")), QKeySequence::Delete);
    QAction* selectAll = act(QStringLiteral("actionSelectAll"),
                             Pick(QStringLiteral("Выделить все\r\nSelect all")), QKeySequence::SelectAll);
    edit->addActions({undo, redo});
    edit->addSeparator();
    edit->addActions({cut, copy, paste, del});
    edit->addSeparator();
    edit->addAction(selectAll);
    auto copySelection = [&doc] {
        const QByteArray bytes = EditOperations::copySelection(doc);
        if (bytes.isEmpty())
            return false;
        auto* mime = new QMimeData;
        mime->setData(EditOperations::mimeType(), bytes);
        mime->setText(QString::fromUtf8(bytes));
        QApplication::clipboard()->setMimeData(mime);
        return true;
    };
    connect(copy, &QAction::triggered, this, copySelection);
    connect(cut, &QAction::triggered, this, [&doc, copySelection] {
        if (copySelection())
            EditOperations::deleteSelection(doc);
    });
    connect(paste, &QAction::triggered, this, [&doc, currentPage] {
        const QMimeData* mime = QApplication::clipboard()->mimeData();
        Page* page = currentPage();
        if (!mime || !page)
            return;
        QByteArray bytes = mime->data(EditOperations::mimeType());
        if (bytes.isEmpty() && mime->text().contains(QLatin1String("<TfrxReport")))
            bytes = mime->text().toUtf8();
        EditOperations::paste(doc, *page, bytes);
    });
    connect(del, &QAction::triggered, this, [&doc] { EditOperations::deleteSelection(doc); });
    connect(selectAll, &QAction::triggered, this, [&doc, currentPage] {
        QList<Object*> all;
        if (Page* page = currentPage()) {
            for (Band* b : page->bands())
                for (const auto& c : b->children())
                    all.append(c.get());
            for (Object* o : pageObjects(*page))
                all.append(o);
        }
        doc.setSelection(all);
    });

    // Insert
    QMenu* insert = menuBar()->addMenu(Pick(QStringLiteral("&Вставка\r\n&Insert")));
    QToolBar* tools = addToolBar(Pick(QStringLiteral("Инструменты\r\nTools")));
    tools->setObjectName(QStringLiteral("tools"));
    tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
    tools->setMovable(false);
    const std::tuple<const char*, const char*, EditOperations::Insert> objects[] = {
        {"actionInsertMemo", "Текст\r\nText", EditOperations::Insert::Memo},
        {"actionInsertLine", "Линия\r\nLine", EditOperations::Insert::Line},
        {"actionInsertRectangle", "Прямоугольник\r\nRectangle", EditOperations::Insert::Rectangle},
        {"actionInsertEllipse", "Эллипс\r\nEllipse", EditOperations::Insert::Ellipse},
        {"actionInsertPicture", "Рисунок...\r\nPicture...", EditOperations::Insert::Picture},
        {"actionInsertSubreport", "Вложенный отчет\r\nSub-report", EditOperations::Insert::Subreport}};
    QList<QAction*> insertActions;
    for (const auto& [name, text, kind] : objects) {
        QAction* a = act(QLatin1String(name), Pick(QString::fromUtf8(text)));
        const EditOperations::Insert k = kind;
        connect(a, &QAction::triggered, this, [this, &doc, currentPage, k] {
            Page* page = currentPage();
            if (!page)
                return;
            QImage picture;
            if (k == EditOperations::Insert::Picture) {
                const QString path =
                    QFileDialog::getOpenFileName(this, Pick(QStringLiteral("Рисунок\r\nPicture")), QString(),
                                                 Pick(QStringLiteral("Рисунки\r\nPictures")) +
                                                     QStringLiteral(" (*.png *.jpg *.jpeg *.bmp)"));
                if (path.isEmpty())
                    return;
                QImageReader reader(path);
                picture = reader.read();
                if (picture.isNull()) {
                    prompt().error(
                        Pick(QStringLiteral(
                                 "Не удалось прочитать рисунок %1: %2\r\nCannot read the picture %1: %2"))
                            .arg(path, reader.errorString()));
                    return;
                }
            }
            if (!EditOperations::insertObject(doc, *page, k, picture))
                prompt().warning(Pick(QStringLiteral("На странице нет бэнда. Сначала вставьте бэнд.\r\nThe "
                                                     "page has no band. Insert a band first.")));
        });
        insert->addAction(a);
        insertActions << a;
    }
    QMenu* bands = insert->addMenu(Pick(QStringLiteral("Бэнд\r\nBand")));
    for (int k = int(BandKind::ReportTitle); k <= int(BandKind::Overlay); ++k) {
        const BandKind kind = BandKind(k);
        QAction* a = bands->addAction(BandStrip::kindName(kind));
        a->setObjectName(QStringLiteral("actionInsertBand%1").arg(Band::typeNameForKind(kind).mid(4)));
        connect(a, &QAction::triggered, this, [&doc, currentPage, kind] {
            if (Page* page = currentPage())
                EditOperations::insertBand(doc, *page, kind);
        });
    }

    // Arrange
    QMenu* arrange = menuBar()->addMenu(Pick(QStringLiteral("&Расположение\r\n&Arrange")));
    const std::pair<const char*, EditOperations::Align> aligns[] = {
        {"Выровнять по левому краю\r\nAlign left edges", EditOperations::Align::Left},
        {"Выровнять по центру\r\nAlign horizontal centres", EditOperations::Align::HCenter},
        {"Выровнять по правому краю\r\nAlign right edges", EditOperations::Align::Right},
        {"Выровнять по верхнему краю\r\nAlign top edges", EditOperations::Align::Top},
        {"Выровнять по середине\r\nAlign vertical centres", EditOperations::Align::VCenter},
        {"Выровнять по нижнему краю\r\nAlign bottom edges", EditOperations::Align::Bottom},
        {"Одинаковая ширина\r\nSame width", EditOperations::Align::SameWidth},
        {"Одинаковая высота\r\nSame height", EditOperations::Align::SameHeight}};
    for (const auto& [text, how] : aligns) {
        const EditOperations::Align h = how;
        arrange->addAction(Pick(QString::fromUtf8(text)), this, [&doc, h] { EditOperations::align(doc, h); });
        if (h == EditOperations::Align::Bottom)
            arrange->addSeparator();
    }
    arrange->addSeparator();
    QAction* front =
        act(QStringLiteral("actionFront"), Pick(QStringLiteral("На передний план\r\nBring to front")),
            QKeySequence(Qt::CTRL | Qt::Key_BracketRight));
    QAction* back = act(QStringLiteral("actionBack"), Pick(QStringLiteral("На задний план\r\nSend to back")),
                        QKeySequence(Qt::CTRL | Qt::Key_BracketLeft));
    connect(front, &QAction::triggered, this, [&doc] { EditOperations::order(doc, true); });
    connect(back, &QAction::triggered, this, [&doc] { EditOperations::order(doc, false); });
    arrange->addActions({front, back});

    // View
    QMenu* view = menuBar()->addMenu(Pick(QStringLiteral("&Вид\r\n&View")));
    ui_->zoom = new QComboBox;
    ui_->zoom->setObjectName(QStringLiteral("zoom"));
    for (int z : DesignerSettings::kZoomLevels)
        ui_->zoom->addItem(QStringLiteral("%1 %").arg(z), z);
    ui_->zoom->setCurrentIndex(ui_->zoom->findData(100));
    connect(ui_->zoom, &QComboBox::currentIndexChanged, this, [this, applyView](int i) {
        ui_->zoomPercent = ui_->zoom->itemData(i).toInt();
        applyView();
    });
    QAction* zoomIn =
        act(QStringLiteral("actionZoomIn"), Pick(QStringLiteral("Крупнее\r\nZoom in")), QKeySequence::ZoomIn);
    QAction* zoomOut = act(QStringLiteral("actionZoomOut"), Pick(QStringLiteral("Мельче\r\nZoom out")),
                           QKeySequence::ZoomOut);
    connect(zoomIn, &QAction::triggered, this, [this] {
        ui_->zoom->setCurrentIndex(std::min(ui_->zoom->currentIndex() + 1, ui_->zoom->count() - 1));
    });
    connect(zoomOut, &QAction::triggered, this,
            [this] { ui_->zoom->setCurrentIndex(std::max(ui_->zoom->currentIndex() - 1, 0)); });
    ui_->grid = act(QStringLiteral("actionGrid"), Pick(QStringLiteral("Сетка\r\nGrid")));
    ui_->snap = act(QStringLiteral("actionSnap"), Pick(QStringLiteral("Привязка к сетке\r\nSnap to grid")));
    for (QAction* a : {ui_->grid, ui_->snap}) {
        a->setCheckable(true);
        a->setChecked(true);
        connect(a, &QAction::toggled, this, applyView);
    }
    view->addActions({zoomIn, zoomOut});
    view->addSeparator();
    view->addActions({ui_->grid, ui_->snap});
    view->addSeparator();
    view->addActions(
        {inspectorDock->toggleViewAction(), dataDock->toggleViewAction(), previewDock->toggleViewAction()});

    tools->addActions({open, save});
    tools->addSeparator();
    // The toolbar's Undo and Redo keep short captions of their own, so that the buttons after
    // them do not shift as the menu's "Undo Move" becomes "Undo Insert text"; the step they undo
    // is in their tooltip.
    for (const bool isUndo : {true, false}) {
        QUndoStack& stack = doc.undoStack();
        auto* a = act(isUndo ? QStringLiteral("toolUndo") : QStringLiteral("toolRedo"),
                      isUndo ? Pick(QStringLiteral("Отменить\r\nUndo"))
                             : Pick(QStringLiteral("Повторить\r\nRedo")));
        a->setEnabled(isUndo ? stack.canUndo() : stack.canRedo());
        connect(&stack, isUndo ? &QUndoStack::canUndoChanged : &QUndoStack::canRedoChanged, a,
                &QAction::setEnabled);
        connect(&stack, isUndo ? &QUndoStack::undoTextChanged : &QUndoStack::redoTextChanged, a,
                [a, menuAction = isUndo ? undo : redo] { a->setToolTip(menuAction->text()); });
        connect(a, &QAction::triggered, &stack, isUndo ? &QUndoStack::undo : &QUndoStack::redo);
        tools->addAction(a);
    }
    tools->addSeparator();
    tools->addActions(insertActions.mid(0, 4));
    auto* bandButton = new QAction(Pick(QStringLiteral("Бэнд\r\nBand")), this);
    bandButton->setMenu(bands);
    tools->addAction(bandButton);
    tools->addAction(del);
    tools->addSeparator();
    tools->addWidget(new QLabel(Pick(QStringLiteral(" Масштаб \r\n Zoom "))));
    tools->addWidget(ui_->zoom);
    tools->addActions({ui_->grid, ui_->snap});

    // Status bar: the cursor's place and the bounds of the selection.
    ui_->position = new QLabel;
    ui_->bounds = new QLabel;
    ui_->bounds->setObjectName(QStringLiteral("selectionBounds"));
    statusBar()->addPermanentWidget(ui_->bounds);
    statusBar()->addPermanentWidget(ui_->position);
    auto showBounds = [this, &doc] {
        const auto& sel = doc.selection();
        if (sel.isEmpty()) {
            ui_->bounds->clear();
            return;
        }
        QList<Object*> placed;
        for (Object* o : sel)
            if (isPlacedObject(o))
                placed.append(o);
        if (placed.size() > 1) {
            const QRectF box = commonBox(placed);
            ui_->bounds->setText(QStringLiteral("%1: %2; %3  %4 \u00d7 %5")
                                     .arg(objectCount(placed.size()), cm(box.left()), cm(box.top()),
                                          cm(box.width()), cm(box.height())) +
                                 Pick(QStringLiteral(" см\r\n cm")));
            return;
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
        ui_->bounds->setText(text);
    };
    connect(&doc, &DesignDocument::selectionChanged, this, showBounds);
    connect(&doc, &DesignDocument::changed, this, showBounds);

    ui_->updateTitle = [this, &doc] {
        // Which template this is: a built-in one, or the file with its folder.
        QString name = doc.title;
        if (doc.builtIn)
            name = Pick(QStringLiteral("встроенный шаблон «%1»\r\nbuilt-in %1")).arg(doc.title);
        else if (!doc.filePath.isEmpty())
            name +=
                QStringLiteral(" (%1)").arg(QDir::toNativeSeparators(QFileInfo(doc.filePath).absolutePath()));
        setWindowTitle(QStringLiteral("%1[*] \u2014 %2")
                           .arg(name, Pick(QStringLiteral("Дизайнер шаблонов\r\nTemplate designer"))));
        setWindowModified(doc.isModified());
    };
    auto updateTitle = ui_->updateTitle;
    connect(&doc.undoStack(), &QUndoStack::cleanChanged, this, updateTitle);
    connect(&doc, &DesignDocument::reloaded, this, rebuildTabs);
    connect(&doc, &DesignDocument::changed, this, rebuildTabs);
    connect(&doc, &DesignDocument::reloaded, this, updateTitle);
    connect(ui_->tabs, &QTabWidget::currentChanged, this, [this, &doc](int i) {
        doc.setSelection({});
        ui_->inspector->setPageIndex(i);
    });
    authoring_ = new AuthoringTools(*this);
    resize(1440, 900);
    updateTitle();
    showOpened(false);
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

DesignerWindow::~DesignerWindow() = default;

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
    ui_->updateTitle();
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
    ui_->updateTitle();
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
