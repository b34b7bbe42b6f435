// What the design sheet shows of a table object, how straight lines keep their zero side when
// resized, and the status bar's bounds of a group selection.

#include "DesignerTestSupport.h"

#include "BandStrip.h"
#include "DesignCanvas.h"
#include "DesignerSettings.h"
#include "EditOperations.h"
#include "LineView.h"
#include "Report.h"
#include "TableView.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

using namespace tarvex;
using namespace tarvex::designer;
using namespace designer_test;
using engine::Object;

namespace {

// A table as the files keep it: no size of its own, three columns, two rows; one cell without
// text, one filled.
const QByteArray kTable = R"(<?xml version="1.0" encoding="utf-8"?>
<TfrxReport Version="4.0">
  <TfrxReportPage Name="Page1" PaperWidth="210" PaperHeight="297" LeftMargin="10" RightMargin="10" TopMargin="10" BottomMargin="10">
    <TfrxMasterData Name="Data1" Left="0" Top="0" Width="718" Height="120" RowCount="1">
      <TfrxTableObject Name="Grid" Left="40" Top="10">
        <TfrxTableColumn Name="C1" Width="100"/>
        <TfrxTableColumn Name="C2" Width="60"/>
        <TfrxTableColumn Name="C3" Width="120"/>
        <TfrxTableRow Name="R1" Height="30">
          <TfrxTableCell Name="A1" Frame.Typ="15" Font.Height="-16" Font.Name="Arial" ParentFont="False" Text="WWW"/>
          <TfrxTableCell Name="B1" Frame.Typ="15" Font.Height="-16" Font.Name="Arial" ParentFont="False" Text="MM"/>
          <TfrxTableCell Name="C1c" Frame.Typ="15" Font.Height="-16" Font.Name="Arial" ParentFont="False" HAlign="haRight" Text="WW"/>
        </TfrxTableRow>
        <TfrxTableRow Name="R2" Height="40">
          <TfrxTableCell Name="A2" Frame.Typ="15" Font.Height="-16" Font.Name="Arial" ParentFont="False" VAlign="vaCenter" Text="HH"/>
          <TfrxTableCell Name="B2" Frame.Typ="15" Color="65280" Text=""/>
          <TfrxTableCell Name="C2c" Frame.Typ="15" Font.Height="-16" Font.Name="Arial" ParentFont="False" Text="[Total]"/>
        </TfrxTableRow>
      </TfrxTableObject>
    </TfrxMasterData>
  </TfrxReportPage>
</TfrxReport>
)";

// Straight and diagonal lines beside a memo and a shape, on two bands.
const QByteArray kLines = R"(<?xml version="1.0" encoding="utf-8"?>
<TfrxReport Version="4.0">
  <TfrxReportPage Name="Page1" PaperWidth="210" PaperHeight="297" LeftMargin="10" RightMargin="10" TopMargin="10" BottomMargin="10">
    <TfrxReportTitle Name="Title1" Left="0" Top="0" Width="718" Height="100">
      <TfrxMemoView Name="M" Left="20" Top="10" Width="100" Height="30" Text="m"/>
      <TfrxShapeView Name="S" Left="140" Top="50" Width="60" Height="40"/>
    </TfrxReportTitle>
    <TfrxMasterData Name="Data1" Left="0" Top="140" Width="718" Height="100" RowCount="1">
      <TfrxLineView Name="H" Left="60" Top="20" Width="80" Height="0" Frame.Typ="4"/>
      <TfrxLineView Name="V" Left="200" Top="10" Width="0" Height="60" Frame.Typ="1"/>
      <TfrxLineView Name="D" Left="260" Top="10" Width="40" Height="30" Diagonal="True"/>
    </TfrxMasterData>
  </TfrxReportPage>
</TfrxReport>
)";

bool isInk(QRgb c) {
    return qGray(c) < 160; // a one-unit frame line between two pixel rows is mid-grey
}

// Dark pixels inside `r` (widget pixels).
int inkIn(const QImage& img, const QRect& r) {
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += isInk(img.pixel(x, y));
    return n;
}

QString cmText(double units) {
    return QLocale().toString(units / engine::kUnitsPerMm / 10, 'f', 2);
}

} // namespace

