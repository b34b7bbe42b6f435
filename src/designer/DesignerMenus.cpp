// The designer window's menus and toolbar, and what their File and Edit entries do.

#include "DesignerWindow_p.h"

#include "AuthoringTools.h"
#include "BandStrip.h"
#include "Bilingual.h"
#include "DesignCanvas.h"
#include "DesignDocument.h"
#include "DesignerSettings.h"
#include "EditOperations.h"
#include "Prompt.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDockWidget>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QStatusBar>
#include <QToolBar>

namespace tarvex::designer {

using namespace engine;

namespace {

// Gives every action an object name, which other code looks actions up by: showOpened() keeps Open
// and Close enabled by name, and settleChanges() triggers actionSave. An empty key sets no
// shortcut.
QAction* makeAction(QObject* parent, const QString& objectName, const QString& text,
                    const QKeySequence& key = {}) {
    auto* a = new QAction(text, parent);
    a->setObjectName(objectName);
    if (!key.isEmpty())
        a->setShortcut(key);
    return a;
}

// Asks for a picture file and reads it; a null image when none was chosen or it cannot be read
// (which the user is told).
QImage askPicture(QWidget* parent) {
    const QString path = QFileDialog::getOpenFileName(
        parent, Pick(QStringLiteral("Рисунок\r\nPicture")), QString(),
        Pick(QStringLiteral("Рисунки\r\nPictures")) + QStringLiteral(" (*.png *.jpg *.jpeg *.bmp)"));
    // A cancelled dialog returns silently; a file that cannot be decoded is reported below, and
    // both give the caller a null image.
    if (path.isEmpty())
        return {};
    // QImageReader is used so that its errorString() can say why reading failed.
    QImageReader reader(path);
    QImage picture = reader.read();
    if (picture.isNull())
        prompt().error(
            Pick(QStringLiteral("Не удалось прочитать рисунок %1: %2\r\nCannot read the picture %1: %2"))
                .arg(path, reader.errorString()));
    return picture;
}

// Insert > an object: placed on `page`, a picture once its file is chosen.
void insertOnPage(QWidget* parent, DesignDocument& doc, Page* page, EditOperations::Insert kind) {
    // With no current page, as on a dialog page tab, nothing is inserted.
    if (!page)
        return;
    QImage picture;
    if (kind == EditOperations::Insert::Picture) {
        picture = askPicture(parent);
        // A cancelled or unreadable picture inserts nothing.
        if (picture.isNull())
            return;
    }
    // A false result from insertObject is shown to the user as the page having no band.
    if (!EditOperations::insertObject(doc, *page, kind, picture))
        prompt().warning(Pick(QStringLiteral("На странице нет бэнда. Сначала вставьте бэнд.\r\nThe "
                                             "page has no band. Insert a band first.")));
}

} // namespace

// Open and Save are kept in ui_ because the toolbar reuses them; Close goes through QWidget::close
// so that closeEvent() still asks about unsaved changes.
void DesignerWindow::buildFileMenu() {
    QMenu* file = menuBar()->addMenu(Pick(QStringLiteral("&Файл\r\n&File")));
    ui_->open = makeAction(this, QStringLiteral("actionOpen"), Pick(QStringLiteral("Открыть...\r\nOpen...")),
                           QKeySequence::Open);
    ui_->save = makeAction(this, QStringLiteral("actionSave"), Pick(QStringLiteral("Сохранить\r\nSave")),
                           QKeySequence::Save);
    QAction* saveAs =
        makeAction(this, QStringLiteral("actionSaveAs"),
                   Pick(QStringLiteral("Сохранить как...\r\nSave as...")), QKeySequence::SaveAs);
    QAction* close = makeAction(this, QStringLiteral("actionClose"), Pick(QStringLiteral("Закрыть\r\nClose")),
                                QKeySequence::Close);
    file->addActions({ui_->open, ui_->save, saveAs});
    file->addSeparator();
    file->addAction(close);
    connect(close, &QAction::triggered, this, &QWidget::close);
    connect(saveAs, &QAction::triggered, this, &DesignerWindow::askSaveAs);
    connect(ui_->save, &QAction::triggered, this, &DesignerWindow::save);
    connect(ui_->open, &QAction::triggered, this, &DesignerWindow::askOpen);
}

void DesignerWindow::buildEditMenu() {
    DesignDocument& doc = *ui_->doc;
    QMenu* edit = menuBar()->addMenu(Pick(QStringLiteral("&Правка\r\n&Edit")));
    // QUndoStack's own actions track canUndo and canRedo, and show the given prefix followed by
    // the text of the step they would undo or redo.
    ui_->undo = doc.undoStack().createUndoAction(this, Pick(QStringLiteral("Отменить\r\nUndo")));
    ui_->undo->setObjectName(QStringLiteral("actionUndo"));
    ui_->undo->setShortcut(QKeySequence::Undo);
    ui_->redo = doc.undoStack().createRedoAction(this, Pick(QStringLiteral("Повторить\r\nRedo")));
    ui_->redo->setObjectName(QStringLiteral("actionRedo"));
    // Redo answers both Ctrl+Y and the platform's standard redo keys.
    ui_->redo->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence::Redo});
    QAction* cut = makeAction(this, QStringLiteral("actionCut"), Pick(QStringLiteral("Вырезать\r\nCut")),
                              QKeySequence::Cut);
    QAction* copy = makeAction(this, QStringLiteral("actionCopy"), Pick(QStringLiteral("Копировать\r\nCopy")),
                               QKeySequence::Copy);
    QAction* paste = makeAction(this, QStringLiteral("actionPaste"),
                                Pick(QStringLiteral("Вставить\r\nPaste")), QKeySequence::Paste);
    ui_->del = makeAction(this, QStringLiteral("actionDelete"), Pick(QStringLiteral("Удалить\r\nDelete")),
                          QKeySequence::Delete);
    QAction* selectAll =
        makeAction(this, QStringLiteral("actionSelectAll"),
                   Pick(QStringLiteral("Выделить все\r\nSelect all")), QKeySequence::SelectAll);
    edit->addActions({ui_->undo, ui_->redo});
    edit->addSeparator();
    edit->addActions({cut, copy, paste, ui_->del});
    edit->addSeparator();
    edit->addAction(selectAll);
    connect(copy, &QAction::triggered, this, &DesignerWindow::copySelection);
    // Cut deletes only after the copy has put something on the clipboard, so an empty selection is
    // neither copied nor deleted.
    connect(cut, &QAction::triggered, this, [this] {
        if (copySelection())
            EditOperations::deleteSelection(*ui_->doc);
    });
    connect(paste, &QAction::triggered, this, &DesignerWindow::paste);
    connect(ui_->del, &QAction::triggered, this, [this] { EditOperations::deleteSelection(*ui_->doc); });
    connect(selectAll, &QAction::triggered, this, &DesignerWindow::selectAll);
}

