/*
 * A preview dialog for one prepared report: a toolbar built from the button bits in the settings,
 * a PageView with an optional outline beside it, a find bar, and a status line with progress,
 * Cancel and the warnings of preparing. The dialog owns the report inside its Ui and the view only
 * points at it, so loading a file replaces the report in place and then resets the view, outline
 * and find state. Export and print share one sequence: mark the window as working and show
 * progress, run the writer with a callback that keeps events flowing and reports cancellation,
 * then restore the page status and either show success or pass the error to the settings' error
 * callback. Page changes from the view flow through pageChanged into the page box and the status
 * text.
 */
#include "PreviewWindow.h"

#include "ExportHtml.h"
#include "ExportRtf.h"
#include "ExportSpreadsheetXml.h"
#include "ExportXlsx.h"
#include "PageView.h"
#include "PreparedReportIo.h"
#include "PrintPages.h"
#include "UiStrings.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QScreen>
#include <QSpinBox>
#include <QSplitter>
#include <QStandardPaths>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tarvex::engine {

namespace {

// One export format: its uiText key, the English fallback name, and the file suffix without the
// dot.
struct FormatInfo {
    PreviewFormat format;
    const char* id;
    const char* english;
    const char* suffix;
};

// The export menu lists the formats in this order.
const FormatInfo kFormats[] = {
    {PreviewFormat::Pdf, "preview.format.pdf", "PDF document", "pdf"},
    {PreviewFormat::Rtf, "preview.format.rtf", "Rich text document", "rtf"},
    {PreviewFormat::SpreadsheetXml, "preview.format.xml", "XML spreadsheet", "xml"},
    {PreviewFormat::Xlsx, "preview.format.xlsx", "Excel workbook", "xlsx"},
    {PreviewFormat::Html, "preview.format.html", "HTML document", "html"},
    {PreviewFormat::Png, "preview.format.png", "PNG pictures", "png"},
    {PreviewFormat::Jpeg, "preview.format.jpeg", "JPEG pictures", "jpg"},
    {PreviewFormat::Bmp, "preview.format.bmp", "BMP pictures", "bmp"},
    {PreviewFormat::PreparedReport, "preview.format.fp3", "Prepared report", kPreparedReportSuffix},
};

const FormatInfo& info(PreviewFormat f) {
    for (const FormatInfo& i : kFormats)
        if (i.format == f)
            return i;
    // A format missing from the table falls back to the PDF entry.
    return kFormats[0];
}

QString formatName(const FormatInfo& i) {
    return uiText(i.id, i.english);
}
QString formatFilter(const FormatInfo& i) {
    // Example: the PDF entry with its English name gives "PDF document (*.pdf)".
    return formatName(i) + QStringLiteral(" (*.") + QString::fromLatin1(i.suffix) + QLatin1Char(')');
}

// Zoom steps in percent, in ascending order; stepZoom depends on that order.
const int kZoomPercents[] = {25, 50, 75, 100, 125, 150, 200, 300, 400};

// Page turning and zoom steps are small buttons with tooltips, so that the bar fits the window.
QAction* iconOnly(QToolBar& bar, QAction* a) {
    if (auto* b = qobject_cast<QToolButton*>(bar.widgetForAction(a)))
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    return a;
}

} // namespace

struct PreviewWindow::Ui {
    // The report lives here, and the view keeps its address. Ui sits behind a unique_ptr, so that
    // address does not move while the dialog exists.
    PreparedReport report;
    PreviewSettings settings;
    PageView* view = nullptr;
    QToolBar* toolbar = nullptr;
    QTreeWidget* outline = nullptr;
    QWidget* findBar = nullptr;
    QLineEdit* findText = nullptr;
    QLabel* findStatus = nullptr;
    QComboBox* zoom = nullptr;
    QSpinBox* pageBox = nullptr;
    QLabel* pageCountLabel = nullptr;
    QLabel* status = nullptr;
    QProgressBar* progress = nullptr;
    QToolButton* cancel = nullptr;
    QListWidget* warnings = nullptr;
    // Only actions added with a nonzero button id are recorded here.
    QHash<unsigned, QAction*> actions;
    // Made on first use and kept, so that choices made in page setup carry over to printing.
    std::unique_ptr<QPrinter> printer;
    // Set by the Cancel button and read by progress; cleared at the start of each export or print.
    bool cancelRequested = false;
    // While true, pageChanged leaves the status text alone so it keeps showing the work in
    // progress.
    bool working = false;
    // The last find: its text, page and element.
    QString foundText;
    int foundPage = -1;
    int foundElement = -1;
    QRectF foundRect;
};

