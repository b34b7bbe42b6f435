// The sheet and the window keep to what the user did: a dragged handle moves its own edge only,
// objects outside any band are shown and edited, the title and the toolbar follow, and a refused
// file leaves a clear state.

#include "DesignerTestSupport.h"

#include "Bilingual.h"
#include "DesignCanvas.h"
#include "DesignerSettings.h"
#include "DialogPageView.h"
#include "MemoView.h"
#include "Report.h"

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <gtest/gtest.h>

using namespace tarvex;
using namespace tarvex::designer;
using namespace designer_test;

namespace {

// A memo off the grid on a band, and two objects on the page itself, outside any band, as
// third-party templates have them.
const QByteArray kPageObjects = R"(<?xml version="1.0" encoding="utf-8"?>
<TfrxReport Version="4.0">
  <TfrxReportPage Name="Page1" PaperWidth="210" PaperHeight="297" LeftMargin="10" RightMargin="10" TopMargin="10" BottomMargin="10">
    <TfrxReportTitle Name="Title1" Left="0" Top="0" Width="718" Height="100">
      <TfrxMemoView Name="OffGrid" Left="13" Top="7" Width="101" Height="33" Text="off grid"/>
    </TfrxReportTitle>
    <TfrxMemoView Name="Stamp" Left="400" Top="600" Width="200" Height="40" Text="page stamp"/>
    <TfrxLineView Name="Rule" Left="0" Top="700" Width="300" Height="0" Frame.Typ="4"/>
  </TfrxReportPage>
</TfrxReport>
)";

} // namespace

// With snapping on, the right handle puts the right edge on the grid and leaves the left, top and
// bottom edges where they were, off the grid as they are.
TEST(DesignerWindowState, DraggedHandleSnapsOnlyItsOwnEdge) {
    OpenDesigner d;
    ASSERT_TRUE(d.window->openTemplate(kPageObjects, QStringLiteral("PageObjects.fr3"), false));
    DesignCanvas* canvas = canvasOf(d);
    ASSERT_NE(canvas, nullptr);
    clickObject(d, *canvas, QStringLiteral("OffGrid"));
    const QRectF r = canvas->sheetRect(d.doc().report().findObject(QStringLiteral("OffGrid")));
    const double grid = DesignerSettings::kGridStep;
    drag(*canvas, pixelAt(*canvas, QPointF(r.right(), r.center().y())),
         pixelAt(*canvas, QPointF(r.right() + 2 * grid, r.center().y())));
    const auto* memo = d.doc().report().findObject(QStringLiteral("OffGrid"));
    EXPECT_EQ(memo->left, 13);
    EXPECT_EQ(memo->top, 7);
    EXPECT_EQ(memo->height, 33);
    const double right = memo->left + memo->width;
    EXPECT_NEAR(std::remainder(right, grid), 0, 1e-6) << right;
    EXPECT_GT(right, 114 + grid);
}