void DesignerWindow::buildInsertMenu() {
    QMenu* insert = menuBar()->addMenu(Pick(QStringLiteral("&Вставка\r\n&Insert")));
    // Order matters: the toolbar takes the first four entries of insertActions, so Picture and
    // Sub-report appear only in this menu.
    const std::tuple<const char*, const char*, EditOperations::Insert> objects[] = {
        {"actionInsertMemo", "Текст\r\nText", EditOperations::Insert::Memo},
        {"actionInsertLine", "Линия\r\nLine", EditOperations::Insert::Line},
        {"actionInsertRectangle", "Прямоугольник\r\nRectangle", EditOperations::Insert::Rectangle},
        {"actionInsertEllipse", "Эллипс\r\nEllipse", EditOperations::Insert::Ellipse},
        {"actionInsertPicture", "Рисунок...\r\nPicture...", EditOperations::Insert::Picture},
        {"actionInsertSubreport", "Вложенный отчет\r\nSub-report", EditOperations::Insert::Subreport}};
    for (const auto& [name, text, kind] : objects) {
        QAction* a = makeAction(this, QLatin1String(name), Pick(QString::fromUtf8(text)));
        // The structured binding is copied into a plain variable that the lambda can capture.
        const EditOperations::Insert k = kind;
        // The current page is looked up when the action fires, not when the menu is built.
        connect(a, &QAction::triggered, this, [this, k] { insertOnPage(this, *ui_->doc, currentPage(), k); });
        insert->addAction(a);
        ui_->insertActions << a;
    }
    ui_->bands = insert->addMenu(Pick(QStringLiteral("Бэнд\r\nBand")));
    // Every BandKind from ReportTitle through Overlay gets an entry, so the kinds must be numbered
    // without gaps in that range; the object name uses the band type name without its first four
    // characters.
    for (int k = int(BandKind::ReportTitle); k <= int(BandKind::Overlay); ++k) {
        const BandKind kind = BandKind(k);
        QAction* a = ui_->bands->addAction(BandStrip::kindName(kind));
        a->setObjectName(QStringLiteral("actionInsertBand%1").arg(Band::typeNameForKind(kind).mid(4)));
        connect(a, &QAction::triggered, this, [this, kind] {
            if (Page* page = currentPage())
                EditOperations::insertBand(*ui_->doc, *page, kind);
        });
    }
}

