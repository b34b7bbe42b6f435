// Template scripts inside a prepared report: event handlers change objects, memo expressions use the
// script's variables and functions and object properties, and the real templates' scripts compute
// what they print.

#include "EngineTestSupport.h"

#include "MemoView.h"
#include "UserDataSet.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QHash>

using namespace tarvex::engine;
using enginetest::memo;
using enginetest::templateXml;

namespace {

// Returns the first text item on the page, in element order, whose lines joined with '\n' equal
// the text exactly, so a memo that wrapped onto two lines must be given with the newline. Returns
// nullptr when nothing matches, which callers check before reading the item.
const TextItem* textItem(const PreparedPage& page, const QString& text) {
    for (const auto& e : page.elements)
        if (const auto* t = std::get_if<TextItem>(&e.item))
            if (t->lines.join(QLatin1Char('\n')) == text)
                return t;
    return nullptr;
}

// A data set whose fields come from a table of rows.
class RowsDataSet : public UserDataSet {
public:
    // Moves the rows in and passes their count to setRangeEndCount, so the number of records this
    // set offers follows the vector's size; an empty vector gives zero.
    RowsDataSet(const QString& name, std::vector<QHash<QString, Value>> rows)
        : UserDataSet(name), rows_(std::move(rows)) {
        setRangeEndCount(int(rows_.size()));
    }
    // When set, fieldValue returns this value for every field name and every record, ignoring
    // rows_. This lets a test answer fields whose names it does not know in advance.
    std::optional<Value> answerEveryField;
    // Gives one of three answers. The override is returned when it is set. An empty Value() is
    // returned when recNo() is outside 0..size-1, such as before the first record. Otherwise the
    // current row's entry is returned, or std::nullopt when the row has no such field name, so an
    // unknown field differs from an empty one.
    std::optional<Value> fieldValue(const QString& f) const override {
        if (answerEveryField)
            return answerEveryField;
        if (recNo() < 0 || recNo() >= int(rows_.size()))
            return Value();
        auto it = rows_[size_t(recNo())].constFind(f);
        return it == rows_[size_t(recNo())].constEnd() ? std::optional<Value>() : *it;
    }

private:
    // One hash per record, indexed by recNo(). Field names are matched exactly, because constFind
    // is a plain QHash lookup.
    std::vector<QHash<QString, Value>> rows_;
};

} // namespace

// Four rows. RowsOnBeforePrint hides Odd on even lines and adds each line number to Total, giving
// 1+2+3+4 = 10. The summary then prints 10, the row count 4 and Twice(10) = 20. BigOnBeforePrint
// makes the memo's text and font size ten times the line number.
TEST(ScriptReport, HandlersChangeObjectsAsTheyPrint) {
    Report r;
    enginetest::load(
        r, templateXml(
               QStringLiteral("<TfrxMasterData Name=\"Rows\" Top=\"0\" Height=\"20\" Width=\"700\" "
                              "RowCount=\"4\" OnBeforePrint=\"RowsOnBeforePrint\">%1%2%3</TfrxMasterData>"
                              "<TfrxReportSummary Name=\"Sum\" Top=\"100\" Height=\"20\" "
                              "Width=\"700\">%4</TfrxReportSummary>")
                   .arg(memo(QStringLiteral("Num"), 0, 100, QStringLiteral("[Line#]")),
                        memo(QStringLiteral("Odd"), 100, 100, QStringLiteral("odd")),
                        memo(QStringLiteral("Big"), 300, 300, QStringLiteral(""),
                             QStringLiteral("OnBeforePrint=\"BigOnBeforePrint\"")),
                        memo(QStringLiteral("Total"), 0, 300,
                             QStringLiteral("total [Total] of [Rows.RowCount] rows, [Twice(Total)]")))));
    // The main block sets Total to 0 before any band prints. The expected 10 depends on that and
    // on the row handler running once per row.
    r.scriptText = QStringLiteral(
        "var Total: Integer;\n"
        "function Twice(X: Integer): Integer;\nbegin\n  Result := 2 * X;\nend;\n\n"
        "procedure RowsOnBeforePrint(Sender: TfrxComponent);\nbegin\n"
        "  Odd.Visible := <Line> mod 2 = 1;\n  Total := Total + <Line>;\nend;\n\n"
        "procedure BigOnBeforePrint(Sender: TfrxComponent);\nbegin\n"
        "  with TfrxMemoView(Sender) do\n  begin\n    Text := 'size ' + IntToStr(<Line> * 10);\n"
        "    Font.Size := <Line> * 10;\n    Font.Style := [fsBold];\n    Color := clRed;\n  end;\nend;\n\n"
        "begin\n  Total := 0;\nend.");
    const PreparedReport p = enginetest::prepare(r);
    // Any warning here would mean a handler failed or used something the engine refuses, so the
    // report must prepare without one.
    EXPECT_TRUE(r.warnings().isEmpty()) << r.warnings().join(QLatin1Char('\n')).toStdString();
    const QStringList texts = enginetest::texts(p, 0);
    EXPECT_EQ(texts.count(QStringLiteral("odd")), 2);
    EXPECT_TRUE(texts.contains(QStringLiteral("total 10 of 4 rows, 20")));
    // Row 3's Big memo carries "size 30" and was given a 30-point font.
    const TextItem* big = textItem(p.pages[0], QStringLiteral("size 30"));
    ASSERT_NE(big, nullptr);
    // At 96 pixels per inch, 30 pt is 30 * 96 / 72 = 40 px.
    EXPECT_NEAR(big->font.pixelSize, 40.0, 0.5); // 30 pt
    // The style is a bit set, so masking checks that Bold is set whatever other bits the font has.
    EXPECT_EQ(big->font.style & Font::Bold, int(Font::Bold));
}

