// The inspector's rows of every kind the palette places: barcodes, tables, cross-tabs, charts, rich
// text, check boxes and gradients are edited through the inspector's own widgets, and what was entered is
// saved.

#include "DesignerTestSupport.h"

#include "BarcodeView.h"
#include "ChartView.h"
#include "CheckBoxView.h"
#include "CrossView.h"
#include "EditOperations.h"
#include "GradientView.h"
#include "KindProperties.h"
#include "ObjectFactory.h"
#include "Report.h"
#include "RichView.h"
#include "TableView.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace tarvex;
using namespace tarvex::designer;
using namespace designer_test;
using engine::Object;

namespace {

// One thing a user does to an inspector row.
struct Edit {
    enum class How { Type, Pick, Toggle } how;
    const char* label;
    const char* value; // typed text, or the shown choice; unused for Toggle
};

QWidget* inspector(const OpenDesigner& d) {
    return d.window->findChild<QWidget*>(QStringLiteral("inspector"));
}

// Does `edit` through the row's widget, as the keyboard and mouse do.
void perform(const OpenDesigner& d, const Edit& edit) {
    SCOPED_TRACE(edit.label);
    const QString label = QString::fromUtf8(edit.label);
    const QString value = QString::fromUtf8(edit.value);
    // Only for memoText does the lookup ask for a QPlainTextEdit, so findChild passes over any
    // other widget that carries the same object name.
    QWidget* row = label == QLatin1String("memoText") ? inspector(d)->findChild<QPlainTextEdit*>(label)
                                                      : inspector(d)->findChild<QWidget*>(label);
    // An ASSERT here returns from perform only. The test carries on with its next edit, and the
    // undo-count check after the call reports as well.
    ASSERT_NE(row, nullptr) << "no row " << edit.label;
    switch (edit.how) {
    case Edit::How::Type:
        if (auto* text = qobject_cast<QPlainTextEdit*>(row)) {
            text->setFocus();
            // Selecting everything first makes the keystrokes replace the row's current content
            // instead of adding to it.
            text->selectAll();
            QTest::keyClicks(text, value);
        } else if (auto* line = qobject_cast<QLineEdit*>(row)) {
            line->setFocus();
            line->selectAll();
            QTest::keyClicks(line, value);
            // Return commits a line edit. The plain-text branch above sends none, because Return
            // would put a newline into the text.
            QTest::keyClick(line, Qt::Key_Return);
        } else if (auto* spin = qobject_cast<QAbstractSpinBox*>(row)) {
            spin->setFocus();
            spin->selectAll();
            QTest::keyClicks(spin, value);
            // Return makes the spin box take the typed digits as its value, e.g. "5" for Columns
            // or "2" for Zoom.
            QTest::keyClick(spin, Qt::Key_Return);
        } else {
            FAIL() << "cannot type into " << edit.label;
        }
        break;
    case Edit::How::Pick: {
        auto* combo = qobject_cast<QComboBox*>(row);
        ASSERT_NE(combo, nullptr);
        const int at = combo->findText(value);
        ASSERT_GE(at, 0) << "no choice " << edit.value;
        // From the open list, as a click picks it.
        combo->showPopup();
        QAbstractItemView* list = combo->view();
        const QModelIndex item = list->model()->index(at, combo->modelColumn());
        // The list is scrolled so the item's visual rectangle lies inside the viewport; otherwise
        // the click at its centre could miss.
        list->scrollTo(item);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(item).center());
        // The combo's index must match findText's result, which shows that the popup click really
        // made the choice.
        ASSERT_EQ(combo->currentIndex(), at);
        break;
    }
    case Edit::How::Toggle: {
        auto* box = qobject_cast<QCheckBox*>(row);
        ASSERT_NE(box, nullptr);
        // The click lands six pixels from the left edge at half height, not at the widget's
        // centre, so it falls on the box's indicator side. A Toggle flips the placed default,
        // which is why the Ticked and Row totals checks below expect false.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
        break;
    }
    }
}

template <class T> const T& as(const Object& o) {
    // A reference dynamic_cast throws std::bad_cast when the saved object has another type, so a
    // wrong kind read back fails the case.
    return dynamic_cast<const T&>(o);
}

} // namespace

