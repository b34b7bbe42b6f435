// Resizing several objects by the handles of their common box, and vertical bands (the columns of
// cross tables) on the design sheet.

#include "DesignerTestSupport.h"

#include "DesignCanvas.h"
#include "DesignerSettings.h"
#include "Report.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

using namespace tarvex;
using namespace tarvex::designer;
using namespace designer_test;

namespace {

// Two bands; the objects sit on whole units so that a box dragged to twice its width gives exact
// numbers with snapping off.
const QByteArray kGroup = R"(<?xml version="1.0" encoding="utf-8"?>
<TfrxReport Version="4.0">
  <TfrxReportPage Name="Page1" PaperWidth="210" PaperHeight="297" LeftMargin="10" RightMargin="10" TopMargin="10" BottomMargin="10">
    <TfrxReportTitle Name="Title1" Left="0" Top="0" Width="718" Height="100">
      <TfrxMemoView Name="A" Left="20" Top="10" Width="100" Height="30" Text="a"/>
      <TfrxShapeView Name="B" Left="140" Top="50" Width="60" Height="40"/>
    </TfrxReportTitle>
    <TfrxMasterData Name="Data1" Left="0" Top="140" Width="718" Height="60" RowCount="1">
      <TfrxLineView Name="L" Left="60" Top="20" Width="80" Height="0" Frame.Typ="4"/>
    </TfrxMasterData>
  </TfrxReportPage>
</TfrxReport>
)";

// A cross table: the cells of the horizontal data band repeat for every record of the vertical
// master band whose x-range they lie in; a vertical header holds the row captions' column.
const QByteArray kColumns = R"(<?xml version="1.0" encoding="utf-8"?>
<TfrxReport Version="4.0">
  <TfrxReportPage Name="Page1" PaperWidth="297" PaperHeight="210" Orientation="poLandscape" LeftMargin="10" RightMargin="10" TopMargin="10" BottomMargin="10">
    <TfrxReportTitle Name="Title1" Left="0" Top="0" Width="1046,93" Height="40">
      <TfrxMemoView Name="Heading" Left="0" Top="10" Width="600" Height="20" Text="Staff by month"/>
    </TfrxReportTitle>
    <TfrxMasterData Name="Rows" Left="0" Top="80" Width="1046,93" Height="20" RowCount="3">
      <TfrxMemoView Name="RowName" Left="20" Top="0" Width="80" Height="20" Text="[Line]"/>
      <TfrxMemoView Name="Cell" Left="130" Top="0" Width="120" Height="20" Text="cell"/>
    </TfrxMasterData>
    <TfrxHeader Name="Header1" Left="20" Top="0" Width="80" Height="718,1107" Vertical="True" ReprintOnNewPage="True"/>
    <TfrxMasterData Name="Months" Left="130" Top="0" Width="120" Height="718,1107" Vertical="True" RowCount="4" Columns="2" ColumnWidth="340,157480314961"/>
  </TfrxReportPage>
</TfrxReport>
)";

// A drag whose moves carry the modifiers, as the keyboard state of a user holding Shift does.
void dragHoldingTheButton(DesignCanvas& c, QPoint from, QPoint to, Qt::KeyboardModifiers mods = {}) {
    QTest::mousePress(&c, Qt::LeftButton, mods, from);
    for (const QPoint& at : {from + (to - from) / 2, to}) {
        QMouseEvent move(QEvent::MouseMove, at, c.mapToGlobal(at), Qt::NoButton, Qt::LeftButton, mods);
        QApplication::sendEvent(&c, &move);
    }
    QTest::mouseRelease(&c, Qt::LeftButton, mods, to);
}

QRectF unionOf(const DesignCanvas& c, const QList<engine::Object*>& objects) {
    QRectF box;
    for (const engine::Object* o : objects)
        box = box.isNull() ? c.sheetRect(o) : box.united(c.sheetRect(o));
    return box;
}

