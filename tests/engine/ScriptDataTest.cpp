// What scripts reach of the running report beyond object properties: declared report variables, the
// report's data sets walked as objects, aggregates, anchors, pages built by their OnManualBuild handler,
// and objects a script places on a band.

#include "EngineTestSupport.h"

#include "TableDataSet.h"

#include <gtest/gtest.h>

using namespace tarvex::engine;
using enginetest::memo;
using enginetest::templateXml;

namespace {

// The report's binary property stream as older templates write it: Variables, a list of one-text lists.
QString variablesPropData(const QStringList& items) {
    QByteArray b;
    const QByteArray name("Variables");
    b.append(char(name.size())).append(name).append(char(1));
    for (const QString& item : items) {
        const QByteArray text = item.toUtf8();
        b.append(char(1)).append(char(6)).append(char(text.size())).append(text).append(char(0));
    }
    b.append(char(0)).append(char(0));
    return QString::fromLatin1(b.toHex().toUpper());
}

QString allWarnings(const Report& r) {
    return r.warnings().join(QLatin1Char('\n'));
}

QStringList allTexts(const PreparedReport& p) {
    QStringList out;
    for (int i = 0; i < p.pageCount(); ++i)
        out << enginetest::texts(p, i);
    return out;
}

} // namespace

TEST(ScriptData, VariablesDeclaredInTheBinaryListAreKnownAndEmpty) {
    const QString hex =
        variablesPropData({QStringLiteral(" Name=\" Main\""), QStringLiteral(" Name=\"NameMO\""),
                           QStringLiteral(" Name=\"KD\" Value=\"40 + 2\"")});
    QByteArray xml =
        templateXml(QStringLiteral("<TfrxReportTitle Name=\"T\" Top=\"0\" Height=\"20\" Width=\"700\" "
                                   "OnBeforePrint=\"TOnBeforePrint\">%1%2</TfrxReportTitle>")
                        .arg(memo(QStringLiteral("A"), 0, 300, QStringLiteral("mo=[NameMO]|kd=[KD]")),
                             memo(QStringLiteral("B"), 300, 300, QString())));
    xml.replace("<TfrxReport ", QStringLiteral("<TfrxReport PropData=\"%1\" ").arg(hex).toUtf8());
    Report r;
    enginetest::load(r, xml);
    ASSERT_TRUE(r.variables().contains(QStringLiteral("NameMO")));
    EXPECT_EQ(r.variables().namesInCategory(QStringLiteral("Main")),
              (QStringList{QStringLiteral("NameMO"), QStringLiteral("KD")}));
    r.scriptText =
        QStringLiteral("procedure TOnBeforePrint(Sender: TfrxComponent);\nbegin\n"
                       "  B.Text := '<' + NameMO + '>' + IntToStr(Length(NameMO));\nend;\nbegin\nend.");
    const PreparedReport p = enginetest::prepare(r);
    EXPECT_TRUE(r.warnings().isEmpty()) << allWarnings(r).toStdString();
    const QStringList texts = enginetest::texts(p, 0);
    EXPECT_TRUE(texts.contains(QStringLiteral("mo=|kd=42"))) << texts.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("<>0"))) << texts.join(QLatin1Char('|')).toStdString();
}