// The sheet draws a table's grid at the stored column widths and row heights, with each cell's
// frame, fill and text in its own rectangle.
TEST(DesignerSheet, TableObjectShowsItsCellsAtTheirPlaces) {
    OpenDesigner d;
    ASSERT_TRUE(d.window->openTemplate(kTable, QStringLiteral("Table.fr3"), false));
    setAction(d, "actionGrid", false);
    DesignCanvas* canvas = canvasOf(d);
    ASSERT_NE(canvas, nullptr);
    ASSERT_EQ(canvas->zoom(), 1.0);
    auto* table = d.doc().report().findObject<engine::TableView>(QStringLiteral("Grid"));
    ASSERT_NE(table, nullptr);
    const QImage img = canvas->grab().toImage();

    const QPointF origin = canvas->sheetRect(table).topLeft();
    const double xs[] = {0, 100, 160, 280};
    const double ys[] = {0, 30, 70};
    auto cellPixels = [&](int row, int col) {
        return QRectF(canvas->toPixels(origin + QPointF(xs[col], ys[row])),
                      canvas->toPixels(origin + QPointF(xs[col + 1], ys[row + 1])))
            .toRect();
    };
    // Every cell with a text has ink well inside its frame.
    const char* names[2][3] = {{"A1", "B1", "C1c"}, {"A2", "B2", "C2c"}};
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 3; ++col) {
            SCOPED_TRACE(names[row][col]);
            if (row != 1 || col != 1) {
                EXPECT_GT(inkIn(img, cellPixels(row, col).adjusted(3, 3, -3, -3)), 20);
            }
        }
    // The right-aligned text sits in the right half of its cell.
    const QRect c1 = cellPixels(0, 2).adjusted(3, 3, -3, -3);
    EXPECT_EQ(inkIn(img, QRect(c1.left(), c1.top(), c1.width() / 2, c1.height())), 0);
    // The empty cell is its fill colour all over, inside its frame.
    const auto* filled = d.doc().report().findObject<engine::MemoView>(QStringLiteral("B2"));
    ASSERT_NE(filled, nullptr);
    const QColor fill = engine::toQColor(filled->fillColor);
    ASSERT_EQ(fill, QColor(0, 255, 0));
    const QRect empty = cellPixels(1, 1).adjusted(2, 2, -2, -2);
    int other = 0;
    for (int y = empty.top(); y <= empty.bottom(); ++y)
        for (int x = empty.left(); x <= empty.right(); ++x)
            other += QColor(img.pixel(x, y)) != fill;
    EXPECT_EQ(other, 0);
    // Frame lines run down every column boundary over the table's height, and across every row
    // boundary; between them, half-way into a column, there is no line.
    const QPoint top = canvas->toPixels(origin).toPoint();
    const int height = int(ys[2]), width = int(xs[3]);
    auto darkRun = [&](QPoint from, QPoint step, int length) {
        int best = 0;
        for (int shift = -1; shift <= 1; ++shift) {
            int n = 0;
            for (int i = 2; i < length - 2; ++i) {
                const QPoint at = from + step * i + QPoint(step.y(), step.x()) * shift;
                n += isInk(img.pixel(at));
            }
            best = std::max(best, n);
        }
        return best;
    };
    for (double x : xs) {
        SCOPED_TRACE(x);
        EXPECT_GE(darkRun(top + QPoint(int(x), 0), QPoint(0, 1), height), height - 5);
    }
    for (double y : ys)
        EXPECT_GE(darkRun(top + QPoint(0, int(y)), QPoint(1, 0), width), width - 5);
    EXPECT_LT(darkRun(top + QPoint(50, 0), QPoint(0, 1), height), height / 2);

    // The table is as large as its grid: a click inside the grid selects it, and dragging its
    // bottom-right corner moves it instead of giving it a size of its own.
    EXPECT_EQ(canvas->sheetRect(table).size(), QSizeF(280, 70));
    d.doc().setSelection({});
    const QPoint inside = canvas->toPixels(origin + QPointF(200, 50)).toPoint();
    QTest::mouseClick(canvas, Qt::LeftButton, {}, inside);
    ASSERT_EQ(d.doc().selection().size(), 1);
    EXPECT_EQ(d.doc().selection().front(), table);
    const QByteArray before = d.doc().report().saveToData();
    const QPoint corner = canvas->toPixels(canvas->sheetRect(table).bottomRight()).toPoint() - QPoint(1, 1);
    QTest::mousePress(canvas, Qt::LeftButton, {}, corner);
    const QPoint to = corner + QPoint(40, 0);
    QMouseEvent move(QEvent::MouseMove, to, canvas->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(canvas, &move);
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, to);
    EXPECT_EQ(table->width, 0.0);
    EXPECT_EQ(table->height, 0.0);
    EXPECT_GT(table->left, 40.0);
    d.action("actionUndo")->trigger();
    EXPECT_EQ(d.doc().report().saveToData(), before);
}