void DesignerWindow::buildArrangeMenu() {
    DesignDocument& doc = *ui_->doc;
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
        // A separator after Bottom splits the six edge and centre alignments from the two size
        // matches.
        if (h == EditOperations::Align::Bottom)
            arrange->addSeparator();
    }
    arrange->addSeparator();
    QAction* front = makeAction(this, QStringLiteral("actionFront"),
                                Pick(QStringLiteral("На передний план\r\nBring to front")),
                                QKeySequence(Qt::CTRL | Qt::Key_BracketRight));
    QAction* back =
        makeAction(this, QStringLiteral("actionBack"), Pick(QStringLiteral("На задний план\r\nSend to back")),
                   QKeySequence(Qt::CTRL | Qt::Key_BracketLeft));
    connect(front, &QAction::triggered, this, [&doc] { EditOperations::order(doc, true); });
    connect(back, &QAction::triggered, this, [&doc] { EditOperations::order(doc, false); });
    arrange->addActions({front, back});
}

void DesignerWindow::buildViewMenu() {
    QMenu* view = menuBar()->addMenu(Pick(QStringLiteral("&Вид\r\n&View")));
    // Each item keeps its percent as data. 100 is chosen before the signal is connected, so
    // building the menu does not call applyView().
    ui_->zoom = new QComboBox;
    ui_->zoom->setObjectName(QStringLiteral("zoom"));
    for (int z : DesignerSettings::kZoomLevels)
        ui_->zoom->addItem(QStringLiteral("%1 %").arg(z), z);
    ui_->zoom->setCurrentIndex(ui_->zoom->findData(100));
    connect(ui_->zoom, &QComboBox::currentIndexChanged, this, [this](int i) {
        // The percent comes from the item's data, not from its caption.
        ui_->zoomPercent = ui_->zoom->itemData(i).toInt();
        applyView();
    });
    QAction* zoomIn = makeAction(this, QStringLiteral("actionZoomIn"),
                                 Pick(QStringLiteral("Крупнее\r\nZoom in")), QKeySequence::ZoomIn);
    QAction* zoomOut = makeAction(this, QStringLiteral("actionZoomOut"),
                                  Pick(QStringLiteral("Мельче\r\nZoom out")), QKeySequence::ZoomOut);
    // stepZoom moves the combo box's index and clamps it at either end, so Zoom in at 400 % stays
    // there; the index change then sets zoomPercent through the handler above.
    connect(zoomIn, &QAction::triggered, this, [this] { stepZoom(1); });
    connect(zoomOut, &QAction::triggered, this, [this] { stepZoom(-1); });
    ui_->grid = makeAction(this, QStringLiteral("actionGrid"), Pick(QStringLiteral("Сетка\r\nGrid")));
    ui_->snap = makeAction(this, QStringLiteral("actionSnap"),
                           Pick(QStringLiteral("Привязка к сетке\r\nSnap to grid")));
    // Grid and Snap start checked; toggling either reapplies both to every page editor through
    // applyView().
    for (QAction* a : {ui_->grid, ui_->snap}) {
        a->setCheckable(true);
        a->setChecked(true);
        connect(a, &QAction::toggled, this, &DesignerWindow::applyView);
    }
    view->addActions({zoomIn, zoomOut});
    view->addSeparator();
    view->addActions({ui_->grid, ui_->snap});
    view->addSeparator();
    // The docks' own toggle actions have the docks as parents, and showOpened() leaves such
    // actions enabled without a template.
    view->addActions({ui_->inspectorDock->toggleViewAction(), ui_->dataDock->toggleViewAction(),
                      ui_->previewDock->toggleViewAction()});
}