// Each kind placed from the palette shows its own rows; edits made there reach the object, take one
// undo step each, and are in the saved template.
TEST(DesignerKindRows, EveryPaletteKindIsEditedInTheInspector) {
    using K = ObjectFactory::Kind;
    using H = Edit::How;
    struct Case {
        K kind;
        std::vector<Edit> edits;
        // The check sees the object parsed from the saved bytes, not the live one in the designer.
        std::function<void(const Object&)> check; // on the object as the saved file gives it back
    };
    const std::vector<Case> cases = {
        {K::Barcode,
         {{H::Pick, "Code kind", "EAN-13"},
          {H::Type, "Code text", "400638133393"},
          {H::Toggle, "Check sum", ""},
          {H::Type, "Zoom", "2"}},
         [](const Object& o) {
             const auto& b = as<engine::BarcodeView>(o);
             // The combo shows "EAN-13" but stores a kind code, so the saved type is bcCodeEAN13.
             EXPECT_EQ(b.barType, QStringLiteral("bcCodeEAN13"));
             EXPECT_EQ(b.text, QStringLiteral("400638133393"));
             EXPECT_TRUE(b.calcCheckSum);
             EXPECT_DOUBLE_EQ(b.zoom, 2);
         }},
        {K::Barcode2D,
         {{H::Pick, "Code kind", "Data Matrix"}, {H::Type, "Code text", "[szNameFile]"}},
         [](const Object& o) {
             const auto& b = as<engine::BarcodeView>(o);
             // Placing Barcode2D must give a 2-D code even though it shares the BarcodeView class
             // with Barcode.
             EXPECT_TRUE(b.is2D());
             EXPECT_EQ(b.barType, QStringLiteral("bcCodeDataMatrix"));
             EXPECT_EQ(b.text, QStringLiteral("[szNameFile]"));
         }},
        {K::Table,
         {{H::Type, "Columns", "5"}, {H::Type, "Rows", "2"}},
         [](const Object& o) {
             const auto& t = as<engine::TableView>(o);
             // Typing 5 and 2 must resize both lists and also give every row exactly five cells.
             ASSERT_EQ(t.columnWidths().size(), 5u);
             ASSERT_EQ(t.rowHeights().size(), 2u);
             for (std::size_t r = 0; r < 2; ++r)
                 EXPECT_EQ(t.rowCells(r).size(), 5u) << r;
             // The new columns repeat the last one's width; the table's size follows its grid.
             double width = 0;
             for (double w : t.columnWidths())
                 width += w;
             // The table's width is the sum of its column widths. For example, five columns of 50
             // give 250, compared within 0.01.
             EXPECT_NEAR(t.width, width, 0.01);
             EXPECT_NEAR(t.columnWidths().back(), t.columnWidths().front(), 0.01);
         }},
        {K::CrossTab,
         {{H::Type, "Row fields (; between)", "Peaks.Name; Peaks.Group"},
          {H::Type, "Cell fields (; between)", "Peaks.Area"},
          {H::Toggle, "Row totals", ""}},
         [](const Object& o) {
             const auto& c = as<engine::CrossView>(o);
             // Row fields are split at ';' and trimmed, so "Peaks.Name; Peaks.Group" becomes two
             // names with no leading space.
             EXPECT_EQ(c.rowFields,
                       (QStringList{QStringLiteral("Peaks.Name"), QStringLiteral("Peaks.Group")}));
             EXPECT_EQ(c.cellFields, QStringList{QStringLiteral("Peaks.Area")});
             EXPECT_FALSE(c.showRowTotal);
         }},
        {K::Chart,
         {{H::Type, "Series values (; between)", "2;4;8"}, {H::Type, "Series labels (; between)", "a;b;c"}},
         [](const Object& o) {
             const auto& c = as<engine::ChartView>(o);
             ASSERT_FALSE(c.series.empty());
             // source2 keeps the typed values as one string, while labels() returns the typed
             // labels split into three entries.
             EXPECT_EQ(c.series.front().source2, QStringLiteral("2;4;8"));
             EXPECT_EQ(c.series.front().labels(),
                       (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
         }},
        {K::RichText,
         {{H::Type, "memoText", "Signed by"}, {H::Pick, "Stretch", "To text (grows and shrinks)"}},
         [](const Object& o) {
             const auto& r = as<engine::RichView>(o);
             EXPECT_EQ(r.plainText(), QStringLiteral("Signed by"));
             // The stretch choice "To text (grows and shrinks)" is stored as ActualHeight.
             EXPECT_EQ(r.stretchMode, engine::StretchMode::ActualHeight);
         }},
        {K::CheckBox,
         {{H::Toggle, "Ticked", ""},
          {H::Type, "Ticked when", "<Peaks.\"Area\"> > 0"},
          {H::Pick, "Mark", "Cross"}},
         [](const Object& o) {
             const auto& c = as<engine::CheckBoxView>(o);
             EXPECT_FALSE(c.checked);
             // The condition is saved verbatim, including its quotes and the '>' character, which
             // the file format must escape and restore.
             EXPECT_EQ(c.expression, QStringLiteral("<Peaks.\"Area\"> > 0"));
             EXPECT_EQ(c.mark, engine::CheckBoxView::Mark::Cross);
         }},
        {K::Gradient,
         {{H::Pick, "Style", "Top to bottom"}},
         [](const Object& o) {
             EXPECT_EQ(as<engine::GradientView>(o).style, engine::GradientView::Style::Vertical);
         }},
    };
    for (const Case& c : cases) {
        // Failures name the case by the factory entry's object name.
        SCOPED_TRACE(ObjectFactory::entry(c.kind).objectName);
        // Each case gets a new designer, so undo counts start empty and names from earlier cases
        // cannot clash.
        OpenDesigner d;
        DesignDocument& doc = d.doc();
        engine::Page* page = doc.report().pages().front();
        Object* placed = EditOperations::insertObject(doc, *page, c.kind);
        ASSERT_NE(placed, nullptr);
        // The name is taken before any edit because it is the only key for finding the object
        // again in the reloaded report.
        const QString name = placed->name;
        for (const Edit& e : c.edits) {
            const int steps = doc.undoStack().count();
            perform(d, e);
            // Each edit must add exactly one undo command: none means it was lost, two means it
            // was split.
            EXPECT_EQ(doc.undoStack().count(), steps + 1) << e.label;
        }
        engine::Report saved;
        // The saved template has to parse again before its objects can be checked.
        ASSERT_TRUE(saved.loadFromData(doc.bytes()));
        const Object* back = saved.findObject(name);
        ASSERT_NE(back, nullptr);
        c.check(*back);
    }
}

// The code kinds offered are those of the element's family, and a kind of the other family is
// refused rather than written into a file that would not read it back.
TEST(DesignerKindRows, BarcodeKindsStayInTheirFamily) {
    OpenDesigner d;
    DesignDocument& doc = d.doc();
    engine::Page* page = doc.report().pages().front();
    for (const auto kind : {ObjectFactory::Kind::Barcode, ObjectFactory::Kind::Barcode2D}) {
        const bool twoD = kind == ObjectFactory::Kind::Barcode2D;
        SCOPED_TRACE(twoD);
        ASSERT_NE(EditOperations::insertObject(doc, *page, kind), nullptr);
        auto* combo = inspector(d)->findChild<QComboBox*>(QStringLiteral("Code kind"));
        ASSERT_NE(combo, nullptr);
        // The list must offer exactly the kinds of the element's family. The itemData checks below
        // compare stored codes, not shown texts.
        EXPECT_EQ(combo->count(), barcodeKinds(twoD).size());
        for (int i = 0; i < combo->count(); ++i)
            EXPECT_TRUE(barcodeKinds(twoD).contains(combo->itemData(i).toString()));
        // The kind first shown must not belong to the other family.
        EXPECT_FALSE(barcodeKinds(!twoD).contains(combo->currentData().toString()));
    }
    // A 1-D and a 2-D code selected together: the list is the first one's, and a 1-D kind chosen
    // from it goes to the 1-D code only.
    QList<Object*> both;
    // Both codes placed above are gathered, since 1-D and 2-D codes alike report
    // ObjectKind::Barcode.
    for (engine::Band* b : page->bands())
        for (const auto& o : b->children())
            if (o->kind() == engine::ObjectKind::Barcode)
                both << o.get();
    ASSERT_EQ(both.size(), 2);
    doc.setSelection(both);
    auto* combo = inspector(d)->findChild<QComboBox*>(QStringLiteral("Code kind"));
    ASSERT_NE(combo, nullptr);
    // The kinds are recorded before the combo changes so that each object can be compared with
    // itself afterwards.
    const QString firstKind = static_cast<engine::BarcodeView*>(both.front())->effectiveType();
    const QString secondKind = static_cast<engine::BarcodeView*>(both.back())->effectiveType();
    combo->setFocus();
    // End moves the combo to its last entry, a kind from the first object's list. That change must
    // reach the first code only and leave the second's kind as it was.
    QTest::keyClick(combo, Qt::Key_End);
    EXPECT_EQ(static_cast<engine::BarcodeView*>(both.back())->effectiveType(), secondKind);
    EXPECT_NE(static_cast<engine::BarcodeView*>(both.front())->effectiveType(), firstKind);
}