// A horizontal line keeps height 0 and a vertical one width 0 under Shift+arrows, handles and
// same-size; a diagonal line and other objects change both sizes; several objects change as one
// undo step.
TEST(DesignerSheet, StraightLinesStayStraightWhenResized) {
    OpenDesigner d;
    ASSERT_TRUE(d.window->openTemplate(kLines, QStringLiteral("Lines.fr3"), false));
    setAction(d, "actionSnap", true);
    DesignDocument& doc = d.doc();
    DesignCanvas* canvas = canvasOf(d);
    ASSERT_NE(canvas, nullptr);
    const QByteArray original = doc.bytes();
    const double g = DesignerSettings::kGridStep;
    auto obj = [&doc](const char* n) { return doc.report().findObject(QLatin1String(n)); };
    auto size = [&obj](const char* n) { return QSizeF(obj(n)->width, obj(n)->height); };

    // Shift+Down on the horizontal line alone changes nothing and records nothing.
    doc.setSelection({obj("H")});
    QTest::keyClick(canvas, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(size("H"), QSizeF(80, 0));
    EXPECT_EQ(doc.undoStack().count(), 0);
    EXPECT_EQ(doc.bytes(), original);

    // All of them together, down and right: one step that undoes to the same bytes.
    doc.setSelection({obj("H"), obj("V"), obj("D"), obj("M")});
    QTest::keyClick(canvas, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(canvas, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(size("H"), QSizeF(80 + g, 0));
    EXPECT_EQ(size("V"), QSizeF(0, 60 + g));
    EXPECT_EQ(size("D"), QSizeF(40 + g, 30 + g));
    EXPECT_EQ(size("M"), QSizeF(100 + g, 30 + g));
    EXPECT_EQ(doc.undoStack().count(), 1);
    d.action("actionUndo")->trigger();
    EXPECT_EQ(doc.bytes(), original);

    // Shrinking a straight line leaves it a unit long, still straight.
    doc.setSelection({obj("V")});
    for (int i = 0; i < 20; ++i)
        QTest::keyClick(canvas, Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(size("V"), QSizeF(0, 1));
    d.action("actionUndo")->trigger();
    EXPECT_EQ(doc.bytes(), original);

    // The bottom-right handle dragged down and right: the horizontal line only grows in length,
    // the vertical one only in height, and the top stays.
    setAction(d, "actionSnap", false);
    struct Case {
        const char* name;
        QSizeF expected;
        double top;
    };
    const Case cases[] = {{"H", QSizeF(110, 0), 20}, {"V", QSizeF(0, 85), 10}, {"D", QSizeF(70, 55), 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc.setSelection({obj(c.name)});
        const QPoint from = canvas->toPixels(canvas->sheetRect(obj(c.name)).bottomRight()).toPoint();
        const QPoint to = from + QPoint(30, 25);
        QTest::mousePress(canvas, Qt::LeftButton, {}, from);
        QMouseEvent move(QEvent::MouseMove, to, canvas->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(canvas, &move);
        QTest::mouseRelease(canvas, Qt::LeftButton, {}, to);
        EXPECT_EQ(size(c.name), c.expected);
        EXPECT_EQ(obj(c.name)->top, c.top);
        d.action("actionUndo")->trigger();
        EXPECT_EQ(doc.bytes(), original);
    }

    // Same width and same height as a memo: each line takes the size along itself only.
    doc.setSelection({obj("M"), obj("H"), obj("V")});
    EditOperations::align(doc, EditOperations::Align::SameWidth);
    EditOperations::align(doc, EditOperations::Align::SameHeight);
    EXPECT_EQ(size("H"), QSizeF(100, 0));
    EXPECT_EQ(size("V"), QSizeF(0, 30));
}

// With several objects selected the status bar gives their count and common box, in the first
// object's band's coordinates as a single object's bounds are given.
TEST(DesignerSheet, StatusBarShowsTheBoxOfAGroup) {
    OpenDesigner d;
    ASSERT_TRUE(d.window->openTemplate(kLines, QStringLiteral("Lines.fr3"), false));
    DesignDocument& doc = d.doc();
    DesignCanvas* canvas = canvasOf(d);
    ASSERT_NE(canvas, nullptr);
    auto* label = d.window->findChild<QLabel*>(QStringLiteral("selectionBounds"));
    ASSERT_NE(label, nullptr);
    auto obj = [&doc](const char* n) { return doc.report().findObject(QLatin1String(n)); };

    doc.setSelection({obj("M"), obj("S")});
    EXPECT_EQ(label->text(), QStringLiteral("2 objects: %1; %2  %3 \u00d7 %4 cm")
                                 .arg(cmText(20), cmText(10), cmText(180), cmText(80)));

    // Across bands: the line's band lies lower on the sheet by the distance of the two bands.
    doc.setSelection({obj("S"), obj("M"), obj("H")});
    const double below = canvas->sheetRect(obj("H")).top() - obj("H")->top -
                         (canvas->sheetRect(obj("M")).top() - obj("M")->top);
    ASSERT_GT(below, 100);
    EXPECT_EQ(label->text(), QStringLiteral("3 objects: %1; %2  %3 \u00d7 %4 cm")
                                 .arg(cmText(20), cmText(10), cmText(180), cmText(below + 20 - 10)));

    // One object: its own bounds, as before.
    doc.setSelection({obj("S")});
    EXPECT_EQ(
        label->text(),
        QStringLiteral("S: %1; %2  %3 \u00d7 %4 cm").arg(cmText(140), cmText(50), cmText(60), cmText(40)));
}

// A text taller than its band is drawn cut at the band's bottom; below that, a click reaches what
// is drawn there (the next band's caption, a text of the next band), never the hidden part.
TEST(DesignerSheet, ClicksReachWhatIsDrawnNotTheHiddenPartOfATallText) {
    const QByteArray tall = R"(<?xml version="1.0" encoding="utf-8"?>
<TfrxReport Version="4.0">
  <TfrxReportPage Name="Page1" PaperWidth="210" PaperHeight="297" LeftMargin="10" RightMargin="10" TopMargin="10" BottomMargin="10">
    <TfrxReportTitle Name="Title1" Left="0" Top="0" Width="718" Height="40">
      <TfrxMemoView Name="Tall" Left="20" Top="10" Width="300" Height="200" Text="tall"/>
    </TfrxReportTitle>
    <TfrxMasterData Name="Data1" Left="0" Top="80" Width="718" Height="100" RowCount="1">
      <TfrxMemoView Name="Below" Left="400" Top="20" Width="100" Height="30" Text="below"/>
    </TfrxMasterData>
  </TfrxReportPage>
</TfrxReport>
)";
    OpenDesigner d;
    ASSERT_TRUE(d.window->openTemplate(tall, QStringLiteral("Tall.fr3"), false));
    DesignDocument& doc = d.doc();
    DesignCanvas* canvas = canvasOf(d);
    ASSERT_NE(canvas, nullptr);
    auto obj = [&doc](const char* n) { return doc.report().findObject(QLatin1String(n)); };
    QRectF caption, body;
    for (const BandStrip& s : canvas->strips())
        if (s.band == obj("Data1")) {
            caption = s.caption;
            body = s.body;
        }
    ASSERT_FALSE(caption.isNull());
    const QRectF tallRect = canvas->sheetRect(obj("Tall"));
    ASSERT_TRUE(tallRect.contains(QPointF(tallRect.center().x(), caption.center().y())));
    struct Case {
        QPointF at;          // sheet units
        const char* reached; // empty: nothing (a band's free body)
    };
    const Case cases[] = {{{tallRect.center().x(), tallRect.top() + 10}, "Tall"},
                          {{tallRect.center().x(), caption.center().y()}, "Data1"},
                          {{tallRect.center().x(), body.top() + 10}, ""}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.reached);
        doc.setSelection({});
        QTest::mouseClick(canvas, Qt::LeftButton, {}, pixelAt(*canvas, k.at));
        QStringList names;
        for (const Object* o : doc.selection())
            names << o->name;
        EXPECT_EQ(names.join(QLatin1Char(',')), QLatin1String(k.reached));
    }
}
