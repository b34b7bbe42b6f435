// Real templates from unrelated projects: each loads, prepares, exports to PDF, and its static texts
// are in the PDF's text. The templates are third-party files kept outside the project; the test is
// skipped where they are absent.

#include "EngineTestSupport.h"

#include "MemoView.h"
#include "Render.h"
#include "UserDataSet.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>

using namespace tarvex::engine;

namespace {

using enginetest::BlankDataSet;

void collectStatic(const Object& o, bool inPrintedBand, QStringList& out) {
    if (!o.visible)
        return;
    if (const auto* m = dynamic_cast<const MemoView*>(&o); m && inPrintedBand) {
        const QString t = m->text.trimmed();
        // Static texts: no expression, one line, a word of letters; long or tiny memos may be cut.
        if (!t.isEmpty() && !t.contains(QLatin1Char('[')) && m->dataField.isEmpty() &&
            !t.contains(QLatin1Char('\n')) && t.size() >= 3 && t.size() <= 25 && m->width > 60 &&
            m->height >= 10 && m->font.height <= -8 && m->rotation == 0)
            out << t;
    }
    for (const auto& c : o.children())
        collectStatic(*c, inPrintedBand || o.kind() == ObjectKind::Band, out);
}

QString squash(QString s) {
    static const QRegularExpression ws(QStringLiteral("\\s+"));
    return s.replace(ws, QString());
}

// Loads, prepares with `rows` blank records per data set and exports `file` of `dir`; checks that the
// static texts of its printed bands are in the PDF. Returns the report's warnings.
// `printedTexts`: look for them among the prepared texts rather than in the PDF's text, where headers
// wrapped in narrow neighbouring cells come out interleaved.
QStringList renderWithStaticTexts(const QDir& dir, const QString& file, int rows, QTemporaryDir& out,
                                  bool printedTexts = false) {
    SCOPED_TRACE(file.toStdString());
    Report r;
    // Parents of inherited samples lie in sub-folders.
    const QDir top(QStringLiteral(TARVEX_SOURCE_DIR "/../shared/fr3-samples"));
    for (const QString& sub : top.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        r.templateFolders << top.filePath(sub);
    LoadError e;
    EXPECT_TRUE(r.load(dir.filePath(file), &e)) << e.toString().toStdString();
    EXPECT_FALSE(r.pages().empty());
    if (r.pages().empty())
        return {};
    for (const QString& name : r.referencedDataSets()) {
        auto ds = std::make_unique<BlankDataSet>(name);
        ds->setRangeEndCount(rows);
        r.adoptDataSet(std::move(ds));
    }
    PreparedReport p;
    QString error;
    EXPECT_TRUE(r.prepare(p, &error)) << error.toStdString();
    EXPECT_GE(p.pageCount(), 1);
    const QString pdf = out.filePath(QFileInfo(file).fileName() + QStringLiteral(".pdf"));
    EXPECT_TRUE(exportPdf(p, pdf, &error)) << error.toStdString();
    QString text = squash(enginetest::pdfText(pdf));
    EXPECT_FALSE(text.isEmpty());
    if (printedTexts) {
        text.clear();
        for (int i = 0; i < p.pageCount(); ++i)
            text += squash(p.pageTexts(i).join(QString()));
    }
    QStringList statics;
    for (const Page* page : r.pages())
        collectStatic(*page, false, statics);
    int found = 0;
    QStringList missing;
    for (const QString& s : statics) {
        if (text.contains(squash(s)))
            ++found;
        else
            missing << s;
    }
    // Texts in bands that do not print (pages of dialog forms, bands of unbound groups) are allowed
    // to be absent, but nearly all must be there.
    EXPECT_GE(found, statics.size() * 9 / 10)
        << "missing: " << missing.join(QStringLiteral(" | ")).toStdString();
    return r.warnings();
}

} // namespace

TEST(Samples, EveryTemplateRendersWithItsStaticTexts) {
    const QDir dir(QStringLiteral(TARVEX_SOURCE_DIR "/../shared/fr3-samples"));
    if (!dir.exists())
        GTEST_SKIP() << "no sample templates at " << dir.path().toStdString();
    const QStringList files =
        dir.entryList({QStringLiteral("*.fr3"), QStringLiteral("*.FR3")}, QDir::Files, QDir::Name);
    ASSERT_FALSE(files.isEmpty());
    QTemporaryDir out;
    for (const QString& f : files)
        renderWithStaticTexts(dir, f, 1, out);
}

// Templates whose scripts use arrays of several dimensions, forms made by the script, string lists,
// aggregates, data sets and declared variables: their scripts run without an error of the interpreter.
TEST(Samples, ScriptedTemplatesRunTheirScriptsCleanly) {
    const QDir top(QStringLiteral(TARVEX_SOURCE_DIR "/../shared/fr3-samples"));
    if (!top.exists())
        GTEST_SKIP() << "no sample templates at " << top.path().toStdString();
    const char* const files[] = {"next/KonstantinViktorovich__ARM_Stacionar__F4_1_PLAN.fr3",
                                 "next/KonstantinViktorovich__ARM_Stacionar__filetest.fr3",
                                 "next/KonstantinViktorovich__ARM_Stacionar__ReestrXML_TFOMS.fr3",
                                 "next/Dieterw__ACBr__EVENTOS.fr3",
                                 "next/KonstantinViktorovich__ARM_Stacionar__DTEXTRACT.fr3",
                                 "next/KonstantinViktorovich__ARM_Stacionar__ReestrContracts_MOD.fr3",
                                 "inherited/RelBiolife.fr3"};
    // "script: Name, line 3: ..." and "script: main block, line 3: ..." are errors of a running script.
    static const QRegularExpression scriptError(QStringLiteral("^script: [^:]*, line \\d+:"));
    QTemporaryDir out;
    for (const char* f : files) {
        SCOPED_TRACE(f);
        if (!top.exists(QString::fromUtf8(f)))
            GTEST_SKIP() << f << " is not present";
        const QStringList warnings = renderWithStaticTexts(top, QString::fromUtf8(f), 3, out, true);
        for (const QString& w : warnings)
            EXPECT_FALSE(scriptError.match(w).hasMatch()) << w.toStdString();
    }
}

// Newer samples: charts, cross-tabs on several levels, vertical bands, endless pages. Each prints with
// exactly the warnings listed (what it asks of a script or of data the test does not have).
TEST(Samples, NewerTemplatesRenderWithTheirExpectedWarnings) {
    const QDir dir(QStringLiteral(TARVEX_SOURCE_DIR "/../shared/fr3-samples/next"));
    if (!dir.exists())
        GTEST_SKIP() << "no sample templates at " << dir.path().toStdString();
    const struct {
        const char* file;
        std::vector<const char*> warnings; // parts of the expected warnings, one per warning
    } samples[] = {
        {"atlemarkeng__DELPHI-FastReport__Demos_Main_64.FR3",
         {"Cross1 (TfrxDBCrossView): the cells' script handlers CellMemo0OnBeforePrint are not run",
          "DBCross1 (TfrxDBCrossView): the cells' script handlers DBCross1Cell0OnBeforePrint are not run"}},
        {"atlemarkeng__DELPHI-FastReport__Demos_Main_66.FR3", {}},
        {"atlemarkeng__DELPHI-FastReport__Demos_Main_69.FR3", {}},
        {"atlemarkeng__DELPHI-FastReport__Demos_Main_71.fr3", {}},
        {"atlemarkeng__DELPHI-FastReport__Demos_Main_93.fr3", {}},
        {"atlemarkeng__DELPHI-FastReport__Demos_Main_94.fr3", {}},
        // PossuiNFe is declared in the older variable list: known and empty, so no warning.
        {"Dieterw__ACBr__EVENTOS.fr3", {}},
    };
    QTemporaryDir out;
    for (const auto& sample : samples) {
        const QString f = QString::fromUtf8(sample.file);
        SCOPED_TRACE(f.toStdString());
        if (!dir.exists(f)) {
            ADD_FAILURE() << "missing sample";
            continue;
        }
        const QStringList warnings = renderWithStaticTexts(dir, f, 1, out);
        EXPECT_EQ(warnings.size(), qsizetype(sample.warnings.size()))
            << warnings.join(QLatin1Char('\n')).toStdString();
        for (const char* w : sample.warnings) {
            const bool found = std::any_of(warnings.begin(), warnings.end(), [&](const QString& x) {
                return x.contains(QString::fromUtf8(w));
            });
            EXPECT_TRUE(found) << w;
        }
    }
}