// Objects on the page itself are drawn where they print, can be clicked, selected with the rest
// and moved, and stay on the page when saved.
TEST(DesignerWindowState, ObjectsOutsideAnyBandAreShownAndEdited) {
    OpenDesigner d;
    ASSERT_TRUE(d.window->openTemplate(kPageObjects, QStringLiteral("PageObjects.fr3"), false));
    DesignCanvas* canvas = canvasOf(d);
    ASSERT_NE(canvas, nullptr);
    auto* stamp = d.doc().report().findObject(QStringLiteral("Stamp"));
    const QRectF r = canvas->sheetRect(stamp);
    ASSERT_FALSE(r.isNull());
    // Where it prints: from the corner of the margins (10 mm).
    EXPECT_NEAR(r.left(), 10 * engine::kUnitsPerMm + 400, 1e-6);
    EXPECT_NEAR(r.top(), 10 * engine::kUnitsPerMm + 600, 1e-6);
    // Drawn: the sheet has ink inside the object's rectangle (its text and outline).
    const QImage shot = canvas->grab().toImage();
    const QRect px = QRectF(canvas->toPixels(r.topLeft()), canvas->toPixels(r.bottomRight())).toRect();
    int ink = 0;
    for (int y = px.top(); y <= px.bottom(); ++y)
        for (int x = px.left(); x <= px.right(); ++x)
            ink += qGray(shot.pixel(x, y)) < 200;
    EXPECT_GT(ink, 20);

    clickObject(d, *canvas, QStringLiteral("Stamp"));
    ASSERT_EQ(d.doc().selection().size(), 1);
    EXPECT_EQ(d.doc().selection().front(), stamp);
    const double grid = DesignerSettings::kGridStep;
    drag(*canvas, pixelAt(*canvas, r.center()), pixelAt(*canvas, r.center() + QPointF(4 * grid, 2 * grid)));
    stamp = d.doc().report().findObject(QStringLiteral("Stamp"));
    // On the grid, the nearest grid line to where the mouse took it.
    EXPECT_NEAR(stamp->left, 400 + 4 * grid, grid);
    EXPECT_NEAR(stamp->top, 600 + 2 * grid, grid);
    EXPECT_EQ(stamp->parent()->kind(), engine::ObjectKind::Page);

    QApplication::setActiveWindow(d.window.get());
    QTest::keyClick(canvas, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(d.doc().selection().size(), 3);

    engine::Report saved;
    ASSERT_TRUE(saved.loadFromData(d.doc().bytes()));
    ASSERT_NE(saved.findObject(QStringLiteral("Stamp")), nullptr);
    EXPECT_EQ(saved.findObject(QStringLiteral("Stamp"))->parent()->kind(), engine::ObjectKind::Page);
    EXPECT_NE(saved.findObject(QStringLiteral("Rule")), nullptr);
}

// The toolbar's buttons stay where they are while the Undo caption changes.
TEST(DesignerWindowState, ToolbarButtonsStayInPlaceWhenTheUndoCaptionChanges) {
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.path().toUtf8());
    OpenDesigner d;
    auto* tools = d.window->findChild<QToolBar*>(QStringLiteral("tools"));
    ASSERT_NE(tools, nullptr);
    QWidget* insertButton = tools->widgetForAction(d.action("actionInsertMemo"));
    ASSERT_NE(insertButton, nullptr);
    QApplication::processEvents();
    const int before = insertButton->x();
    d.action("actionInsertMemo")->trigger(); // "Undo Insert text"
    QApplication::processEvents();
    EXPECT_EQ(insertButton->x(), before);

    qunsetenv("XDG_DATA_HOME");
}

// A damaged file refused at the start leaves a window that says nothing is open, with only Open
// and Close to use.
TEST(DesignerWindowState, RefusedFileWithNothingOpenLeavesAClearEmptyState) {
    auto previous = setPrompt(std::make_unique<RecordingPrompt>());
    DesignerWindow window;
    window.show();
    EXPECT_FALSE(window.openTemplate(QByteArray("<TfrxReport><broken"), QStringLiteral("Broken.fr3"), false));
    auto* note = window.findChild<QLabel*>(QStringLiteral("nothingOpen"));
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->isVisible());
    auto enabled = [&](const char* name) {
        return window.findChild<QAction*>(QLatin1String(name))->isEnabled();
    };
    EXPECT_TRUE(enabled("actionOpen"));
    EXPECT_TRUE(enabled("actionClose"));
    for (const char* name : {"actionSave", "actionSaveAs", "actionInsertMemo", "actionSelectAll",
                             "actionPaste", "actionDelete", "actionUndo"})
        EXPECT_FALSE(enabled(name)) << name;

    ASSERT_TRUE(window.openTemplate(kPageObjects, QStringLiteral("PageObjects.fr3"), false));
    EXPECT_FALSE(note->isVisible());
    EXPECT_TRUE(enabled("actionInsertMemo"));
    setPrompt(std::move(previous));
}

