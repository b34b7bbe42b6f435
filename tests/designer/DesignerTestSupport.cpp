/*
 * Drives a shown designer window with simulated mouse input and prepares templates without real
 * data, for the designer tests. OpenDesigner puts a RecordingPrompt in force, opens the built-in
 * CommonReport template, and waits until the window is exposed and active. The free helpers find
 * canvases, tabs, objects and actions by looking up children of that window. describe reduces a
 * prepared report to lines of text so that two preparations can be compared. Teardown runs in
 * reverse order: the window goes first, then the earlier prompt is put back.
 */
#include "DesignerTestSupport.h"

#include "Bilingual.h"
#include "DesignCanvas.h"
#include "MemoView.h"
#include "Report.h"
#include "Templates.h"
#include "UserDataSet.h"

#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <functional>

namespace designer_test {

void drag(tarvex::designer::DesignCanvas& c, QPoint from, QPoint to, Qt::KeyboardModifiers mods) {
    QTest::mousePress(&c, Qt::LeftButton, mods, from);
    // The midpoint move, for example (50,20) on a drag from (0,0) to (100,40), lets the canvas see
    // motion before the final point.
    QTest::mouseMove(&c, (from + to) / 2);
    QTest::mouseMove(&c, to);
    QTest::mouseRelease(&c, Qt::LeftButton, mods, to);
}

using namespace tarvex;

namespace {

class EmptyRecords : public engine::UserDataSet {
public:
    using UserDataSet::UserDataSet;
    // Every field reads as an empty Value, so only the number of records matters.
    std::optional<engine::Value> fieldValue(const QString&) const override { return engine::Value(); }
};

} // namespace

OpenDesigner::OpenDesigner() {
    setLanguageIndex(2);
    auto recording = std::make_unique<RecordingPrompt>();
    prompt = recording.get();
    // setPrompt hands back the prompt it replaces; that one is kept so the destructor can restore
    // it. The raw pointer is only used while the recording prompt is in force.
    previous_ = setPrompt(std::move(recording));
    window = std::make_unique<designer::DesignerWindow>();
    window->openTemplate(templates::bytes(QStringLiteral("CommonReport.fr3")), QStringLiteral("CommonReport"),
                         true);
    window->show();
    (void)QTest::qWaitForWindowExposed(window.get());
    // Active, as the window a user works in is: shortcuts and the keyboard focus need it.
    window->activateWindow();
    (void)QTest::qWaitForWindowActive(window.get());
}

designer::DesignCanvas* canvasOf(const OpenDesigner& d, int page) {
    for (designer::DesignCanvas* c : d.window->findChildren<designer::DesignCanvas*>())
        if (c->pageIndex() == page)
            return c;
    return nullptr;
}

QPoint pixelAt(const designer::DesignCanvas& c, const QPointF& units) {
    return c.toPixels(units).toPoint();
}

designer::DesignCanvas* showPage(const OpenDesigner& d, const QString& pageName) {
    auto* tabs = d.window->findChild<QTabWidget*>();
    if (!tabs)
        return nullptr;
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->tabText(i) == pageName) {
            QTabBar* bar = tabs->tabBar();
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
            // The click may not switch tabs, so the result is null unless the tab really became
            // current. Tab index i is taken to be page index i.
            return tabs->currentIndex() == i ? canvasOf(d, i) : nullptr;
        }
    return nullptr;
}

void clickObject(const OpenDesigner& d, designer::DesignCanvas& canvas, const QString& name,
                 Qt::KeyboardModifiers mods) {
    const engine::Object* o = d.doc().report().findObject(name);
    if (!o)
        return;
    // The object's sheet rectangle is in report units, so its centre is turned into widget pixels
    // first.
    QTest::mouseClick(&canvas, Qt::LeftButton, mods, pixelAt(canvas, canvas.sheetRect(o).center()));
    // The inspector's new editors are shown by a queued call, as for any widget added to a
    // layout that is already on screen.
    QCoreApplication::processEvents();
}

QMap<QString, QString> memoTexts(const designer::DesignDocument& doc) {
    QMap<QString, QString> out;
    std::function<void(const engine::Object&)> walk = [&](const engine::Object& o) {
        if (const auto* m = dynamic_cast<const engine::MemoView*>(&o))
            out.insert(m->name, m->text);
        for (const auto& c : o.children())
            walk(*c);
    };
    // The walk only reads, starting at the report root and recursing into every child.
    walk(const_cast<designer::DesignDocument&>(doc).report().root());
    return out;
}

void setAction(const OpenDesigner& d, const char* name, bool on) {
    QAction* a = d.action(name);
    // trigger flips a checkable action, so it fires only when the state differs. Firing it
    // unconditionally would undo a state that is already correct.
    if (a->isChecked() != on)
        a->trigger();
}

OpenDesigner::~OpenDesigner() {
    // The window is destroyed first so that anything it asks while closing still reaches the
    // recording prompt.
    window.reset();
    setPrompt(std::move(previous_));
}

designer::DesignDocument& OpenDesigner::doc() const {
    return *window->findChild<designer::DesignDocument*>(QStringLiteral("document"));
}

QAction* OpenDesigner::action(const char* objectName) const {
    return window->findChild<QAction*>(QLatin1String(objectName));
}

engine::PreparedReport prepareWithPlaceholders(const QByteArray& fr3, int rows) {
    engine::Report report;
    engine::PreparedReport out;
    if (!report.loadFromData(fr3))
        return out;
    for (const QString& name : report.referencedDataSets()) {
        auto ds = std::make_unique<EmptyRecords>(name);
        // With rows = 2, each data set the template names yields two records of empty values.
        ds->setRangeEndCount(rows);
        report.adoptDataSet(std::move(ds));
    }
    report.prepare(out);
    return out;
}

QStringList describe(const engine::PreparedReport& report) {
    QStringList out;
    for (int i = 0; i < report.pageCount(); ++i) {
        const auto& page = report.pages[std::size_t(i)];
        out << QStringLiteral("page %1: %2 elements, %3x%4")
                   .arg(i)
                   .arg(page.elements.size())
                   .arg(page.size.width())
                   .arg(page.size.height());
        // The clock moves between two preparations; the time printed is not what is compared.
        static const QRegularExpression clock(QStringLiteral("\\d{1,2}:\\d{2}(:\\d{2})?"));
        // t is taken by value because replace edits it in place; "12:05:33" becomes "hh:mm".
        for (QString t : report.pageTexts(i))
            out << t.replace(clock, QStringLiteral("hh:mm"));
    }
    return out;
}

} // namespace designer_test