// A handler walks another data set from first to last and sums a field; the band bound to that data set
// still prints every record, because the script's walk is undone when the handler ends.
TEST(ScriptData, DataSetsAreWalkedAsObjectsWithoutLosingRecords) {
    TableDataSet items(QStringLiteral("Items"));
    items.parseCsv(QStringLiteral("Name,Qty\n\"bolt\",2\n\"nut\",5\n\"washer\",7\n"));
    Report r;
    enginetest::load(
        r, templateXml(QStringLiteral(
                           "<TfrxMasterData Name=\"Rows\" Top=\"0\" Height=\"20\" Width=\"700\" "
                           "DataSetName=\"Items\" OnBeforePrint=\"RowsOnBeforePrint\">%1%2</TfrxMasterData>")
                           .arg(memo(QStringLiteral("N"), 0, 200, QStringLiteral("[Items.\"Name\"]")),
                                memo(QStringLiteral("S"), 200, 400, QString()))));
    r.addDataSet(&items);
    r.scriptText = QStringLiteral(
        "procedure RowsOnBeforePrint(Sender: TfrxComponent);\nvar Total: Real; N: Integer; Here: String;\n"
        "begin\n  Here := Items.FieldByName('Name').AsString;\n"
        "  Items.Open;\n  Total := 0; N := 0;\n  Items.First;\n"
        "  while not Items.Eof do\n  begin\n    Total := Total + Items.FieldByName('Qty').AsFloat;\n"
        "    N := N + 1;\n    Items.Next;\n  end;\n"
        "  S.Text := Here + ' sum ' + FloatToStr(Total) + ' of ' + IntToStr(N) + '/' +\n"
        "            IntToStr(Items.RecordCount) + ' ' + BoolToStr(Items.Active, True);\nend;\n"
        "begin\nend.");
    const PreparedReport p = enginetest::prepare(r);
    const QStringList texts = enginetest::texts(p, 0);
    for (const char* t : {"bolt", "nut", "washer", "bolt sum 14 of 3/3 True", "nut sum 14 of 3/3 True",
                          "washer sum 14 of 3/3 True"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(t)))
            << t << ": " << texts.join(QLatin1Char('|')).toStdString();
    // Opening is the program's business: said once, not an error.
    EXPECT_TRUE(allWarnings(r).contains(QLatin1String("data set Items: Open is left to the program")))
        << allWarnings(r).toStdString();
    EXPECT_FALSE(allWarnings(r).contains(QLatin1String("line "))) << allWarnings(r).toStdString();
}

// SUM and COUNT written in a footer's handler give the running totals of the data band, as in a memo;
// Engine.AddAnchor on a later page is known to GetAnchorPage on the first through the second pass.
TEST(ScriptData, AggregatesAndAnchorsInHandlers) {
    TableDataSet items(QStringLiteral("Items"));
    QString csv = QStringLiteral("Qty\n");
    for (int i = 1; i <= 60; ++i)
        csv += QString::number(i) + QLatin1Char('\n');
    items.parseCsv(csv);
    Report r;
    enginetest::load(
        r, templateXml(
               QStringLiteral(
                   "<TfrxReportTitle Name=\"T\" Top=\"0\" Height=\"20\" Width=\"700\">%1</TfrxReportTitle>"
                   "<TfrxMasterData Name=\"MasterData1\" Top=\"30\" Height=\"20\" Width=\"700\" "
                   "DataSetName=\"Items\">%2</TfrxMasterData>"
                   "<TfrxFooter Name=\"Footer1\" Top=\"60\" Height=\"20\" Width=\"700\" "
                   "OnBeforePrint=\"Footer1OnBeforePrint\">%3</TfrxFooter>")
                   .arg(memo(QStringLiteral("A"), 0, 300,
                             QStringLiteral("totals on page [Engine.GetAnchorPage('totals')]")),
                        memo(QStringLiteral("Q"), 0, 100, QStringLiteral("[Items.\"Qty\"]")),
                        memo(QStringLiteral("F"), 0, 400, QString()))));
    r.addDataSet(&items);
    r.scriptText =
        QStringLiteral("procedure Footer1OnBeforePrint(Sender: TfrxComponent);\nbegin\n"
                       "  Engine.AddAnchor('totals');\n"
                       "  F.Text := 'sum ' + FloatToStr(SUM(<Items.\"Qty\">, MasterData1)) + ' count ' + "
                       "IntToStr(COUNT(MasterData1));\nend;\nbegin\nend.");
    const PreparedReport p = enginetest::prepare(r);
    ASSERT_EQ(p.pageCount(), 2);
    EXPECT_TRUE(r.warnings().isEmpty()) << allWarnings(r).toStdString();
    const QStringList all = allTexts(p);
    EXPECT_TRUE(all.contains(QStringLiteral("sum 1830 count 60")))
        << all.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(enginetest::texts(p, 0).contains(QStringLiteral("totals on page 2")))
        << enginetest::texts(p, 0).join(QLatin1Char('|')).toStdString();
}

