/*
 * Parses the input as a template script and collects its routine names in sorted order. An even
 * selector runs the script on its own: start, then every routine called once, then a read of
 * variable R. An odd selector fills kTemplate's four slots from the first routine names, loads it,
 * attaches the script and prepares the report, so bands and the memo call the routines during
 * printing. Outer answers a few names and fields so that scripts get past lookups. Step, page and
 * band-print limits bound each run, and the result is always 0.
 */
#include "script_fuzz_entry.h"

#include "PreparedReport.h"
#include "Report.h"
#include "ReportScript.h"
#include "ScriptParser.h"
#include "UserDataSet.h"

#include <QByteArray>

namespace scriptfuzz {

namespace {

using tarvex::engine::Value;

// Answers a few report names so that scripts get past <Line> and data fields.
class Outer : public tarvex::engine::ExpressionContext {
public:
    // Line, matched in any case, gives 2; other names of odd length give themselves; names of even
    // length are unknown.
    std::optional<Value> variable(const QString& name) override {
        if (name.compare(QLatin1String("Line"), Qt::CaseInsensitive) == 0)
            return Value(qint64(2));
        if (name.size() % 2)
            return Value(name);
        return std::nullopt;
    }
    // A field of an unnamed data set is unknown; other fields give their name when its length is
    // odd and their length when it is even.
    std::optional<Value> field(const QString& ds, const QString& f) override {
        if (ds.isEmpty())
            return std::nullopt;
        return f.size() % 2 ? Value(f) : Value(qint64(f.size()));
    }
};

// Every routine is the handler of something: the first of the band, the rest of the memo and page. A
// chart and two cross-tabs without data sets are there for scripts to fill.
const char* const kTemplate =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?><TfrxReport OnStartReport=\"Start\"><TfrxReportPage "
    "Name=\"Page1\" "
    "PaperWidth=\"210\" PaperHeight=\"297\" OnBeforePrint=\"PageBefore\"><TfrxMasterData Name=\"Band1\" "
    "Height=\"20\" "
    "Width=\"700\" RowCount=\"3\" OnBeforePrint=\"%1\"><TfrxMemoView Name=\"Memo1\" Width=\"300\" "
    "Height=\"20\" "
    "OnBeforePrint=\"%2\" OnAfterPrint=\"%3\" Text=\"[Line#] [%4]\" Highlight.Condition=\"Value &gt; "
    "1\"/><TfrxChartView Name=\"Chart1\" Left=\"310\" Width=\"200\" Height=\"100\"/>"
    "<TfrxCrossView Name=\"Cross1\" Left=\"520\" Width=\"60\" Height=\"20\" NextCross=\"Cross2\"/>"
    "<TfrxCrossView Name=\"Cross2\" Left=\"600\" Width=\"60\" Height=\"20\" "
    "RowLevels=\"2\"/></TfrxMasterData>"
    "<TfrxChild Name=\"Child1\" Height=\"30\" Width=\"700\"/></TfrxReportPage></TfrxReport>";

} // namespace

// An empty input returns before data[0] is read.
int runOne(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    tarvex::engine::script::ParseResult parsed = tarvex::engine::script::parseScript(text);
    QStringList routines;
    // When the parse yields no program, the routine list stays empty.
    if (parsed.program)
        for (auto it = parsed.program->routines.constBegin(); it != parsed.program->routines.constEnd(); ++it)
            routines << it.value()->name;
    // Sorting fixes which routine fills which handler slot of the template.
    routines.sort();
    if ((data[0] & 1) == 0) {
        tarvex::engine::Report report;
        report.scriptText = text;
        report.options.maxScriptSteps = 20000;
        Outer outer;
        tarvex::engine::ReportScript script(report, outer, nullptr);
        script.start();
        for (const QString& r : routines) {
            QString err;
            // Each routine is called by its upper-cased name with the integer 3 and the string
            // "x"; any error lands in err and is ignored.
            script.call(r.toUpper(), {Value(qint64(3)), Value(QStringLiteral("x"))}, err);
        }
        script.variable(QStringLiteral("R"));
        return 0;
    }
    tarvex::engine::Report report;
    // Missing routines leave empty handler names. With four routines A to D, Band1 gets A, the
    // memo's before and after handlers get B and C, and its text becomes "[Line#] [D(1)]"; with
    // fewer than four, the text uses Line.
    const QString xml = QString::fromLatin1(kTemplate).arg(
        routines.value(0), routines.value(1), routines.value(2),
        routines.size() > 3 ? routines[3] + QStringLiteral("(1)") : QStringLiteral("Line"));
    // A template that fails to load, for example because a routine name breaks the XML, ends the
    // run.
    if (!report.loadFromData(xml.toUtf8()))
        return 0;
    report.scriptText = text;
    report.options.maxPages = 8;
    report.options.maxBandPrints = 2000;
    report.options.maxScriptSteps = 20000;
    tarvex::engine::PreparedReport prepared;
    QString err;
    report.prepare(prepared, &err);
    return 0;
}

} // namespace scriptfuzz