void DesignerWindow::buildToolBars() {
    QToolBar* tools = addToolBar(Pick(QStringLiteral("Инструменты\r\nTools")));
    tools->setObjectName(QStringLiteral("tools"));
    tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
    tools->setMovable(false);
    tools->addActions({ui_->open, ui_->save});
    tools->addSeparator();
    // The toolbar's Undo and Redo keep short captions of their own, so that the buttons after
    // them do not shift as the menu's "Undo Move" becomes "Undo Insert text"; the step they undo
    // is in their tooltip.
    for (const bool isUndo : {true, false}) {
        // Both buttons work on the document's one undo stack, the same one the menu's Undo and
        // Redo were created from.
        QUndoStack& stack = ui_->doc->undoStack();
        QAction* a = makeAction(this, isUndo ? QStringLiteral("toolUndo") : QStringLiteral("toolRedo"),
                                isUndo ? Pick(QStringLiteral("Отменить\r\nUndo"))
                                       : Pick(QStringLiteral("Повторить\r\nRedo")));
        // canUndoChanged and canRedoChanged fire only on a change, so the starting state is set
        // here.
        a->setEnabled(isUndo ? stack.canUndo() : stack.canRedo());
        connect(&stack, isUndo ? &QUndoStack::canUndoChanged : &QUndoStack::canRedoChanged, a,
                &QAction::setEnabled);
        connect(&stack, isUndo ? &QUndoStack::undoTextChanged : &QUndoStack::redoTextChanged, a,
                [a, menuAction = isUndo ? ui_->undo : ui_->redo] { a->setToolTip(menuAction->text()); });
        connect(a, &QAction::triggered, &stack, isUndo ? &QUndoStack::undo : &QUndoStack::redo);
        tools->addAction(a);
    }
    tools->addSeparator();
    // The first four insert actions: Text, Line, Rectangle and Ellipse.
    tools->addActions(ui_->insertActions.mid(0, 4));
    auto* bandButton = new QAction(Pick(QStringLiteral("Бэнд\r\nBand")), this);
    // The button opens the same Band submenu that buildInsertMenu() builds, so buildInsertMenu()
    // must run first.
    bandButton->setMenu(ui_->bands);
    tools->addAction(bandButton);
    tools->addAction(ui_->del);
    tools->addSeparator();
    tools->addWidget(new QLabel(Pick(QStringLiteral(" Масштаб \r\n Zoom "))));
    tools->addWidget(ui_->zoom);
    tools->addActions({ui_->grid, ui_->snap});
}