// A page with an OnManualBuild handler is built by it: bands shown in a loop, a new page asked for, and
// pages follow when the bands no longer fit.
TEST(ScriptData, PagesBuiltByTheirOnManualBuildHandler) {
    Report r;
    enginetest::load(
        r, templateXml(QStringLiteral(
                           "<TfrxMasterData Name=\"Rows\" Top=\"0\" Height=\"20\" Width=\"700\" "
                           "RowCount=\"5\">%1</TfrxMasterData>"
                           "<TfrxChild Name=\"Line\" Top=\"40\" Height=\"100\" Width=\"700\">%2</TfrxChild>")
                           .arg(memo(QStringLiteral("R"), 0, 100, QStringLiteral("row [Line#]")),
                                memo(QStringLiteral("L"), 0, 200, QString())),
                       QString(), QStringLiteral("OnManualBuild=\"Page1OnManualBuild\"")));
    r.scriptText =
        QStringLiteral("procedure Page1OnManualBuild(Sender: TfrxComponent);\nvar I: Integer;\nbegin\n"
                       "  for I := 1 to 3 do\n  begin\n    L.Text := 'first ' + IntToStr(I);\n    "
                       "Engine.ShowBand(Line);\n  end;\n"
                       "  Engine.NewPage;\n"
                       "  for I := 1 to 12 do\n  begin\n    L.Text := 'second ' + IntToStr(I);\n    "
                       "Engine.ShowBand(Line);\n  end;\n"
                       "end;\nbegin\nend.");
    const PreparedReport p = enginetest::prepare(r);
    EXPECT_TRUE(r.warnings().isEmpty()) << allWarnings(r).toStdString();
    ASSERT_EQ(p.pageCount(), 3); // 3 bands, then 12 bands of 100 units: 10 fit on a page
    EXPECT_EQ(enginetest::texts(p, 0),
              (QStringList{QStringLiteral("first 1"), QStringLiteral("first 2"), QStringLiteral("first 3")}));
    EXPECT_TRUE(enginetest::texts(p, 1).contains(QStringLiteral("second 1")));
    EXPECT_TRUE(enginetest::texts(p, 2).contains(QStringLiteral("second 12")));
    // The handler builds the page instead of its data bands.
    EXPECT_FALSE(allTexts(p).contains(QStringLiteral("row 1")));
}

// A script places a shape on its band with position and colour; it prints from then on, and the template
// is as it was once the report is prepared.
TEST(ScriptData, ShapesMadeByTheScriptPrintAndLeaveTheTemplateAsItWas) {
    Report r;
    enginetest::load(r, templateXml(QStringLiteral("<TfrxReportTitle Name=\"Title\" Top=\"0\" Height=\"100\" "
                                                   "Width=\"700\">%1</TfrxReportTitle>")
                                        .arg(memo(QStringLiteral("M"), 0, 100, QStringLiteral("title")))));
    r.scriptText = QStringLiteral("var S: TfrxShapeView;\nbegin\n  S := TfrxShapeView.Create(Title);\n"
                                  "  S.Left := 200; S.Top := 10; S.Width := 50; S.Height := 40;\n"
                                  "  S.Color := clRed;\nend.");
    const size_t before = r.findObject(QStringLiteral("Title"))->children().size();
    const PreparedReport p = enginetest::prepare(r);
    EXPECT_TRUE(r.warnings().isEmpty()) << allWarnings(r).toStdString();
    int red = 0;
    for (const auto& e : p.pages[0].elements) {
        const QRectF* rect = nullptr;
        QColor fill;
        if (const auto* box = std::get_if<RectItem>(&e.item)) {
            rect = &box->rect;
            fill = box->fill;
        } else if (const auto* shape = std::get_if<ShapeItem>(&e.item)) {
            rect = &shape->rect;
            fill = shape->fill;
        }
        if (rect && fill == QColor(Qt::red)) {
            ++red;
            EXPECT_NEAR(rect->width(), 50, 0.5);
            EXPECT_NEAR(rect->height(), 40, 0.5);
        }
    }
    EXPECT_EQ(red, 1);
    EXPECT_EQ(r.findObject(QStringLiteral("Title"))->children().size(), before);
}