PreviewWindow::PreviewWindow(PreparedReport report, PreviewSettings settings, QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui>()) {
    ui_->report = std::move(report);
    ui_->settings = std::move(settings);
    buildUi();
    // The view exists only after buildUi, and it must have the report before the outline and page
    // status are filled in.
    ui_->view->setReport(&ui_->report, ui_->settings.render);
    showOutline();
    pageChanged(0);
}

PreviewWindow::~PreviewWindow() = default;

const PreparedReport& PreviewWindow::report() const {
    return ui_->report;
}
int PreviewWindow::currentPage() const {
    return ui_->view->currentPage();
}
void PreviewWindow::goToPage(int page) {
    ui_->view->showPage(page);
}
QAction* PreviewWindow::action(PreviewButton button) const {
    // Returns nullptr for a button that was not added. Zoom in is stored under PreviewZoom and
    // Next page under PreviewNavigator.
    return ui_->actions.value(button, nullptr);
}
double PreviewWindow::zoomScale() const {
    return ui_->view->scale();
}
std::pair<int, QRectF> PreviewWindow::lastFound() const {
    return {ui_->foundPage, ui_->foundRect};
}

void PreviewWindow::zoomToFitWidth() {
    ui_->view->setZoom(PageView::ZoomMode::FitWidth);
    // Indexes 0 and 1 are the "Page width" and "Whole page" entries that addZoomButtons puts
    // first.
    ui_->zoom->setCurrentIndex(0);
}

void PreviewWindow::zoomToWholePage() {
    ui_->view->setZoom(PageView::ZoomMode::WholePage);
    ui_->zoom->setCurrentIndex(1);
}

void PreviewWindow::zoomToPercent(int percent) {
    ui_->view->setZoom(PageView::ZoomMode::Percent, percent / 100.0);
    // A percent that is one of the list's steps selects its entry.
    const int index = ui_->zoom->findData(percent);
    if (index >= 0)
        ui_->zoom->setCurrentIndex(index);
    else
        ui_->zoom->setEditText(QStringLiteral("%1%").arg(percent));
}