void DesignerWindow::askOpen() {
    // Refused while another template is being read, or when the user cancels at the
    // unsaved-changes question; settleChanges() also stops here when the save it triggers fails.
    if (refusedWhileLoading() || !settleChanges())
        return;
    const QString path = QFileDialog::getOpenFileName(
        this, Pick(QStringLiteral("Открыть шаблон\r\nOpen template")),
        DesignerSettings::userTemplatesFolder(),
        Pick(QStringLiteral("Шаблоны отчетов\r\nReport templates")) + QStringLiteral(" (*.fr3 *.FR3)"));
    if (!path.isEmpty())
        openFile(path);
}

void DesignerWindow::save() {
    const DesignDocument& doc = *ui_->doc;
    // A compiled-in template is never written over: it gets a file of its own.
    if (doc.builtIn || doc.filePath.isEmpty())
        askSaveAs();
    else
        saveToFile(doc.filePath);
}

bool DesignerWindow::askSaveAs() {
    // Suggests the current file. For a built-in or unsaved template it suggests a file in the
    // user's templates folder named after the title: the title Invoice.fr3 gives Invoice.fr3
    // there, and an empty title gives Report.fr3. A cancelled dialog returns false.
    const DesignDocument& doc = *ui_->doc;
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
    // The .fr3 suffix is added only when the name has none, so a name such as plan.txt is saved as
    // it is.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".fr3");
    return saveToFile(path);
}

bool DesignerWindow::saveToFile(const QString& path) {
    // Shared by Save and Save As; the error dialog names the path and the reason saveTo() gave.
    DesignDocument& doc = *ui_->doc;
    QString error;
    // On failure saveTo() leaves filePath, builtIn and the clean state as they were, so the
    // document still counts as unsaved.
    if (!doc.saveTo(path, &error)) {
        prompt().error(
            Pick(QStringLiteral("Не удалось сохранить шаблон %1: %2\r\nCannot save the template %1: %2"))
                .arg(path, error));
        return false;
    }
    // saveTo() has already set filePath and cleared builtIn; the title shown becomes the file
    // name.
    doc.title = QFileInfo(path).fileName();
    updateTitle();
    statusBar()->showMessage(Pick(QStringLiteral("Сохранено: %1\r\nSaved: %1")).arg(path), 5000);
    return true;
}

bool DesignerWindow::copySelection() {
    const QByteArray bytes = EditOperations::copySelection(*ui_->doc);
    // Empty bytes mean nothing was copied, which tells Cut not to delete.
    if (bytes.isEmpty())
        return false;
    // The clipboard takes ownership of the QMimeData. The template goes both under the designer's
    // own type and as plain text, so it can be pasted into a text editor and back again.
    auto* mime = new QMimeData;
    mime->setData(EditOperations::mimeType(), bytes);
    mime->setText(QString::fromUtf8(bytes));
    QApplication::clipboard()->setMimeData(mime);
    return true;
}

void DesignerWindow::paste() {
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    Page* page = currentPage();
    if (!mime || !page)
        return;
    QByteArray bytes = mime->data(EditOperations::mimeType());
    // Plain text is accepted only when it holds a TfrxReport element, which covers text that was
    // copied as above and passed through a text editor; otherwise bytes stay empty.
    if (bytes.isEmpty() && mime->text().contains(QLatin1String("<TfrxReport")))
        bytes = mime->text().toUtf8();
    EditOperations::paste(*ui_->doc, *page, bytes);
}

void DesignerWindow::selectAll() {
    // Selects every child of the page's bands and every object pageObjects() gives, but not the
    // bands themselves; without a current page the selection is cleared.
    QList<Object*> all;
    if (Page* page = currentPage()) {
        for (Band* b : page->bands())
            for (const auto& c : b->children())
                all.append(c.get());
        for (Object* o : pageObjects(*page))
            all.append(o);
    }
    // setSelection() emits only when the list differs from the current one.
    ui_->doc->setSelection(all);
}

} // namespace tarvex::designer