// One title row of memos reads script names and object properties. A gets Names[2] and the
// constant Limit, giving "two-7". B reads its own Width of 120 and Engine.FinalPass. C calls a
// date built-in. D is expected to print "preview", the value the main block stores under
// 'CopyName0'. N counts the three data rows with an empty second argument.
TEST(ScriptReport, ExpressionsReachScriptNamesAndObjectProperties) {
    Report r;
    enginetest::load(
        r,
        templateXml(
            QStringLiteral(
                "<TfrxReportTitle Name=\"Title\" Top=\"0\" Height=\"20\" "
                "Width=\"700\">%1%2%3%4</TfrxReportTitle>"
                "<TfrxMasterData Name=\"MasterData1\" Top=\"30\" Height=\"20\" Width=\"700\" "
                "RowCount=\"3\">%5</TfrxMasterData>"
                "<TfrxFooter Name=\"Footer1\" Top=\"60\" Height=\"20\" Width=\"700\">%6</TfrxFooter>")
                .arg(memo(QStringLiteral("A"), 0, 100, QStringLiteral("[Names[2]]-[Limit]")),
                     memo(QStringLiteral("B"), 100, 120, QStringLiteral("[B.Width] [Engine.FinalPass]")),
                     memo(QStringLiteral("C"), 220, 100, QStringLiteral("[YearOf(EncodeDate(2020, 5, 1))]")),
                     memo(QStringLiteral("D"), 320, 100, QStringLiteral("[CopyName#]")),
                     memo(QStringLiteral("Shade"), 0, 100, QStringLiteral("[Line# * 5]"),
                          QStringLiteral("Highlight.Condition=\"Value &gt; 10\" Highlight.Color=\"255\"")),
                     memo(QStringLiteral("N"), 0, 200, QStringLiteral("n=[COUNT(MasterData1,)]")))));
    // The main block runs before the memos are evaluated, so Names and the global variable already
    // hold their values when memo A and memo D read them. Names[3] is never assigned.
    r.scriptText = QStringLiteral("const Limit = 7;\nvar Names: array[1..3] of String;\n"
                                  "begin\n  Names[1] := 'one'; Names[2] := 'two';\n  "
                                  "frxGlobalVariables['CopyName0'] := 'preview';\nend.");
    const PreparedReport p = enginetest::prepare(r);
    EXPECT_TRUE(r.warnings().isEmpty()) << r.warnings().join(QLatin1Char('\n')).toStdString();
    const QStringList texts = enginetest::texts(p, 0);
    // Each expected text comes from one memo: A, B, C, D and N in that order.
    for (const char* t : {"two-7", "120 True", "2020", "preview", "n=3"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(t))) << t << "\n"
                                                          << texts.join(QLatin1Char('|')).toStdString();
    // `Value` in a highlight condition is the memo's own value: only the row showing 15 is shaded.
    int shaded = 0;
    // Shade prints Line# * 5, that is 5, 10 and 15. Only 15 passes "Value > 10", so exactly one
    // rectangle filled with the red that the test expects from colour 255 must appear.
    for (const auto& e : p.pages[0].elements)
        if (const auto* box = std::get_if<RectItem>(&e.item); box && box->fill == QColor(Qt::red))
            ++shaded;
    EXPECT_EQ(shaded, 1);
}