// On a 1024 × 768 screen the window fits and the sheet keeps about two fifths of the width, in
// either language; the inspector's fields keep a usable width after the window was made small and
// large again.
TEST(DesignerWindowState, SmallScreenKeepsTheSheetWideAndTheInspectorUsable) {
    auto previous = setPrompt(std::make_unique<RecordingPrompt>());
    const int language = languageIndex();
    for (int lang : {1, 2}) { // Russian, English
        SCOPED_TRACE(lang);
        setLanguageIndex(lang);
        DesignerWindow window;
        ASSERT_TRUE(window.openTemplate(kPageObjects, QStringLiteral("PageObjects.fr3"), false));
        window.resize(1024, 768);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        auto* tabs = window.findChild<QTabWidget*>();
        ASSERT_NE(tabs, nullptr);
        EXPECT_LE(window.width(), 1024); // nothing holds the window wider than the screen
        EXPECT_GE(tabs->width(), 1024 * 38 / 100);

        auto* doc = window.findChild<DesignDocument*>(QStringLiteral("document"));
        doc->setSelection({doc->report().findObject(QStringLiteral("OffGrid"))});
        window.resize(420, 500);
        QTest::qWait(50);
        window.resize(1400, 900);
        QTest::qWait(50);
        auto* name = window.findChild<QWidget*>(QStringLiteral("inspector"))
                         ->findChild<QLineEdit*>(Pick(QStringLiteral("Имя\r\nName")));
        ASSERT_NE(name, nullptr);
        EXPECT_GE(name->width(), 90);
    }
    setLanguageIndex(language);
    setPrompt(std::move(previous));
}

// A dialog page of a third-party template has a tab of its own that shows its controls, read-only,
// and is saved back unchanged.
TEST(DesignerWindowState, DialogPageHasAReadOnlyTab) {
    const QByteArray withDialog = R"(<?xml version="1.0" encoding="utf-8"?>
<TfrxReport Version="4.0">
  <TfrxReportPage Name="Page1" PaperWidth="210" PaperHeight="297" LeftMargin="10" RightMargin="10" TopMargin="10" BottomMargin="10">
    <TfrxReportTitle Name="Title1" Left="0" Top="0" Width="718" Height="100"/>
  </TfrxReportPage>
  <TfrxDialogPage Name="DialogPage1" Left="0" Top="0" Width="300" Height="160" Caption="Choose">
    <TfrxButtonControl Name="Button1" Left="20" Top="100" Width="90" Height="25" Caption="Print it"/>
  </TfrxDialogPage>
</TfrxReport>
)";
    OpenDesigner d;
    ASSERT_TRUE(d.window->openTemplate(withDialog, QStringLiteral("Dialog.fr3"), false));
    auto* tabs = d.window->findChild<QTabWidget*>();
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(1), QStringLiteral("DialogPage1 (dialog)"));
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(1).center());
    ASSERT_EQ(tabs->currentIndex(), 1);
    auto* view = tabs->currentWidget()->findChild<DialogPageView*>();
    ASSERT_NE(view, nullptr);
    EXPECT_GE(view->sizeHint().width(), 300);
    EXPECT_GE(view->sizeHint().height(), 160);
    // The caption of the button is written inside its box (dark pixels there).
    const QImage shot = view->grab().toImage();
    int ink = 0;
    for (int y = 18 + 24 + 100; y < 18 + 24 + 125; ++y)
        for (int x = 18 + 20; x < 18 + 110; ++x)
            ink += qGray(shot.pixel(x, y)) < 100;
    EXPECT_GT(ink, 10);
    QTest::mouseClick(tabs->currentWidget(), Qt::LeftButton, {}, QPoint(60, 140));
    EXPECT_TRUE(d.doc().selection().isEmpty());
    EXPECT_FALSE(d.doc().isModified());
    EXPECT_TRUE(QString::fromUtf8(d.doc().bytes()).contains(QLatin1String("Caption=\"Print it\"")));
}