// The element of `name` as the writer puts it into the file, attributes and all.
QString elementText(const QByteArray& fr3, const QString& name) {
    const QRegularExpression re(QStringLiteral("<Tfrx\\w+ Name=\"%1\"[^>]*>").arg(name));
    return re.match(QString::fromUtf8(fr3)).captured(0);
}

} // namespace

TEST(DesignerGroupResize, HandlesOfTheBoxScaleEverySelectedObjectAsOneStep) {
    OpenDesigner d;
    ASSERT_TRUE(d.window->openTemplate(kGroup, QStringLiteral("Group.fr3"), false));
    DesignDocument& doc = d.doc();
    const QByteArray original = doc.bytes();
    auto objects = [&doc] {
        QList<engine::Object*> out;
        for (const char* n : {"A", "B", "L"})
            out << doc.report().findObject(QLatin1String(n));
        return out;
    };
    DesignCanvas* canvas = canvasOf(d);
    ASSERT_NE(canvas, nullptr);
    ASSERT_EQ(canvas->zoom(), 1.0);

    struct Expect {
        double left, top, width, height;
    };
    struct Case {
        const char* what;
        int handle; // the box's handle: 3 right side, 7 left side, 4 bottom-right corner
        QPoint delta;
        Qt::KeyboardModifiers mods;
        bool snap;
    };
    const Case cases[] = {
        {"right side to twice the width", 3, QPoint(180, 0), {}, false},
        {"left side outward by half, Shift", 7, QPoint(-90, 0), Qt::ShiftModifier, false},
        {"corner on the grid", 4, QPoint(37, 23), {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setAction(d, "actionSnap", c.snap);
        doc.setSelection(objects());
        const QRectF box = unionOf(*canvas, objects());
        ASSERT_NEAR(box.width(), 180, 1e-9); // from A's left (20) to B's right (200)
        const QPointF handles[] = {box.topLeft(),     {box.center().x(), box.top()},
                                   box.topRight(),    {box.right(), box.center().y()},
                                   box.bottomRight(), {box.center().x(), box.bottom()},
                                   box.bottomLeft(),  {box.left(), box.center().y()}};
        const QPoint from = pixelAt(*canvas, handles[c.handle]);
        dragHoldingTheButton(*canvas, from, from + c.delta, c.mods);

        const auto after = objects();
        ASSERT_EQ(doc.undoStack().count(), 1) << "one undo step for the whole drag";
        EXPECT_EQ(doc.undoStack().undoText(), QStringLiteral("Resize group"));
        if (c.handle == 3) {
            // Offsets from the box's left side and widths double; nothing moves vertically.
            const Expect expected[] = {{20, 10, 200, 30}, {260, 50, 120, 40}, {100, 20, 160, 0}};
            for (int i = 0; i < 3; ++i) {
                EXPECT_DOUBLE_EQ(after[i]->left, expected[i].left) << i;
                EXPECT_DOUBLE_EQ(after[i]->top, expected[i].top) << i;
                EXPECT_DOUBLE_EQ(after[i]->width, expected[i].width) << i;
                EXPECT_DOUBLE_EQ(after[i]->height, expected[i].height) << i;
            }
        } else if (c.handle == 7) {
            // 1.5 times wider to the left, and as much higher: the right side stays, the box keeps its shape.
            const QRectF now = unionOf(*canvas, after);
            EXPECT_NEAR(now.right(), box.right(), 1.0);
            EXPECT_NEAR(now.width(), 270, 1.0);
            EXPECT_NEAR(now.width() / now.height(), box.width() / box.height(), 0.02);
            EXPECT_NEAR(now.top(), box.top(), 1.0);
            EXPECT_DOUBLE_EQ(after[0]->height, 45);
            EXPECT_DOUBLE_EQ(after[1]->height, 60);
            EXPECT_DOUBLE_EQ(after[2]->height, 0) << "a line stays a line";
        } else {
            const double grid = DesignerSettings::kGridStep;
            // Edges the drag moved go on the grid; A's left and top edges, the box's corner
            // opposite the handle, did not move and stay where they were.
            for (const engine::Object* o : after) {
                for (double edge : {o->left, o->left + o->width, o->top}) {
                    if (o != after[0] || edge == o->left + o->width) {
                        EXPECT_NEAR(std::remainder(edge, grid), 0, 1e-6)
                            << o->name.toStdString() << " " << edge;
                    }
                }
            }
            EXPECT_EQ(after[0]->left, 20);
            EXPECT_EQ(after[0]->top, 10);
            EXPECT_GT(after[1]->width, 60); // it grew
        }
        d.action("actionUndo")->trigger();
        EXPECT_EQ(doc.bytes(), original);
        doc.undoStack().clear();
    }

    // Shift+arrows size every selected object by a grid step, with Ctrl by one unit.
    setAction(d, "actionSnap", true);
    doc.setSelection(objects());
    QTest::keyClick(canvas, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(canvas, Qt::Key_Right, Qt::ShiftModifier | Qt::ControlModifier);
    const double widths[] = {100, 60, 80};
    for (int i = 0; i < 3; ++i)
        EXPECT_DOUBLE_EQ(objects()[i]->width, widths[i] + DesignerSettings::kGridStep + 1) << i;
    d.action("actionUndo")->trigger();
    EXPECT_EQ(doc.bytes(), original);
}

TEST(DesignerColumns, VerticalBandsAreColumnsThatSelectMoveSidewaysAndKeepTheirBytes) {
    OpenDesigner d;
    ASSERT_TRUE(d.window->openTemplate(kColumns, QStringLiteral("Cross.fr3"), false));
    setAction(d, "actionSnap", false);
    DesignDocument& doc = d.doc();
    const QByteArray original = doc.bytes();
    DesignCanvas* canvas = canvasOf(d);
    ASSERT_NE(canvas, nullptr);
    auto* months = doc.report().findObject<engine::Band>(QStringLiteral("Months"));
    auto* rows = doc.report().findObject<engine::Band>(QStringLiteral("Rows"));
    ASSERT_TRUE(months && rows);

    // The column runs across the horizontal strips at the band's own left and width.
    BandStrip column, rowStrip;
    for (const BandStrip& s : canvas->strips()) {
        if (s.band == months)
            column = s;
        if (s.band == rows)
            rowStrip = s;
    }
    ASSERT_TRUE(column.vertical);
    EXPECT_DOUBLE_EQ(column.body.left(), rowStrip.body.left() + 130);
    EXPECT_DOUBLE_EQ(column.body.width(), 120);
    EXPECT_LE(column.body.top(), rowStrip.body.top());
    EXPECT_GE(column.body.bottom(), rowStrip.body.bottom());
    // The cell it repeats is inside it and still the cell under the mouse.
    const QRectF cell = canvas->sheetRect(doc.report().findObject(QStringLiteral("Cell")));
    EXPECT_TRUE(column.body.contains(cell));
    EXPECT_EQ(canvas->elementAt(cell.center()), doc.report().findObject(QStringLiteral("Cell")));

    // A click on its tab selects it; dragging the tab moves it sideways only.
    QTest::mouseClick(canvas, Qt::LeftButton, {}, pixelAt(*canvas, column.caption.center()));
    ASSERT_EQ(doc.selection(), QList<engine::Object*>{months});
    dragHoldingTheButton(*canvas, pixelAt(*canvas, column.caption.center()),
                         pixelAt(*canvas, column.caption.center() + QPointF(40, 30)));
    months = doc.report().findObject<engine::Band>(QStringLiteral("Months"));
    EXPECT_DOUBLE_EQ(months->left, 170);
    EXPECT_DOUBLE_EQ(months->top, 0);
    EXPECT_DOUBLE_EQ(months->height, 718.1107);
    // Its right side changes the width.
    for (const BandStrip& s : canvas->strips())
        if (s.band == months)
            column = s;
    const QPoint side = pixelAt(*canvas, QPointF(column.caption.right(), column.caption.center().y()));
    dragHoldingTheButton(*canvas, side, side + QPoint(25, 0));
    months = doc.report().findObject<engine::Band>(QStringLiteral("Months"));
    EXPECT_DOUBLE_EQ(months->width, 145);
    EXPECT_DOUBLE_EQ(months->left, 170);
    EXPECT_EQ(doc.undoStack().count(), 2);

    // The edited file keeps everything else of the column as it was written.
    QString edited = elementText(doc.bytes(), QStringLiteral("Months"));
    QString was = elementText(original, QStringLiteral("Months"));
    EXPECT_EQ(edited.replace(QStringLiteral("Left=\"170\""), QStringLiteral("Left=\"130\""))
                  .replace(QStringLiteral("Width=\"145\""), QStringLiteral("Width=\"120\"")),
              was);
    d.action("actionUndo")->trigger();
    d.action("actionUndo")->trigger();
    EXPECT_EQ(doc.bytes(), original);

    // An edit elsewhere, a band height among them, leaves the columns' bytes alone.
    auto* heading = doc.report().findObject(QStringLiteral("Heading"));
    doc.modify(QStringLiteral("Move"), [heading] { heading->left = 40; });
    const QPoint bottom =
        pixelAt(*canvas, rowStrip.body.bottomLeft() + QPointF(rowStrip.body.width() - 5, 0));
    dragHoldingTheButton(*canvas, bottom, bottom + QPoint(0, 10));
    EXPECT_NE(doc.bytes(), original);
    for (const char* name : {"Months", "Header1"})
        EXPECT_EQ(elementText(doc.bytes(), QLatin1String(name)), elementText(original, QLatin1String(name)))
            << name;
}

TEST(DesignerColumns, RealTemplateWithVerticalBandsShowsThemAndSavesThemUnchanged) {
    QFile f(QStringLiteral(
        TARVEX_SOURCE_DIR
        "/../shared/fr3-samples/bogdanpolak__fastreport-vcl-demo__07-PionowaListaPracownikow.fr3"));
    if (!f.open(QIODevice::ReadOnly))
        GTEST_SKIP() << "no sample templates beside the project";
    const QByteArray original = f.readAll();
    OpenDesigner d;
    ASSERT_TRUE(d.window->openTemplate(original, QStringLiteral("Pionowa.fr3"), false));
    DesignDocument& doc = d.doc();
    const QByteArray loaded = doc.bytes();
    DesignCanvas* canvas = canvasOf(d);
    ASSERT_NE(canvas, nullptr);
    QStringList columns;
    for (const BandStrip& s : canvas->strips())
        if (s.vertical) {
            columns << s.band->name;
            // Its tab selects it.
            QTest::mouseClick(canvas, Qt::LeftButton, {}, pixelAt(*canvas, s.caption.center()));
            EXPECT_EQ(doc.selection(), QList<engine::Object*>{s.band});
        }
    columns.sort();
    EXPECT_EQ(columns, (QStringList{QStringLiteral("Header1"), QStringLiteral("MasterData2")}));
    // Moving the title's memo changes nothing of the vertical bands in the saved file, and the
    // saved file reads back to the same columns.
    auto* memo = doc.report().findObject(QStringLiteral("Memo1"));
    ASSERT_NE(memo, nullptr);
    doc.modify(QStringLiteral("Move"), [memo] { memo->left += 10; });
    engine::Report file;
    ASSERT_TRUE(file.loadFromData(original));
    for (const char* name : {"MasterData2", "Header1"}) {
        const QString text = elementText(doc.bytes(), QLatin1String(name));
        EXPECT_FALSE(text.isEmpty()) << name;
        EXPECT_EQ(text.toStdString(), elementText(loaded, QLatin1String(name)).toStdString()) << name;
        const auto* was = file.findObject<engine::Band>(QLatin1String(name));
        engine::Report reread;
        ASSERT_TRUE(reread.loadFromData(doc.bytes()));
        const auto* now = reread.findObject<engine::Band>(QLatin1String(name));
        ASSERT_TRUE(was && now) << name;
        EXPECT_TRUE(now->vertical);
        EXPECT_EQ(QRectF(now->left, now->top, now->width, now->height),
                  QRectF(was->left, was->top, was->width, was->height))
            << name;
    }
}
