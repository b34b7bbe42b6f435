// The preview's line says what really happened when the records asked for make more pages than
// the engine prepares: the page limit is named, with the records and the pages really shown.

#include "DesignerTestSupport.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

using namespace tarvex;
using namespace designer_test;

namespace {

// One page per record; the second case counts the pages first (two passes).
QByteArray pagePerRecord(bool totalPages) {
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"utf-8\"?><TfrxReport Version=\"4.0\">"
               "<TfrxReportPage Name=\"Page1\">"
               "<TfrxMasterData Name=\"Data1\" Top=\"20\" Width=\"700\" Height=\"20\" DataSetName=\"Rows\" "
               "StartNewPage=\"True\"><TfrxMemoView Name=\"M1\" Width=\"300\" Height=\"18\" Text=\"%1\"/>"
               "</TfrxMasterData></TfrxReportPage></TfrxReport>")
        .arg(totalPages ? QStringLiteral("[Page#] / [TotalPages#]") : QStringLiteral("row"))
        .toUtf8();
}

TEST(DesignerPreview, LineNamesThePageLimitWhenTheRecordsMakeTooManyPages) {
    for (const bool totalPages : {false, true}) {
        SCOPED_TRACE(totalPages);
        OpenDesigner d;
        ASSERT_TRUE(d.window->openTemplate(pagePerRecord(totalPages), QStringLiteral("Rows"), false));
        auto* records = d.window->findChild<QSpinBox*>(QStringLiteral("previewRecords"));
        auto* line = d.window->findChild<QLabel*>(QStringLiteral("previewStatus"));
        auto* refresh = d.window->findChild<QPushButton*>(QStringLiteral("previewRefresh"));
        ASSERT_TRUE(records && line && refresh);

        // Typed as a user types it: every digit is kept.
        records->setFocus();
        records->selectAll();
        QTest::keyClicks(records, QStringLiteral("6000"));
        EXPECT_EQ(records->value(), 6000);
        QTest::mouseClick(refresh, Qt::LeftButton);
        const QString text = line->text();
        EXPECT_TRUE(text.contains(QStringLiteral("limit of 5000 pages"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("6000 records"))) << text.toStdString();
        // The pages shown are counted as they are: those prepared before the limit stopped it; a
        // template that counts its pages first is stopped in the counting pass with one page kept.
        const QString shown =
            text.section(QStringLiteral("pages shown: "), 1).section(QLatin1Char(' '), 0, 0);
        EXPECT_EQ(shown, totalPages ? QStringLiteral("1") : QStringLiteral("5000")) << text.toStdString();

        // Within the limit the line gives the pages only.
        records->selectAll();
        QTest::keyClicks(records, QStringLiteral("12"));
        QTest::mouseClick(refresh, Qt::LeftButton);
        EXPECT_EQ(line->text(), QStringLiteral("Pages: 12"));
    }
}

} // namespace
