/*
 * Holds the helpers that the engine tests share. A gtest global environment creates one
 * QGuiApplication before any test runs and deletes it after the last one. String builders wrap
 * band XML into a complete A4 template. Thin wrappers load or prepare a report and fail the
 * calling test with the engine's own error text. Two more helpers run the external pdftotext on a
 * PDF and search a report's warnings.
 */
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QProcess>
#include <algorithm>

namespace enginetest {

namespace {

// Text measuring needs a GUI application object; one is created for the whole test program.
class GuiEnvironment : public ::testing::Environment {
public:
    // argc and argv are static because QGuiApplication keeps referring to them for as long as it
    // lives, so they must outlast this call.
    void SetUp() override {
        static int argc = 1;
        static char name[] = "engine_tests";
        static char* argv[] = {name, nullptr};
        // An application may already exist, for example one made by another environment; then none
        // is created, app_ stays null and TearDown deletes nothing.
        if (!QGuiApplication::instance())
            app_ = new QGuiApplication(argc, argv);
    }
    void TearDown() override {
        delete app_;
        app_ = nullptr;
    }

private:
    QGuiApplication* app_ = nullptr;
};

// Registering during static initialisation makes gtest call SetUp before the first test; gtest
// takes ownership of the environment object.
const auto* const kEnv = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

} // namespace

QString memo(const QString& name, double left, double width, const QString& text, const QString& extra) {
    // The last substitution uses the two-argument arg, so a '%' sequence inside the escaped text
    // is not replaced again. toHtmlEscaped turns quotes into entities, so the text cannot end the
    // Text attribute early.
    return QStringLiteral(
               "<TfrxMemoView Name=\"%1\" Left=\"%2\" Top=\"0\" Width=\"%3\" Height=\"18\" Text=\"%4\" %5/>")
        .arg(name)
        .arg(left)
        .arg(width)
        .arg(text.toHtmlEscaped(), extra);
}

QByteArray templateXml(const QString& pageBody, const QString& head, const QString& pageAttrs) {
    // head, body and page attributes are substituted in one multi-argument call, so markers such
    // as %1 inside band XML stay as written.
    const QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                                       "<TfrxReport Version=\"4.12\" ScriptLanguage=\"PascalScript\">\n%1\n"
                                       "<TfrxReportPage Name=\"Page1\" PaperWidth=\"210\" "
                                       "PaperHeight=\"297\" PaperSize=\"9\" LeftMargin=\"10\" "
                                       "RightMargin=\"10\" TopMargin=\"10\" BottomMargin=\"10\" "
                                       "%3>\n%2\n</TfrxReportPage>\n</TfrxReport>\n")
                            .arg(head, pageBody, pageAttrs);
    return xml.toUtf8();
}

void load(tarvex::engine::Report& report, const QByteArray& xml) {
    tarvex::engine::LoadError e;
    // ASSERT_TRUE returns only from load; the failure is recorded on the running test, and the
    // caller goes on unless it checks for it.
    ASSERT_TRUE(report.loadFromData(xml, &e)) << e.toString().toStdString();
}

tarvex::engine::PreparedReport prepare(tarvex::engine::Report& report) {
    tarvex::engine::PreparedReport out;
    QString error;
    // EXPECT is used because gtest's ASSERT cannot be used in a function that returns a value; on
    // failure an empty or partial report is still returned.
    EXPECT_TRUE(report.prepare(out, &error)) << error.toStdString();
    return out;
}

QStringList texts(const tarvex::engine::PreparedReport& r, int page) {
    return r.pageTexts(page);
}

QString pdfText(const QString& pdfPath) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdfPath, QStringLiteral("-")});
    // The wait is capped at 60 seconds. A missing program, a timeout or a non-zero exit all give
    // an empty string, which callers read as "could not check".
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

bool anyWarning(const tarvex::engine::Report& report, const QStringList& parts) {
    // A warning matches only when it contains every part; an empty parts list matches any warning,
    // but a report with no warnings never matches.
    return std::any_of(report.warnings().begin(), report.warnings().end(), [&](const QString& w) {
        return std::all_of(parts.begin(), parts.end(), [&](const QString& p) { return w.contains(p); });
    });
}

} // namespace enginetest
