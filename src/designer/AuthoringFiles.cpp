// The file, zoom and page commands of the authoring tools.

#include "AuthoringTools.h"

#include "BandStrip.h"
#include "Bilingual.h"
#include "DesignCanvas.h"
#include "DesignDocument.h"
#include "DesignerSettings.h"
#include "DesignerWindow.h"
#include "PageEditor.h"
#include "PageSetupDialog.h"
#include "Prompt.h"
#include "SubreportView.h"

#include <QComboBox>
#include <QFileInfo>
#include <QInputDialog>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <QSettings>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

namespace tarvex::designer {

using namespace engine;

namespace {

// The recent-files list keeps at most this many paths. Older ones are dropped when a new one is
// remembered.
constexpr int kRecentCount = 8;

// Window menus carry no names of their own, so a menu is found through an action known to sit in
// it. The first QMenu among the action's associated objects wins, and toolbars are skipped.
QMenu* menuHolding(const QMainWindow& window, const char* actionName) {
    if (auto* a = window.findChild<QAction*>(QLatin1String(actionName)))
        for (QObject* o : a->associatedObjects())
            if (auto* m = qobject_cast<QMenu*>(o))
                return m;
    return nullptr;
}

// rememberRecent and fillRecentMenu both read and write this one settings store under the key
// recentFiles.
QSettings recentStore() {
    return QSettings(QStringLiteral("TarvexPrint"), QStringLiteral("designer"));
}

} // namespace

/// A new template: one A4 portrait page with the designer's margins, a title, a data band and a
/// page footer, as a template author starts.
QByteArray newTemplateBytes() {
    Report report;
    Page* page = report.addPage(QStringLiteral("Page1"));
    page->paperSize = DesignerSettings::kDefaultPaperSize;
    page->paperWidth = 210;
    page->paperHeight = 297;
    page->landscape = false;
    page->leftMargin = page->rightMargin = page->topMargin = page->bottomMargin =
        DesignerSettings::kDefaultMarginMm;
    // The band width is the printable width in engine units, the paper width minus both margins.
    const double width = (page->paperWidth - page->leftMargin - page->rightMargin) * kUnitsPerMm;
    double top = 0;
    for (const auto& [kind, name, height] : {std::tuple(BandKind::ReportTitle, "ReportTitle1", 1.0),
                                             std::tuple(BandKind::MasterData, "MasterData1", 0.6),
                                             std::tuple(BandKind::PageFooter, "PageFooter1", 0.6)}) {
        auto band = std::make_unique<Band>(Band::typeNameForKind(kind), kind);
        band->name = QLatin1String(name);
        band->width = width;
        // The tuple heights are in centimetres: 1.0 becomes 10 mm of units and 0.6 becomes 6 mm.
        // Each following band starts 20 units below the previous one's bottom.
        band->height = std::round(height * 10 * kUnitsPerMm);
        band->top = top;
        top += band->height + 20;
        page->addChild(std::move(band));
    }
    // Stores the band places on the page before saving, so the new template opens with its bands
    // in a stored order.
    BandStrip::storePlaces(*page);
    return report.saveToData();
}

PageEditor* AuthoringTools::currentEditor() const {
    return qobject_cast<PageEditor*>(tabs_->currentWidget());
}

void AuthoringTools::buildFiles() {
    QMenu* file = menuHolding(window_, "actionOpen");
    QAction* open = window_.findChild<QAction*>(QStringLiteral("actionOpen"));
    // Without an Open action to anchor on, no file commands are added.
    if (!file || !open)
        return;
    auto* create = new QAction(Pick(QStringLiteral("Новый\r\nNew")), &window_);
    create->setObjectName(QStringLiteral("actionNew"));
    create->setShortcut(QKeySequence::New);
    file->insertAction(open, create);
    connect(create, &QAction::triggered, this, &AuthoringTools::newTemplate);
    recent_ = new QMenu(Pick(QStringLiteral("Последние файлы\r\nRecent files")), file);
    recent_->setObjectName(QStringLiteral("recentFiles"));
    QAction* saveAs = window_.findChild<QAction*>(QStringLiteral("actionSaveAs"));
    const QList<QAction*> all = file->actions();
    const qsizetype after = all.indexOf(saveAs);
    // The recent-files submenu goes just after Save As. When Save As is missing or is the last
    // entry, a null anchor appends the submenu at the end of the menu.
    file->insertMenu(after >= 0 && after + 1 < all.size() ? all[after + 1] : nullptr, recent_);
    connect(recent_, &QMenu::aboutToShow, this, &AuthoringTools::fillRecentMenu);
    // A template read from or written to a file joins the list (the path is set just after loading).
    auto remember = [this] {
        QTimer::singleShot(0, this, [this] {
            if (!doc_.filePath.isEmpty())
                rememberRecent(doc_.filePath);
        });
    };
    connect(&doc_, &DesignDocument::reloaded, this, remember);
    // cleanChanged fires whenever the undo stack reaches or leaves its clean state, for example
    // after a save. The path is remembered only when the document has one.
    connect(&doc_.undoStack(), &QUndoStack::cleanChanged, this, remember);
}

void AuthoringTools::newTemplate() {
    // Unsaved changes are kept unless the user agrees to drop them.
    if (doc_.isModified() && !prompt().confirm(Pick(QStringLiteral(
                                 "Изменения шаблона не сохранены. Создать новый шаблон?\r\nThe template "
                                 "has unsaved changes. Start a new one?"))))
        return;
    window_.openTemplate(newTemplateBytes(), Pick(QStringLiteral("Новый шаблон\r\nNew template")), false);
}

void AuthoringTools::rememberRecent(const QString& path) {
    QSettings store = recentStore();
    QStringList list = store.value(QStringLiteral("recentFiles")).toStringList();
    const QString full = QFileInfo(path).absoluteFilePath();
    // The path is made absolute and any older copy is removed before it is put first. For example,
    // a file third in the list moves to the top, and a ninth entry falls off.
    list.removeAll(full);
    list.prepend(full);
    store.setValue(QStringLiteral("recentFiles"), list.mid(0, kRecentCount));
}

void AuthoringTools::fillRecentMenu() {
    // The menu is rebuilt each time it opens, so it always reflects the stored list, including
    // entries written by another designer window.
    recent_->clear();
    const QStringList list = recentStore().value(QStringLiteral("recentFiles")).toStringList();
    for (const QString& path : list) {
        QAction* a = recent_->addAction(QFileInfo(path).fileName(), this, [this, path] {
            if (doc_.isModified() && !prompt().confirm(Pick(QStringLiteral(
                                         "Изменения шаблона не сохранены. Открыть другой шаблон?\r\nThe "
                                         "template has unsaved changes. Open another one?"))))
                return;
            window_.openFile(path);
        });
        a->setToolTip(path);
        // Paths that no longer exist stay listed but cannot be chosen.
        a->setEnabled(QFileInfo::exists(path));
    }
    if (list.isEmpty())
        recent_->addAction(Pick(QStringLiteral("(пусто)\r\n(empty)")))->setEnabled(false);
}

// Fit width and whole page choose the largest zoom level at which the paper fits the view.
void AuthoringTools::buildZoomFits() {
    QMenu* view = menuHolding(window_, "actionZoomIn");
    auto* zoom = window_.findChild<QComboBox*>(QStringLiteral("zoom"));
    if (!view || !zoom)
        return;
    auto fit = [this, zoom](bool wholePage) {
        PageEditor* editor = currentEditor();
        const Page* page = editor ? editor->canvas()->page() : nullptr;
        auto* scroll = editor ? editor->findChild<QScrollArea*>() : nullptr;
        // Fitting needs a page and the editor's scroll area. Without them the zoom is left alone.
        if (!page || !scroll)
            return;
        // The room excludes the sheet margin on both sides of the canvas.
        const QSize room = scroll->viewport()->size() -
                           QSize(2 * DesignCanvas::kSheetMargin, 2 * DesignCanvas::kSheetMargin);
        double scale = room.width() / (page->paperWidth * kUnitsPerMm);
        // Whole page takes the smaller of the width and height scales, so both dimensions fit.
        if (wholePage)
            scale = std::min(scale, room.height() / (page->paperHeight * kUnitsPerMm));
        // Picks the last entry whose percentage is at most the scale plus half a percent. With a
        // scale of 1.234, the limit is 123.9, so 100 passes and 125 does not. If no entry passes,
        // index 0 is kept.
        int best = 0;
        for (int i = 0; i < zoom->count(); ++i)
            if (zoom->itemData(i).toInt() <= scale * 100 + 0.5)
                best = i;
        zoom->setCurrentIndex(best);
    };
    auto* width = new QAction(Pick(QStringLiteral("По ширине\r\nFit width")), &window_);
    width->setObjectName(QStringLiteral("actionFitWidth"));
    auto* page = new QAction(Pick(QStringLiteral("Страница целиком\r\nWhole page")), &window_);
    page->setObjectName(QStringLiteral("actionWholePage"));
    connect(width, &QAction::triggered, this, [fit] { fit(false); });
    connect(page, &QAction::triggered, this, [fit] { fit(true); });
    QAction* zoomOut = window_.findChild<QAction*>(QStringLiteral("actionZoomOut"));
    const QList<QAction*> all = view->actions();
    const qsizetype at = all.indexOf(zoomOut);
    // The two fit actions go right after Zoom Out. If Zoom Out is missing or last, they are
    // appended.
    QAction* before = at >= 0 && at + 1 < all.size() ? all[at + 1] : nullptr;
    view->insertAction(before, width);
    view->insertAction(before, page);
}

// The pages of the template: add, delete, reorder and rename from the tabs' own menu, and the page
// setup dialog.
void AuthoringTools::buildPages() {
    auto* setup = new QAction(Pick(QStringLiteral("Параметры страницы...\r\nPage setup...")), &window_);
    setup->setObjectName(QStringLiteral("actionPageSetup"));
    window_.addAction(setup);
    connect(setup, &QAction::triggered, this, [this] {
        PageEditor* editor = currentEditor();
        if (Page* page = editor ? editor->canvas()->page() : nullptr)
            PageSetupDialog::edit(&window_, doc_, *page);
    });
    // Page setup goes into the file menu before Close. If Close is not found, the null anchor
    // appends it.
    if (QMenu* file = menuHolding(window_, "actionSaveAs")) {
        QAction* close = window_.findChild<QAction*>(QStringLiteral("actionClose"));
        file->insertAction(close, setup);
    }
    // Tab positions are used as page indices directly, one tab per page in report order.
    auto pageIndex = [this](int tab) { return tab; };
    auto addPage = [this] {
        doc_.modify(Pick(QStringLiteral("Новая страница\r\nNew page")), [this] {
            Page* page = doc_.report().addPage(doc_.uniqueName(QStringLiteral("Page")));
            page->paperSize = DesignerSettings::kDefaultPaperSize;
            page->leftMargin = page->rightMargin = page->topMargin = page->bottomMargin =
                DesignerSettings::kDefaultMarginMm;
        });
        // The new page is the last one, so its tab is shown.
        tabs_->setCurrentIndex(tabs_->count() - 1);
    };
    auto deletePage = [this](int index) {
        const auto pages = doc_.report().pages();
        if (index < 0 || std::size_t(index) >= pages.size())
            return;
        // A template must keep at least one page, so deleting the only page is refused before the
        // question is asked.
        if (pages.size() == 1) {
            prompt().warning(
                Pick(QStringLiteral("Последнюю страницу шаблона удалить нельзя.\r\nThe last page of a "
                                    "template cannot be deleted.")));
            return;
        }
        Page* page = pages[std::size_t(index)];
        if (!prompt().confirm(
                Pick(QStringLiteral("Удалить страницу %1 со всеми объектами?\r\nDelete the page %1 "
                                    "with all its objects?"))
                    .arg(page->name)))
            return;
        doc_.modify(Pick(QStringLiteral("Удаление страницы\r\nDelete page")), [&] {
            // The selection is cleared inside the change, before the page leaves the tree, so no
            // selected object lies on the removed page.
            doc_.setSelection({});
            doc_.report().root().takeChild(page);
        });
    };
    auto movePage = [this](int index, int by) {
        const auto pages = doc_.report().pages();
        const int to = index + by;
        if (index < 0 || to < 0 || std::size_t(index) >= pages.size() || std::size_t(to) >= pages.size())
            return;
        Object& root = doc_.report().root();
        doc_.modify(Pick(QStringLiteral("Порядок страниц\r\nPage order")), [&] {
            doc_.setSelection({});
            Page* page = pages[std::size_t(index)];
            // The target's position is read before the page is taken out. With root children A, B,
            // C, moving A right reads B at 1; after A is taken the list is B, C, and inserting at
            // 1 gives B, A, C.
            const int other = root.indexOfChild(pages[std::size_t(to)]);
            auto owned = root.takeChild(page);
            root.insertChild(std::size_t(other), std::move(owned));
        });
        tabs_->setCurrentIndex(to);
    };
    auto renamePage = [this](int index) {
        const auto pages = doc_.report().pages();
        if (index < 0 || std::size_t(index) >= pages.size())
            return;
        Page* page = pages[std::size_t(index)];
        bool ok = false;
        const QString name =
            QInputDialog::getText(&window_, Pick(QStringLiteral("Имя страницы\r\nPage name")),
                                  Pick(QStringLiteral("Имя:\r\nName:")), QLineEdit::Normal, page->name, &ok)
                .trimmed();
        if (!ok || name == page->name)
            return;
        // A page name must be non-empty and unused by any object of the report, not only by other
        // pages.
        if (name.isEmpty() || doc_.report().findObject(name)) {
            prompt().error(
                Pick(QStringLiteral("Имя \"%1\" уже занято или пусто.\r\nThe name \"%1\" is empty or "
                                    "already taken."))
                    .arg(name));
            return;
        }
        doc_.modify(Pick(QStringLiteral("Переименование\r\nRename")), [&] {
            // Subreport views that point at the page by name are updated first, while page->name
            // still holds the old name. The walk and the rename are one undo step.
            std::function<void(Object&)> follow = [&](Object& o) {
                if (auto* sub = dynamic_cast<SubreportView*>(&o); sub && sub->pageName == page->name)
                    sub->pageName = name;
                for (const auto& c : o.children())
                    follow(*c);
            };
            follow(doc_.report().root());
            page->name = name;
        });
    };
    QTabBar* bar = tabs_->tabBar();
    bar->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(bar, &QWidget::customContextMenuRequested, this,
            [this, bar, pageIndex, addPage, deletePage, movePage, renamePage, setup](const QPoint& pos) {
                const int tab = bar->tabAt(pos);
                QMenu menu;
                menu.setObjectName(QStringLiteral("pageMenu"));
                menu.addAction(Pick(QStringLiteral("Добавить страницу\r\nAdd page")), addPage);
                if (tab >= 0) {
                    // The tab under the cursor becomes current first, so Page setup in this menu
                    // acts on that page.
                    tabs_->setCurrentIndex(tab);
                    const int index = pageIndex(tab);
                    menu.addAction(Pick(QStringLiteral("Переименовать...\r\nRename...")),
                                   [renamePage, index] { renamePage(index); });
                    // Move left is disabled on the first tab and Move right on the last, so the
                    // move never leaves the page range.
                    menu.addAction(Pick(QStringLiteral("Сдвинуть влево\r\nMove left")),
                                   [movePage, index] { movePage(index, -1); })
                        ->setEnabled(index > 0);
                    menu.addAction(Pick(QStringLiteral("Сдвинуть вправо\r\nMove right")),
                                   [movePage, index] { movePage(index, 1); })
                        ->setEnabled(index + 1 < tabs_->count());
                    menu.addAction(Pick(QStringLiteral("Удалить страницу\r\nDelete page")),
                                   [deletePage, index] { deletePage(index); });
                    menu.addSeparator();
                    menu.addAction(setup);
                }
                menu.exec(bar->mapToGlobal(pos));
            });
}

} // namespace tarvex::designer