// The title's handler keeps showing the 300-unit Filler band while more than 10 units remain on
// the page.
TEST(ScriptReport, EngineShowsBandsAndRefusesWhatItCannotDo) {
    Report r;
    enginetest::load(
        r,
        templateXml(QStringLiteral(
                        "<TfrxReportTitle Name=\"Title\" Top=\"0\" Height=\"20\" Width=\"700\" "
                        "OnBeforePrint=\"TitleOnBeforePrint\">%1</TfrxReportTitle>"
                        "<TfrxChild Name=\"Filler\" Top=\"30\" Height=\"300\" Width=\"700\">%2</TfrxChild>")
                        .arg(memo(QStringLiteral("T"), 0, 100, QStringLiteral("title")),
                             memo(QStringLiteral("F"), 0, 100, QStringLiteral("filler")))));
    r.scriptText =
        QStringLiteral("procedure TitleOnBeforePrint(Sender: TfrxComponent);\nbegin\n"
                       "  while Engine.FreeSpace > 10 do\n    Engine.ShowBand(Filler);\nend;\nbegin\nend.");
    const PreparedReport p = enginetest::prepare(r);
    // Three 300-unit fillers fit on the page; the fourth does not and ends the handler with a warning.
    ASSERT_EQ(p.pageCount(), 1);
    // The page count of 1 shows that a band which does not fit is refused rather than moved to a
    // new page.
    EXPECT_EQ(enginetest::texts(p, 0).count(QStringLiteral("filler")), 3);
    EXPECT_TRUE(r.warnings()
                    .join(QLatin1Char('\n'))
                    .contains(QLatin1String("TitleOnBeforePrint, line 4: ShowBand(Filler): it does not fit")))
        << r.warnings().join(QLatin1Char('\n')).toStdString();
    // The title band still prints although its handler ended with an error.
    EXPECT_TRUE(enginetest::texts(p, 0).contains(QStringLiteral("title")));
}

namespace {

// The vendor demo of nested reports sums each customer's sales in a script variable.
const char* const kSamples = TARVEX_SOURCE_DIR "/../shared/fr3-samples/";

// Returns false only when the sample file is missing, and callers skip the test in that case. A
// file that exists but fails to load records a test failure yet still returns true, so the test
// goes on with whatever was loaded.
bool loadSample(Report& r, const char* file) {
    const QString path = QString::fromUtf8(kSamples) + QString::fromUtf8(file);
    if (!QFile::exists(path))
        return false;
    LoadError e;
    EXPECT_TRUE(r.load(path, &e)) << e.toString().toStdString();
    return true;
}

} // namespace

// Four hand-made data sets stand in for the demo's tables: two customers, two orders, two items
// with quantities 2 and 3, and one part priced 10.5.
TEST(ScriptSamples, NestedReportDemoSumsSalesPerCustomer) {
    Report r;
    if (!loadSample(r, "atlemarkeng__DELPHI-FastReport__Demos_Main_10.FR3"))
        GTEST_SKIP() << "samples not present";
    // Wraps a UTF-8 literal in a string Value for the row tables below.
    auto text = [](const char* s) { return Value(QString::fromUtf8(s)); };
    RowsDataSet customers(QStringLiteral("Customers"), {{{QStringLiteral("Company"), text("Acme")}},
                                                        {{QStringLiteral("Company"), text("Globex")}}});
    RowsDataSet orders(QStringLiteral("Orders"), {{{QStringLiteral("Order No"), Value(qint64(1))}},
                                                  {{QStringLiteral("Order No"), Value(qint64(2))}}});
    RowsDataSet items(QStringLiteral("Items"), {{{QStringLiteral("Qty"), Value(qint64(2))}},
                                                {{QStringLiteral("Qty"), Value(qint64(3))}}});
    RowsDataSet parts(QStringLiteral("Parts"), {{{QStringLiteral("List Price"), Value(10.5)}}});
    // The data sets are locals that live until the end of the test, past prepare.
    for (DataSet* d : std::initializer_list<DataSet*>{&customers, &orders, &items, &parts})
        r.addDataSet(d);
    const PreparedReport p = enginetest::prepare(r);
    // Texts from every page are gathered, since a customer's footer may fall on any page.
    QStringList all;
    for (int i = 0; i < p.pageCount(); ++i)
        all << enginetest::texts(p, i);
    // Per customer: two orders of two items, 2 x 10.5 + 3 x 10.5 each: 105. Without the script the
    // footer printed the raw [TotalSales] or nothing.
    EXPECT_EQ(all.filter(QStringLiteral("Total sales this customer: 105")).size(), 2)
        << all.join(QLatin1Char('|')).toStdString();
}

