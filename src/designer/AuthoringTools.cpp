/*
 * Adds the authoring tools to a DesignerWindow, whose DesignDocument, page tabs and data tree the
 * constructor finds by name. It builds the palette, docks, arrange commands, file commands, zoom
 * fits and page commands in that order, then connects each page editor's canvas. A checked palette
 * tool arms a kind. Every canvas then draws a rectangle, and place() disarms and inserts the
 * object through EditOperations. armed_ and armedPicture_ carry the chosen kind and picture
 * between these steps. showLimitations names the object kinds the engine does not fully draw, and
 * it runs again when the selection or the template changes.
 */
#include "AuthoringTools.h"

#include "Bilingual.h"
#include "ContextMenu.h"
#include "DataTree.h"
#include "DesignCanvas.h"
#include "DesignDocument.h"
#include "DesignerWindow.h"
#include "EditOperations.h"
#include "EventBar.h"
#include "InPlaceEditor.h"
#include "Inspector.h"
#include "MemoView.h"
#include "ObjectTree.h"
#include "PageEditor.h"
#include "PaletteIcons.h"
#include "Prompt.h"
#include "ScriptEditor.h"

#include <QActionGroup>
#include <QDockWidget>
#include <QFileDialog>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include <functional>

namespace tarvex::designer {

using namespace engine;

namespace {

// The menu an action of the window sits in (the window's menus have no names of their own).
QMenu* menuOf(const QMainWindow& window, const char* actionName) {
    if (auto* a = window.findChild<QAction*>(QLatin1String(actionName)))
        for (QObject* o : a->associatedObjects())
            if (auto* m = qobject_cast<QMenu*>(o))
                return m;
    return nullptr;
}

// Walks up the parent chain to the enclosing Page. It returns null when no ancestor is a Page, so
// the cast only ever sees a Page or null.
Page* pageOf(Object* element) {
    Object* o = element;
    while (o && o->kind() != ObjectKind::Page)
        o = o->parent();
    return static_cast<Page*>(o);
}

} // namespace

// Expects the window to hold a DesignDocument named "document", because doc_ is bound by
// dereferencing the lookup. The tabs and the data tree may be missing only where later code checks
// them.
AuthoringTools::AuthoringTools(DesignerWindow& window)
    : QObject(&window), window_(window), doc_(*window.findChild<DesignDocument*>(QStringLiteral("document"))),
      tabs_(window.findChild<QTabWidget*>(QStringLiteral("pageTabs"))), data_(window.findChild<DataTree*>()) {
    setObjectName(QStringLiteral("authoringTools"));
    buildPalette();
    buildDocks();
    buildArrange();
    buildFiles();
    buildZoomFits();
    buildPages();
    // Limitations are refreshed on every selection change. On document changes they are refreshed
    // only outside a change in progress, so the tree is not walked while it is being altered.
    connect(&doc_, &DesignDocument::selectionChanged, this, &AuthoringTools::showLimitations);
    connect(&doc_, &DesignDocument::changed, this, [this] {
        if (!doc_.inChange())
            showLimitations();
    });
    // While a tool is armed, switching tabs puts every canvas back into placing mode, so a sheet
    // shown after arming can also take the drawing.
    connect(tabs_, &QTabWidget::currentChanged, this, [this] {
        if (armed_)
            for (DesignCanvas* c : canvases())
                c->setPlacing(true);
    });
    for (int i = 0; i < tabs_->count(); ++i)
        connectPageEditor(qobject_cast<PageEditor*>(tabs_->widget(i)));
}

// Tabs that are not PageEditors are skipped, so the list can be shorter than the tab count.
QList<DesignCanvas*> AuthoringTools::canvases() const {
    QList<DesignCanvas*> out;
    for (int i = 0; i < tabs_->count(); ++i)
        if (auto* e = qobject_cast<PageEditor*>(tabs_->widget(i)))
            out << e->canvas();
    return out;
}

void AuthoringTools::status(const QString& text, int ms) const {
    window_.statusBar()->showMessage(text, ms);
}

// A null editor is ignored. A canvas connected while a tool is armed starts in placing mode at
// once, like the others.
void AuthoringTools::connectPageEditor(PageEditor* editor) {
    if (!editor)
        return;
    DesignCanvas* c = editor->canvas();
    connect(c, &DesignCanvas::editRequested, this, [this, c](Object* o) { editOnSheet(c, o); });
    connect(c, &DesignCanvas::placeRequested, this,
            [this, c](Band* band, const QRectF& rect) { place(c, band, rect); });
    // A canvas reports the end of placing only by itself, so arm(false) spreads it to all canvases
    // and unchecks the palette tool.
    connect(c, &DesignCanvas::placingEnded, this, [this] {
        // Escape on a sheet, or a drawing finished: the tool is put down on every sheet.
        if (armed_)
            arm(*armed_, false);
    });
    connect(c, &DesignCanvas::contextMenuRequested, this,
            [this, c](Object* element, const QPoint& at) { showContextMenu(c->page(), element, at); });
    connect(
        c, &DesignCanvas::expressionDropped, this,
        [this, c](const QString& e, const QString& ds, const QPointF& u) { dropExpression(c, e, ds, u); });
    if (armed_)
        c->setPlacing(true);
}

// The palette: one checkable tool per kind of object. A chosen tool draws its object on the sheet.
void AuthoringTools::buildPalette() {
    auto* bar = new QToolBar(Pick(QStringLiteral("Объекты\r\nObjects")), &window_);
    bar->setObjectName(QStringLiteral("palette"));
    bar->setIconSize(QSize(24, 24));
    bar->setMovable(false);
    window_.addToolBar(Qt::LeftToolBarArea, bar);
    tools_ = new QActionGroup(this);
    // ExclusiveOptional lets at most one tool be checked and lets the checked one be unchecked,
    // which returns to plain selection.
    tools_->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (const ObjectFactory::Entry& e : ObjectFactory::entries()) {
        const QString caption = Pick(QString::fromUtf8(e.caption));
        auto* a = new QAction(paletteIcon(e.kind), caption, &window_);
        a->setObjectName(QLatin1String(e.objectName));
        a->setCheckable(true);
        QString tip =
            caption +
            Pick(QStringLiteral(": выберите и нарисуйте на листе\r\n: choose, then draw it on the sheet"));
        // An empty limitation text adds nothing to the tip. Otherwise the kind's limits are shown
        // on a line of their own.
        if (*e.limitation)
            tip += QStringLiteral("\n") + Pick(QString::fromUtf8(e.limitation));
        a->setToolTip(tip);
        a->setStatusTip(tip);
        tools_->addAction(a);
        bar->addAction(a);
        const ObjectFactory::Kind kind = e.kind;
        connect(a, &QAction::toggled, this, [this, kind](bool on) { arm(kind, on); });
    }
}

// Turning off is ignored unless the kind being turned off is the armed one. Whichever order the
// group emits toggled for the old and new tool, the old tool's off then cannot disarm the new one.
void AuthoringTools::arm(ObjectFactory::Kind kind, bool on) {
    if (!on) {
        if (armed_ != kind)
            return;
        armed_.reset();
        armedPicture_ = QImage();
        for (DesignCanvas* c : canvases())
            c->setPlacing(false);
        // The checked action is unchecked with its signals blocked, so this does not call arm
        // again through toggled.
        if (QAction* checked = tools_->checkedAction()) {
            const QSignalBlocker block(checked);
            checked->setChecked(false);
        }
        return;
    }
    // A picture tool needs its image before anything is drawn. If the dialog is cancelled or the
    // file cannot be read, the tool is unchecked silently and stays unarmed. An error is shown
    // only when a path was chosen.
    if (kind == ObjectFactory::Kind::Picture) {
        const QString path = QFileDialog::getOpenFileName(
            &window_, Pick(QStringLiteral("Рисунок\r\nPicture")), QString(),
            Pick(QStringLiteral("Рисунки\r\nPictures")) + QStringLiteral(" (*.png *.jpg *.jpeg *.bmp)"));
        QImageReader reader(path);
        armedPicture_ = path.isEmpty() ? QImage() : reader.read();
        if (armedPicture_.isNull()) {
            if (!path.isEmpty())
                prompt().error(
                    Pick(QStringLiteral(
                             "Не удалось прочитать рисунок %1: %2\r\nCannot read the picture %1: %2"))
                        .arg(path, reader.errorString()));
            const QSignalBlocker block(tools_);
            if (QAction* checked = tools_->checkedAction()) {
                const QSignalBlocker b(checked);
                checked->setChecked(false);
            }
            return;
        }
    }
    armed_ = kind;
    for (DesignCanvas* c : canvases())
        c->setPlacing(true);
    const ObjectFactory::Entry& e = ObjectFactory::entry(kind);
    QString text =
        Pick(QStringLiteral("Нарисуйте место объекта «%1» на листе (Esc — отмена)\r\nDraw the place of "
                            "the %1 on the sheet (Esc cancels)"))
            .arg(Pick(QString::fromUtf8(e.caption)));
    if (*e.limitation)
        text += QStringLiteral("  \u2014  ") + Pick(QString::fromUtf8(e.limitation));
    // A timeout of 0 keeps the hint in the status bar until another message replaces it.
    status(text, 0);
}

void AuthoringTools::place(DesignCanvas* canvas, Band* band, const QRectF& rect) {
    if (!armed_)
        return;
    // The kind and picture are copied first because arm(kind, false) clears armedPicture_ and
    // armed_. The tool is therefore put down even when the placement below fails.
    const ObjectFactory::Kind kind = *armed_;
    const QImage picture = armedPicture_;
    arm(kind, false);
    Page* page = canvas->page();
    if (!page)
        return;
    if (!band) {
        status(Pick(
            QStringLiteral("Объект ставится на бэнд: начните рисовать внутри бэнда.\r\nObjects go on a band: "
                           "start drawing inside one.")));
        return;
    }
    // placeObject reports whether an object went in. The status line then shows either the kind's
    // limitation or a plain confirmation for ten seconds.
    if (EditOperations::placeObject(doc_, *page, kind, {band, rect}, picture)) {
        const QString limits = Pick(QString::fromUtf8(ObjectFactory::entry(kind).limitation));
        status(limits.isEmpty() ? Pick(QStringLiteral("Объект вставлен\r\nObject inserted")) : limits, 10000);
    }
}

void AuthoringTools::editOnSheet(DesignCanvas* canvas, Object* element) {
    // Only a memo can be edited in place, and the data tree's names are passed to the in-place
    // editor. If opening fails, the code falls through to the inspector like any other kind.
    if (element && element->kind() == ObjectKind::Memo &&
        InPlaceEditor::open(*canvas, doc_, *element, data_ ? data_->names() : QStringList()))
        return;
    // Other kinds are edited in the inspector.
    if (auto* dock = window_.findChild<QDockWidget*>(QStringLiteral("inspectorDock")))
        dock->show();
    if (auto* inspector = window_.findChild<Inspector*>())
        inspector->focusText();
}

void AuthoringTools::showContextMenu(Page* page, Object* element, const QPoint& globalPos) {
    // Calls from the structure tree pass no page, so the page is found from the element's parents.
    if (!page)
        page = pageOf(element);
    std::unique_ptr<QMenu> menu(ContextMenu::build(window_, doc_, page, element));
    menu->exec(globalPos);
}

// A field or variable dropped on the sheet: on a text it joins the text; elsewhere on a band it
// becomes a text of its own there.
void AuthoringTools::dropExpression(DesignCanvas* canvas, const QString& expression, const QString& dataSet,
                                    const QPointF& units) {
    Page* page = canvas->page();
    if (!page || expression.isEmpty())
        return;
    // The drop goes into the text only when the memo under it is a placed object. Otherwise the
    // band under the point decides where a new memo goes.
    Object* hit = canvas->elementAt(units);
    if (auto* memo = dynamic_cast<MemoView*>(hit); memo && isPlacedObject(memo)) {
        doc_.modify(Pick(QStringLiteral("Вставка поля\r\nInsert field")), [&] {
            memo->text += expression;
            doc_.setSelection({memo});
        });
        return;
    }
    Band* band = canvas->bandAt(units);
    if (!band) {
        status(Pick(QStringLiteral("Поле ставится на бэнд.\r\nFields go on a band.")));
        return;
    }
    // The binding question is asked only for a data band with no data set yet and a dragged field
    // that names one. It is asked before the change starts, so no dialog runs inside modify.
    const bool bind =
        !dataSet.isEmpty() && band->isDataBand() && band->boundDataSetName().isEmpty() &&
        prompt().confirm(Pick(QStringLiteral("Бэнд %1 не привязан к набору данных. Привязать его к "
                                             "набору %2?\r\nThe band %1 has no data set. Bind it to "
                                             "%2?"))
                             .arg(band->name, dataSet));
    const QPointF at = canvas->toBand(band, units);
    auto memo = ObjectFactory::create(ObjectFactory::Kind::Memo);
    memo->name = doc_.uniqueName(QStringLiteral("Memo"));
    static_cast<MemoView&>(*memo).text = expression;
    // The memo is clamped into the band. For example, with a band width of 500 and a memo width of
    // 100, a drop at x 450 gives left 400, and a drop at negative coordinates gives 0.
    memo->left = std::max(0.0, at.x());
    memo->top = std::max(0.0, at.y());
    if (band->width > 0 && memo->left + memo->width > band->width)
        memo->left = std::max(0.0, band->width - memo->width);
    doc_.modify(Pick(QStringLiteral("Вставка поля\r\nInsert field")), [&] {
        if (bind) {
            band->dataSetName = dataSet;
            band->dataSetComponent.clear();
        }
        // The band grows so the new memo's bottom stays inside it. The band places are then stored
        // again, in the same undo step.
        if (band->height < memo->top + memo->height)
            band->height = memo->top + memo->height;
        Object* placed = band->addChild(std::move(memo));
        BandStrip::storePlaces(*page);
        doc_.setSelection({placed});
    });
}

void AuthoringTools::buildDocks() {
    auto* dataDock = window_.findChild<QDockWidget*>(QStringLiteral("dataDock"));
    auto* previewDock = window_.findChild<QDockWidget*>(QStringLiteral("previewDock"));
    auto* inspectorDock = window_.findChild<QDockWidget*>(QStringLiteral("inspectorDock"));
    QMenu* view = menuOf(window_, "actionZoomIn");

    tree_ = new ObjectTree(doc_);
    auto* treeDock = new QDockWidget(Pick(QStringLiteral("Структура\r\nStructure")), &window_);
    treeDock->setObjectName(QStringLiteral("structureDock"));
    treeDock->setWidget(tree_);
    window_.addDockWidget(Qt::LeftDockWidgetArea, treeDock);
    if (dataDock) {
        // The structure tree shares a tab area with the data tree instead of taking its own
        // column.
        window_.tabifyDockWidget(dataDock, treeDock);
        dataDock->raise(); // the data tree stays in front, as before
    }
    // A search line over the data tree: names and their meanings.
    if (dataDock && data_) {
        auto* holder = new QWidget;
        auto* layout = new QVBoxLayout(holder);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(2);
        auto* search = new QLineEdit;
        search->setObjectName(QStringLiteral("dataSearch"));
        search->setClearButtonEnabled(true);
        search->setPlaceholderText(
            Pick(QStringLiteral("Поиск: имя или смысл (оператор, дата...)\r\nSearch: name or "
                                "meaning (operator, date...)")));
        layout->addWidget(search);
        // The existing data tree widget moves into the holder under the search line. Each
        // keystroke is passed to DataTree::filter.
        layout->addWidget(dataDock->widget(), 1);
        dataDock->setWidget(holder);
        connect(search, &QLineEdit::textChanged, data_, &DataTree::filter);
    }
    connect(tree_, &ObjectTree::pageRequested, tabs_, &QTabWidget::setCurrentIndex);
    connect(tree_, &ObjectTree::contextMenuRequested, this,
            [this](Object* element, const QPoint& at) { showContextMenu(nullptr, element, at); });

    script_ = new ScriptPanel(doc_);
    scriptDock_ = new QDockWidget(Pick(QStringLiteral("Скрипт\r\nScript")), &window_);
    scriptDock_->setObjectName(QStringLiteral("scriptDock"));
    scriptDock_->setWidget(script_);
    window_.addDockWidget(Qt::RightDockWidgetArea, scriptDock_);
    if (previewDock) {
        window_.tabifyDockWidget(previewDock, scriptDock_);
        previewDock->raise();
    }
    auto* scriptAction = scriptDock_->toggleViewAction();
    scriptAction->setObjectName(QStringLiteral("actionScript"));
    scriptAction->setShortcut(QKeySequence(Qt::Key_F11));
    if (view) {
        view->addSeparator();
        view->addAction(treeDock->toggleViewAction());
        view->addAction(scriptAction);
    }
    connect(script_, &ScriptPanel::checked, this, [this](bool ok) {
        status(ok ? Pick(QStringLiteral("Скрипт: ошибок нет\r\nScript: no errors"))
                  : Pick(QStringLiteral("Скрипт: найдены ошибки\r\nScript: errors found")));
    });

    // The event handlers under the inspector.
    if (inspectorDock && inspectorDock->widget()) {
        auto* holder = new QWidget;
        auto* layout = new QVBoxLayout(holder);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        // The inspector is wrapped the same way, with the event bar below it. Asking for a handler
        // shows and raises the script dock and opens that element's event there.
        layout->addWidget(inspectorDock->widget(), 1);
        auto* events = new EventBar(doc_);
        layout->addWidget(events);
        inspectorDock->setWidget(holder);
        connect(events, &EventBar::handlerRequested, this, [this](Object* element, const QString& event) {
            scriptDock_->show();
            scriptDock_->raise();
            script_->openHandler(*element, event);
        });
    }

    auto* properties = new QAction(Pick(QStringLiteral("Свойства\r\nProperties")), &window_);
    properties->setObjectName(QStringLiteral("actionProperties"));
    connect(properties, &QAction::triggered, this, [inspectorDock] {
        if (!inspectorDock)
            return;
        inspectorDock->show();
        inspectorDock->raise();
        inspectorDock->widget()->setFocus();
    });
    window_.addAction(properties);

    // What the engine does not draw of the template's objects, under the preview.
    if (previewDock && previewDock->widget()) {
        auto* holder = new QWidget;
        auto* layout = new QVBoxLayout(holder);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(previewDock->widget(), 1);
        previewNote_ = new QLabel;
        previewNote_->setObjectName(QStringLiteral("previewLimitations"));
        previewNote_->setWordWrap(true);
        previewNote_->setStyleSheet(QStringLiteral("color: #8a4b00; background: #fff4dc; padding: 3px;"));
        layout->addWidget(previewNote_);
        previewDock->setWidget(holder);
    }
    // Runs here because previewNote_ exists only from this point, so the note is filled before any
    // document signal fires.
    showLimitations();
}

// Kinds the engine does not fully draw are named in the preview while the template has them, and
// in the status bar when one is selected.
void AuthoringTools::showLimitations() {
    QStringList notes;
    // Each distinct limitation text is listed once, however many objects of that kind the template
    // has.
    std::function<void(const Object&)> walk = [&](const Object& o) {
        const QString limit = ObjectFactory::limitationOf(o);
        if (!limit.isEmpty() && !notes.contains(limit))
            notes << limit;
        for (const auto& c : o.children())
            walk(*c);
    };
    walk(doc_.report().root());
    if (previewNote_) {
        previewNote_->setText(notes.join(QLatin1Char('\n')));
        previewNote_->setVisible(!notes.isEmpty());
    }
    // The status line names a limitation only when exactly one object is selected.
    if (doc_.selection().size() == 1)
        if (const QString limit = ObjectFactory::limitationOf(*doc_.selection().front()); !limit.isEmpty())
            status(limit, 10000);
}

void AuthoringTools::buildArrange() {
    QMenu* arrange = menuOf(window_, "actionFront");
    if (!arrange)
        return;
    // The window's alignment entries, named so that the context menu can offer them.
    const char* const names[] = {"actionAlignLeft",      "actionAlignHCenter",   "actionAlignRight",
                                 "actionAlignTop",       "actionAlignVCenter",   "actionAlignBottom",
                                 "actionAlignSameWidth", "actionAlignSameHeight"};
    int i = 0;
    QList<QAction*> aligns;
    // The first eight unnamed, non-separator entries of the arrange menu get the names in list
    // order. The window's alignment entries must therefore come first and in that order. If there
    // are fewer, aligns is shorter and the toolbar below gets fewer buttons.
    for (QAction* a : arrange->actions())
        if (!a->isSeparator() && a->objectName().isEmpty() && i < int(std::size(names))) {
            a->setObjectName(QLatin1String(names[i++]));
            aligns << a;
        }
    arrange->addSeparator();
    auto add = [this, arrange](const char* name, const char* text, std::function<void()> run) {
        auto* a = new QAction(Pick(QString::fromUtf8(text)), &window_);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, std::move(run));
        arrange->addAction(a);
        return a;
    };
    QAction* across = add("actionDistributeH", "Распределить по горизонтали\r\nDistribute horizontally",
                          [this] { EditOperations::distribute(doc_, true); });
    QAction* down = add("actionDistributeV", "Распределить по вертикали\r\nDistribute vertically",
                        [this] { EditOperations::distribute(doc_, false); });
    QAction* centre = add("actionCenterInBand", "По центру бэнда\r\nCentre in band",
                          [this] { EditOperations::centreInBand(doc_); });
    // The alignment toolbar: short captions, the menu's words as tips.
    auto* bar = new QToolBar(Pick(QStringLiteral("Выравнивание\r\nAlignment")), &window_);
    bar->setObjectName(QStringLiteral("alignment"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->setMovable(false);
    const char* const shortText[] = {"\u21e4", "\u2194", "\u21e5", "\u2912", "\u2195", "\u2913", "W", "H"};
    // Each toolbar button only triggers its menu action, so the menu and the toolbar share one
    // handler and one enabled state source.
    for (int k = 0; k < aligns.size(); ++k) {
        auto* a = new QAction(QString::fromUtf8(shortText[k]), bar);
        a->setToolTip(aligns[k]->text());
        connect(a, &QAction::triggered, aligns[k], &QAction::trigger);
        bar->addAction(a);
    }
    bar->addSeparator();
    for (auto [action, text] :
         {std::pair(across, "\u2016\u2194"), std::pair(down, "\u2550\u2195"), std::pair(centre, "\u25a3")}) {
        auto* a = new QAction(QString::fromUtf8(text), bar);
        a->setToolTip(action->text());
        connect(a, &QAction::triggered, action, &QAction::trigger);
        bar->addAction(a);
    }
    window_.addToolBar(Qt::TopToolBarArea, bar);
}

} // namespace tarvex::designer