void PreviewWindow::buildUi() {
    // The title key is "Preview" in both cases; the report title, when there is one, follows it
    // after a dash.
    setWindowTitle(ui_->settings.title.isEmpty()
                       ? uiText("preview.title", "Preview")
                       : uiText("preview.title", "Preview") + QStringLiteral(" - ") + ui_->settings.title);
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    setSizeGripEnabled(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    ui_->toolbar = new QToolBar(this);
    ui_->toolbar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    ui_->toolbar->setIconSize(QSize(16, 16));
    layout->addWidget(ui_->toolbar);
    // The order of these calls is the order of the groups on the toolbar, and of the pages, find
    // bar and status line below it.
    addFileButtons();
    addZoomButtons();
    addPageButtons();
    addFindButtons();
    layout->addWidget(buildPages(), 1);
    layout->addWidget(buildFindBar());
    buildStatusBar(layout);

    // With no primary screen, a 1280 by 1024 screen is assumed. The window takes 90% of the
    // screen, but no more than 1100 by 1000.
    const QRect screen = QApplication::primaryScreen() ? QApplication::primaryScreen()->availableGeometry()
                                                       : QRect(0, 0, 1280, 1024);
    resize(std::min(1100, screen.width() * 9 / 10), std::min(1000, screen.height() * 9 / 10));
}

QAction* PreviewWindow::addButton(unsigned button, const QString& text, const QIcon& icon,
                                  const QKeySequence& key, const std::function<void()>& slot) {
    auto* a = ui_->toolbar->addAction(icon, text);
    // The tooltip repeats the text, because buttons made icon-only show no text.
    a->setToolTip(text);
    if (!key.isEmpty())
        a->setShortcut(key);
    if (slot)
        connect(a, &QAction::triggered, this, slot);
    // Button id 0 adds the action without recording it, so action() cannot find it.
    if (button)
        ui_->actions.insert(button, a);
    return a;
}

// Print and page setup, then opening, saving and exporting.
void PreviewWindow::addFileButtons() {
    const unsigned buttons = ui_->settings.buttons;
    // No printer, no print button: the report can still be seen, saved and exported.
    if (buttons & PreviewPrint)
        addButton(PreviewPrint, uiText("preview.print", "Print"),
                  style()->standardIcon(QStyle::SP_FileDialogDetailedView), QKeySequence::Print,
                  [this] { print(); });
    if (buttons & PreviewPageSetup)
        addButton(PreviewPageSetup, uiText("preview.pageSetup", "Page setup"),
                  style()->standardIcon(QStyle::SP_FileDialogInfoView), {}, [this] { pageSetup(); });
    // A separator follows the group only when at least one of its buttons was added.
    if (buttons & (PreviewPrint | PreviewPageSetup))
        ui_->toolbar->addSeparator();
    if (buttons & PreviewLoad)
        addButton(PreviewLoad, uiText("preview.load", "Open"),
                  style()->standardIcon(QStyle::SP_DialogOpenButton), QKeySequence::Open,
                  [this] { askLoad(); });
    if (buttons & PreviewSave)
        addButton(PreviewSave, uiText("preview.save", "Save"),
                  style()->standardIcon(QStyle::SP_DialogSaveButton), QKeySequence::Save,
                  [this] { askExport(PreviewFormat::PreparedReport); });
    if (buttons & PreviewExport) {
        auto* menu = new QMenu(this);
        for (const FormatInfo& f : kFormats) {
            const PreviewFormat format = f.format;
            // The format is captured by value, so each menu entry exports in its own format.
            menu->addAction(formatName(f), this, [this, format] { askExport(format); });
        }
        // The button's own slot does nothing; clicking it opens the format menu at once because of
        // the popup mode set below.
        auto* a = addButton(PreviewExport, uiText("preview.export", "Export"),
                            style()->standardIcon(QStyle::SP_DriveFDIcon), {}, [] {});
        a->setMenu(menu);
        if (auto* b = qobject_cast<QToolButton*>(ui_->toolbar->widgetForAction(a)))
            b->setPopupMode(QToolButton::InstantPopup);
    }
    if (buttons & PreviewExportQuick)
        addButton(PreviewExportQuick, uiText("preview.quickExport", "PDF"),
                  style()->standardIcon(QStyle::SP_FileIcon), {}, [this] { askExport(PreviewFormat::Pdf); });
    if (buttons & (PreviewLoad | PreviewSave | PreviewExport | PreviewExportQuick))
        ui_->toolbar->addSeparator();
}

// The zoom list, and beside it the steps larger and smaller. Without the zoom button the list is
// still made (the zoom functions keep it in step) but not shown.
void PreviewWindow::addZoomButtons() {
    ui_->zoom = new QComboBox(this);
    // Item data -1 means page width and -2 whole page; any other value is a percent. zoomToItem
    // decodes it.
    ui_->zoom->addItem(uiText("preview.fitWidth", "Page width"), -1);
    ui_->zoom->addItem(uiText("preview.wholePage", "Whole page"), -2);
    for (int p : kZoomPercents)
        ui_->zoom->addItem(QStringLiteral("%1%").arg(p), p);
    ui_->zoom->setToolTip(uiText("preview.zoom", "Zoom"));
    connect(ui_->zoom, &QComboBox::activated, this, &PreviewWindow::zoomToItem);
    // Without the zoom bit, neither zoom button is added, so wheelZoom finds no action.
    if (!(ui_->settings.buttons & PreviewZoom)) {
        ui_->zoom->hide();
        return;
    }
    ui_->toolbar->addWidget(ui_->zoom);
    // Zoom in is recorded as PreviewZoom so that wheelZoom can trigger it; Zoom out gets id 0.
    iconOnly(*ui_->toolbar, addButton(PreviewZoom, uiText("preview.zoomIn", "Zoom in"),
                                      style()->standardIcon(QStyle::SP_ArrowUp), QKeySequence::ZoomIn,
                                      [this] { stepZoom(1); }));
    iconOnly(*ui_->toolbar,
             addButton(0, uiText("preview.zoomOut", "Zoom out"), style()->standardIcon(QStyle::SP_ArrowDown),
                       QKeySequence::ZoomOut, [this] { stepZoom(-1); }));
    ui_->toolbar->addSeparator();
}

// First, previous, the page number of so many, next, last.
void PreviewWindow::addPageButtons() {
    if (!(ui_->settings.buttons & PreviewNavigator))
        return;
    QToolBar& bar = *ui_->toolbar;
    iconOnly(bar, addButton(0, uiText("preview.first", "First page"),
                            style()->standardIcon(QStyle::SP_MediaSkipBackward),
                            QKeySequence(Qt::CTRL | Qt::Key_Home), [this] { goToPage(0); }));
    iconOnly(bar, addButton(0, uiText("preview.previous", "Previous page"),
                            style()->standardIcon(QStyle::SP_MediaSeekBackward), {},
                            [this] { goToPage(currentPage() - 1); }));
    ui_->pageBox = new QSpinBox(this);
    // At least one, so a report with no pages still gives a valid range.
    ui_->pageBox->setRange(1, std::max(1, ui_->report.pageCount()));
    // With keyboard tracking off, the box reports a value only when editing ends, not after each
    // digit typed.
    ui_->pageBox->setKeyboardTracking(false);
    connect(ui_->pageBox, &QSpinBox::valueChanged, this, [this](int v) {
        // The box counts from 1 and the view from 0. It jumps only when the number differs from
        // the page already shown.
        if (v - 1 != currentPage())
            goToPage(v - 1);
    });
    bar.addWidget(ui_->pageBox);
    ui_->pageCountLabel = new QLabel(this);
    ui_->pageCountLabel->setContentsMargins(4, 0, 4, 0);
    bar.addWidget(ui_->pageCountLabel);
    // Next page is the action stored under PreviewNavigator.
    iconOnly(bar, addButton(PreviewNavigator, uiText("preview.next", "Next page"),
                            style()->standardIcon(QStyle::SP_MediaSeekForward), {},
                            [this] { goToPage(currentPage() + 1); }));
    iconOnly(bar, addButton(0, uiText("preview.last", "Last page"),
                            style()->standardIcon(QStyle::SP_MediaSkipForward),
                            QKeySequence(Qt::CTRL | Qt::Key_End),
                            [this] { goToPage(ui_->report.pageCount() - 1); }));
    bar.addSeparator();
}

// Find and the outline; Close at the far end.
void PreviewWindow::addFindButtons() {
    const unsigned buttons = ui_->settings.buttons;
    if (buttons & PreviewFind)
        addButton(PreviewFind, uiText("preview.find", "Find"),
                  style()->standardIcon(QStyle::SP_FileDialogContentsView), QKeySequence::Find,
                  [this] { showFindBar(); });
    if (buttons & PreviewOutline) {
        auto* a = addButton(PreviewOutline, uiText("preview.outline", "Outline"),
                            style()->standardIcon(QStyle::SP_FileDialogListView), {});
        a->setCheckable(true);
        connect(a, &QAction::triggered, this, [this](bool on) { ui_->outline->setVisible(on); });
    }
    // An expanding spacer pushes the Close button to the far end of the toolbar.
    auto* spacer = new QWidget(this);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    ui_->toolbar->addWidget(spacer);
    addButton(0, uiText("preview.close", "Close"), style()->standardIcon(QStyle::SP_DialogCloseButton), {},
              [this] { reject(); });
}

// The outline beside the pages.
QWidget* PreviewWindow::buildPages() {
    auto* splitter = new QSplitter(this);
    ui_->outline = new QTreeWidget(splitter);
    ui_->outline->setHeaderHidden(true);
    // The outline stays hidden until showOutline finds entries in the report.
    ui_->outline->hide();
    connect(ui_->outline, &QTreeWidget::itemClicked, this, &PreviewWindow::showOutlineItem);
    ui_->view = new PageView(splitter);
    // The view is the splitter's second child, so it takes all the width gained when the window
    // grows.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({220, 800});
    connect(ui_->view, &PageView::currentPageChanged, this, &PreviewWindow::pageChanged);
    connect(ui_->view, &PageView::zoomStep, this, &PreviewWindow::wheelZoom);
    return splitter;
}

// Find: the text, Find next, whether it was found, and a button that hides the bar.
QWidget* PreviewWindow::buildFindBar() {
    ui_->findBar = new QWidget(this);
    auto* findLayout = new QHBoxLayout(ui_->findBar);
    findLayout->setContentsMargins(6, 3, 6, 3);
    findLayout->addWidget(new QLabel(uiText("preview.find", "Find"), ui_->findBar));
    ui_->findText = new QLineEdit(ui_->findBar);
    ui_->findText->setPlaceholderText(uiText("preview.findPlaceholder", "Text to find"));
    findLayout->addWidget(ui_->findText, 1);
    auto* next = new QToolButton(ui_->findBar);
    next->setText(uiText("preview.findNext", "Find next"));
    findLayout->addWidget(next);
    ui_->findStatus = new QLabel(ui_->findBar);
    findLayout->addWidget(ui_->findStatus);
    auto* hide = new QToolButton(ui_->findBar);
    hide->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    hide->setAutoRaise(true);
    findLayout->addWidget(hide);
    connect(ui_->findText, &QLineEdit::returnPressed, this, &PreviewWindow::findFromBar);
    connect(next, &QToolButton::clicked, this, &PreviewWindow::findFromBar);
    connect(hide, &QToolButton::clicked, this, &PreviewWindow::hideFindBar);
    // Hidden until Find or its shortcut opens it through showFindBar.
    ui_->findBar->hide();
    return ui_->findBar;
}

// The status line: the page shown or the work running, its progress and Cancel, and the warnings
// of preparing (their list goes into `layout` above the line).
void PreviewWindow::buildStatusBar(QVBoxLayout* layout) {
    auto* statusBar = new QWidget(this);
    auto* statusLayout = new QHBoxLayout(statusBar);
    statusLayout->setContentsMargins(6, 2, 6, 2);
    ui_->status = new QLabel(statusBar);
    statusLayout->addWidget(ui_->status, 1);
    ui_->progress = new QProgressBar(statusBar);
    ui_->progress->setMaximumWidth(260);
    ui_->progress->hide();
    statusLayout->addWidget(ui_->progress);
    ui_->cancel = new QToolButton(statusBar);
    ui_->cancel->setText(uiText("preview.cancel", "Cancel"));
    ui_->cancel->hide();
    connect(ui_->cancel, &QToolButton::clicked, this, [this] { ui_->cancelRequested = true; });
    statusLayout->addWidget(ui_->cancel);
    // The warnings list and its button exist only when preparing gave warnings. The list is added
    // to the layout before the status line, so it sits above it.
    if (!ui_->settings.warnings.isEmpty()) {
        // The warnings of preparing: a button in the status line shows or hides their list.
        ui_->warnings = new QListWidget(this);
        ui_->warnings->addItems(ui_->settings.warnings);
        ui_->warnings->setMaximumHeight(140);
        ui_->warnings->hide();
        layout->addWidget(ui_->warnings);
        auto* toggle = new QToolButton(statusBar);
        toggle->setObjectName(QStringLiteral("warningsButton"));
        // The button's text carries the number of warnings.
        toggle->setText(uiText("preview.warnings", "Warnings: %1").arg(ui_->settings.warnings.size()));
        toggle->setCheckable(true);
        toggle->setIcon(style()->standardIcon(QStyle::SP_MessageBoxWarning));
        toggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        connect(toggle, &QToolButton::toggled, ui_->warnings, &QWidget::setVisible);
        statusLayout->addWidget(toggle);
    }
    layout->addWidget(statusBar);
}

void PreviewWindow::zoomToItem(int index) {
    const int v = ui_->zoom->itemData(index).toInt();
    // Decodes the data that addZoomButtons gave each item.
    if (v == -1)
        zoomToFitWidth();
    else if (v == -2)
        zoomToWholePage();
    else
        zoomToPercent(v);
}

void PreviewWindow::stepZoom(int direction) {
    // The current percent comes from the scale actually in use, which may have been set by page
    // width or whole page.
    const double current = ui_->view->scale() * 100;
    // When no step lies beyond the current zoom, the last step (going up) or the first (going
    // down) is used.
    int next = direction > 0 ? kZoomPercents[std::size(kZoomPercents) - 1] : kZoomPercents[0];
    for (int p : kZoomPercents) {
        // The 1% margin skips a step that only rounding puts beyond the current zoom. Example: at
        // 87%, up gives 100 and down gives 75; at 99.5%, up gives 125 rather than 100.
        if (direction > 0 && p > current + 1) {
            next = p;
            break;
        }
        if (direction < 0 && p < current - 1)
            next = p;
    }
    zoomToPercent(next);
}

void PreviewWindow::wheelZoom(int direction) {
    // Zooming in goes through the Zoom in action, that is stepZoom(1). Zooming out divides the
    // scale by 1.25 with a floor of 10%, so 100% becomes 80%. Without the zoom bit the wheel does
    // not zoom.
    if (auto* a = action(PreviewZoom); a && direction > 0)
        a->trigger();
    else if (ui_->settings.buttons & PreviewZoom)
        zoomToPercent(std::max(10, int(ui_->view->scale() * 100 / 1.25)));
}

void PreviewWindow::showOutlineItem(QTreeWidgetItem* item) {
    // showOutline stores the page in UserRole and the position in report units in UserRole + 1.
    ui_->view->showPage(item->data(0, Qt::UserRole).toInt(), item->data(0, Qt::UserRole + 1).toDouble());
}

void PreviewWindow::showFindBar() {
    ui_->findBar->show();
    ui_->findText->setFocus();
    ui_->findText->selectAll();
}

void PreviewWindow::hideFindBar() {
    ui_->findBar->hide();
    // Closing the bar also removes the highlight of the last find.
    ui_->view->markRect(-1, {});
}

void PreviewWindow::findFromBar() {
    const QString text = ui_->findText->text();
    if (text.isEmpty())
        return;
    // A match clears the status; a miss names the text.
    ui_->findStatus->setText(findNext(text) ? QString()
                                            : uiText("preview.notFound", "Not found: %1").arg(text));
}

void PreviewWindow::showOutline() {
    ui_->outline->clear();
    // The lambda is held in a std::function so that it can call itself for each entry's children.
    std::function<void(QTreeWidgetItem*, const std::vector<OutlineEntry>&)> add =
        [&](QTreeWidgetItem* parent, const std::vector<OutlineEntry>& entries) {
            for (const OutlineEntry& e : entries) {
                auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(ui_->outline);
                item->setText(0, e.text);
                item->setData(0, Qt::UserRole, e.page);
                item->setData(0, Qt::UserRole + 1, e.y);
                add(item, e.children);
            }
        };
    add(nullptr, ui_->report.outline);
    const bool has = !ui_->report.outline.empty();
    // Without the outline button the tree stays as buildPages left it, hidden.
    if (QAction* a = action(PreviewOutline)) {
        // The outline opens by itself where the report has one, and its button is off where it has none.
        a->setEnabled(has);
        a->setChecked(has);
        ui_->outline->setVisible(has);
    }
}

void PreviewWindow::pageChanged(int page) {
    const int count = ui_->report.pageCount();
    if (ui_->pageBox) {
        // Signals are blocked so that setting the value does not jump back through the box's
        // handler. The range is set again because loading may have changed the page count.
        const QSignalBlocker block(ui_->pageBox);
        ui_->pageBox->setRange(1, std::max(1, count));
        ui_->pageBox->setValue(page + 1);
        ui_->pageCountLabel->setText(uiText("preview.pageOf", "of %1").arg(count));
    }
    if (!ui_->working)
        ui_->status->setText(uiText("preview.pageStatus", "Page %1 of %2").arg(page + 1).arg(count));
}

bool PreviewWindow::findNext(const QString& text) {
    const auto& pages = ui_->report.pages;
    if (text.isEmpty() || pages.empty())
        return false;
    // A new text starts at the first element of the page shown. Searching again for the same text
    // continues after the element found last.
    int page = currentPage();
    int element = 0;
    if (text == ui_->foundText && ui_->foundPage >= 0) {
        page = ui_->foundPage;
        element = ui_->foundElement + 1;
    }
    ui_->foundText = text;
    // Every element of every page once, starting after the last find and going round.
    size_t total = 0;
    for (const PreparedPage& p : pages)
        total += p.elements.size();
    // One step more than there are elements, so that the element found last can be found again
    // when it is the only match.
    for (size_t seen = 0; seen <= total; ++seen) {
        if (element >= int(pages[size_t(page)].elements.size())) {
            page = (page + 1) % int(pages.size());
            element = 0;
            // A page with no elements is passed over, and the loop moves on to the next page in
            // its following step.
            if (pages[size_t(page)].elements.empty())
                continue;
        }
        const PreparedElement& e = pages[size_t(page)].elements[size_t(element)];
        // Only text elements are searched, ignoring case. Their lines are joined once with blanks
        // and once without, so a text broken across lines matches whether the break fell at a
        // blank or inside a word.
        if (const auto* t = std::get_if<TextItem>(&e.item)) {
            if (t->lines.join(QLatin1Char(' ')).contains(text, Qt::CaseInsensitive) ||
                t->lines.join(QString()).contains(text, Qt::CaseInsensitive)) {
                ui_->foundPage = page;
                ui_->foundElement = element;
                ui_->foundRect = t->rect;
                ui_->view->markRect(page, t->rect);
                return true;
            }
        }
        ++element;
    }
    // A miss clears the find state and the mark, so the next search starts again from the page
    // shown.
    ui_->foundPage = -1;
    ui_->foundElement = -1;
    ui_->foundRect = QRectF();
    ui_->view->markRect(-1, {});
    return false;
}

bool PreviewWindow::progress(int done, int total) {
    ui_->progress->setRange(0, std::max(1, total));
    ui_->progress->setValue(done);
    // Keep the window painted and the cancel button alive while the work runs.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (ui_->cancel->underMouse())
        QCoreApplication::processEvents();
    // Returns false once Cancel has been pressed.
    return !ui_->cancelRequested;
}

bool PreviewWindow::exportTo(PreviewFormat format, const QString& path) {
    ui_->working = true;
    ui_->cancelRequested = false;
    ui_->progress->setValue(0);
    ui_->progress->show();
    ui_->cancel->show();
    ui_->status->setText(uiText("preview.exporting", "Writing %1").arg(QDir::toNativeSeparators(path)));
    ExportOptions options;
    options.render = ui_->settings.render;
    options.title = ui_->settings.title;
    // The callback is handed to the RTF, XML, XLSX and HTML writers and to saving. The PDF and
    // picture exports below get only the render options.
    options.progress = [this](int done, int total) { return progress(done, total); };
    QString error;
    bool ok = false;
    switch (format) {
    case PreviewFormat::Pdf: ok = exportPdf(ui_->report, path, &error, options.render); break;
    case PreviewFormat::Rtf: ok = exportRtf(ui_->report, path, options, &error); break;
    case PreviewFormat::SpreadsheetXml: ok = exportSpreadsheetXml(ui_->report, path, options, &error); break;
    case PreviewFormat::Xlsx: ok = exportXlsx(ui_->report, path, options, &error); break;
    case PreviewFormat::Html: ok = exportHtml(ui_->report, path, options, &error); break;
    case PreviewFormat::Png:
    case PreviewFormat::Jpeg:
    case PreviewFormat::Bmp: {
        const char* name = format == PreviewFormat::Png    ? "PNG"
                           : format == PreviewFormat::Jpeg ? "JPEG"
                                                           : "BMP";
        // The picture export counts as done when it returns a non-empty list.
        ok = !exportImages(ui_->report, path, QString::fromLatin1(name), 150, &error, options.render)
                  .isEmpty();
        break;
    }
    case PreviewFormat::PreparedReport:
        ok = savePreparedReport(ui_->report, path, &error, options.progress);
        break;
    }
    ui_->working = false;
    ui_->progress->hide();
    ui_->cancel->hide();
    // With working cleared, this puts the page status back before any success message replaces it.
    pageChanged(currentPage());
    if (ok)
        ui_->status->setText(uiText("preview.written", "Written: %1").arg(QDir::toNativeSeparators(path)));
    else if (ui_->settings.error)
        ui_->settings.error(error);
    return ok;
}

void PreviewWindow::askExport(PreviewFormat format) {
    const FormatInfo& f = info(format);
    QString dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The Documents folder is used when it exists, and the home folder otherwise.
    if (dir.isEmpty() || !QFileInfo(dir).isDir())
        dir = QDir::homePath();
    QString base = ui_->settings.title.isEmpty() ? uiText("export.sheetName", "Report") : ui_->settings.title;
    // A slash in the title would point into a folder, so it becomes an underscore: "Sales/North"
    // suggests "Sales_North.pdf".
    base.replace(QLatin1Char('/'), QLatin1Char('_'));
    const QString suggested = QDir(dir).filePath(base + QLatin1Char('.') + QString::fromLatin1(f.suffix));
    QString path = QFileDialog::getSaveFileName(
        this, uiText("preview.exportTitle", "Save as: %1").arg(formatName(f)), suggested, formatFilter(f));
    if (path.isEmpty())
        return;
    // A name typed without a suffix gets the format's suffix.
    if (QFileInfo(path).suffix().isEmpty())
        path += QLatin1Char('.') + QString::fromLatin1(f.suffix);
    exportTo(format, path);
}

bool PreviewWindow::loadFile(const QString& path) {
    PreparedReport loaded;
    QString error;
    // The file is read into a local report first, so a failed load leaves the shown report
    // untouched.
    if (!loadPreparedReport(path, loaded, &error)) {
        if (ui_->settings.error)
            ui_->settings.error(error);
        return false;
    }
    ui_->report = std::move(loaded);
    // The find state holds page and element indexes into the old report, so it is reset.
    ui_->foundPage = ui_->foundElement = -1;
    ui_->foundText.clear();
    // The address is the same, but setReport clears the view's pictures drawn from the old pages
    // and goes back to the first page.
    ui_->view->setReport(&ui_->report, ui_->settings.render);
    showOutline();
    pageChanged(0);
    return true;
}

void PreviewWindow::askLoad() {
    const FormatInfo& f = info(PreviewFormat::PreparedReport);
    const QString path = QFileDialog::getOpenFileName(
        this, uiText("preview.loadTitle", "Open a prepared report"), QString(), formatFilter(f));
    if (!path.isEmpty())
        loadFile(path);
}

QPrinter& PreviewWindow::printer() {
    if (!ui_->printer) {
        ui_->printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        // The paper is matched to the report first, then grey scale is applied for monochrome
        // output. The caller's setupPrinter runs last, so it can override both.
        matchPaperToReport(ui_->report, *ui_->printer);
        ui_->printer->setDocName(ui_->settings.title);
        if (ui_->settings.render.monochrome)
            ui_->printer->setColorMode(QPrinter::GrayScale);
        if (ui_->settings.setupPrinter)
            ui_->settings.setupPrinter(*ui_->printer);
    }
    return *ui_->printer;
}

void PreviewWindow::pageSetup() {
    QPageSetupDialog dialog(&printer(), this);
    dialog.exec();
}

bool PreviewWindow::printTo(QPrinter& target) {
    ui_->working = true;
    ui_->cancelRequested = false;
    ui_->progress->setValue(0);
    ui_->progress->show();
    ui_->cancel->show();
    ui_->status->setText(uiText("preview.printing", "Printing on %1").arg(target.printerName()));
    QString error;
    const bool ok = printPages(
        ui_->report, target, ui_->settings.render,
        [this](int done, int total) { return progress(done, total); }, &error);
    ui_->working = false;
    ui_->progress->hide();
    ui_->cancel->hide();
    pageChanged(currentPage());
    if (ok)
        ui_->status->setText(uiText("preview.printed", "Sent to the printer %1").arg(target.printerName()));
    else if (ui_->settings.error)
        ui_->settings.error(error);
    return ok;
}

void PreviewWindow::print() {
    QPrinter& p = printer();
    QPrintDialog dialog(&p, this);
    // The print dialog offers pages 1 to the page count, with at least one page.
    dialog.setMinMax(1, std::max(1, ui_->report.pageCount()));
    if (dialog.exec() == QDialog::Accepted)
        printTo(p);
}

} // namespace tarvex::engine