// Every data set the template references gets rows with F_SUM 61.5 and F_CNT 1. dsBody gets two
// rows, so the body totals 2 * 61.5 = 123, the amount whose words the template's own function must
// produce.
TEST(ScriptSamples, ScriptFunctionSpellsTheInvoiceTotal) {
    Report r;
    if (!loadSample(r, "MakAvr1015__Nikita__Torg12.fr3"))
        GTEST_SKIP() << "samples not present";
    // unique_ptr keeps each data set at a fixed address while the vector grows, because the report
    // is given raw pointers.
    std::vector<std::unique_ptr<RowsDataSet>> sets;
    for (const QString& name : r.referencedDataSets()) {
        std::vector<QHash<QString, Value>> rows(name == QLatin1String("dsBody") ? 2 : 1);
        for (auto& row : rows) {
            row.insert(QStringLiteral("F_SUM"), Value(61.5));
            row.insert(QStringLiteral("F_CNT"), Value(qint64(1)));
        }
        sets.push_back(std::make_unique<RowsDataSet>(name, rows));
        r.addDataSet(sets.back().get());
    }
    const PreparedReport p = enginetest::prepare(r);
    // The pages' texts are joined with '|' and run together, so the contains checks below search
    // the whole report at once.
    QString all;
    for (int i = 0; i < p.pageCount(); ++i)
        all += enginetest::texts(p, i).join(QLatin1Char('|'));
    // SumNumToFull(123.00, 'руб.', 'коп.'): the words of the sum, computed by the template's own function.
    EXPECT_TRUE(all.contains(QStringLiteral("сто двадцать три  руб."))) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("два "))) << all.toStdString();
}

// Each sample must produce the warning that names the handler, object or page kind the engine does
// not run.
TEST(ScriptSamples, InteractiveAndFileHandlersAreNamedInWarnings) {
    const struct {
        const char* file;
        const char* warning;
    } cases[] = {
        {"atlemarkeng__DELPHI-FastReport__Demos_Main_13.fr3",
         "OnPreviewClick of Memo2 (Memo2OnPreviewClick) is not run when printing"},
        {"Dieterw__ACBr__DANFE.fr3", "imgLogomarca: LoadFromFile is not allowed to scripts (no file access)"},
        {"KonstantinViktorovich__ARM_Stacionar__F35_MOD.fr3", "dialog pages are skipped"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        Report r;
        // GTEST_SKIP inside the loop ends the whole test at the first missing sample, so the later
        // cases are not checked either.
        if (!loadSample(r, c.file))
            GTEST_SKIP() << "samples not present";
        // Every field holds "1": the invoice's logo is named, so its script asks for a file.
        std::vector<std::unique_ptr<RowsDataSet>> sets;
        for (const QString& name : r.referencedDataSets()) {
            // One record per data set, with answerEveryField making every field read "1" whatever
            // its name.
            sets.push_back(std::make_unique<RowsDataSet>(name, std::vector<QHash<QString, Value>>(1)));
            sets.back()->answerEveryField = Value(QStringLiteral("1"));
            r.addDataSet(sets.back().get());
        }
        // The prepared report is discarded; only the warnings are checked.
        enginetest::prepare(r);
        EXPECT_TRUE(r.warnings().join(QLatin1Char('\n')).contains(QString::fromUtf8(c.warning)))
            << r.warnings().join(QLatin1Char('\n')).toStdString();
    }
}
