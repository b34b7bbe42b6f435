/*
 * Prepares a ReportSession for the auxiliary report tests, in this order: it sets the process-wide
 * language index, feeds the session the Russian and English dictionary columns, binds the four
 * switch modules, and installs the four built-in templates. The tests then use the static helpers
 * to read section counts, report variables and the texts of a prepared report. The destructor puts
 * the language back to 1, so a test that builds the fixture with language 2 does not leak English
 * into the tests that run after it.
 */
#pragma once
// A data module with the four visibility modules and the built-in auxiliary templates, and
// records built by the host stand-in's encoders, as the dispatch leaves them for a driver.

#include "AuxEncoders.h"
#include "Bilingual.h"
#include "PreparedReport.h"
#include "Report.h"
#include "ReportSession.h"
#include "SectionSwitches.h"
#include "Templates.h"

#include <QJsonObject>
#include <gtest/gtest.h>

struct AuxFixture {
    // Language 1 is the default; a test passes 2 to get the English texts.
    explicit AuxFixture(int language = 1) {
        tarvex::setLanguageIndex(language);
        // The dictionary's two columns, as the language module hands them over.
        QString ru, en;
        // Each TSV line is split at its first tab. A line with no tab goes to the Russian column
        // and adds an empty entry to the English one. Both columns get one CRLF-terminated row per
        // line, so rows in the two columns stay aligned.
        for (const QString& line :
             tarvex::templates::text(QStringLiteral("translation-list.tsv")).split(QLatin1Char('\n'))) {
            const qsizetype tab = line.indexOf(QLatin1Char('\t'));
            ru += (tab < 0 ? line : line.left(tab)) + QStringLiteral("\r\n");
            en += (tab < 0 ? QString() : line.mid(tab + 1).trimmed()) + QStringLiteral("\r\n");
        }
        data.LoadDictionary(ru, en);
        data.BindVisibilityModules(noise, method, rtl, report);
        // Each template is checked on its own, and the file name is streamed on failure so the
        // message names the template that failed to load.
        for (auto [r, file] : {std::pair{&data.noiseReport(), "NoiseReport.fr3"},
                               {&data.statisticsReport(), "StaticReport.fr3"},
                               {&data.rtlReport(), "RTLReport.fr3"},
                               {&data.graduationReport(), "GRAD1Report.fr3"}})
            EXPECT_TRUE(data.SetBuiltInTemplate(*r, tarvex::templates::bytes(QString::fromLatin1(file))))
                << file;
    }
    ~AuxFixture() { tarvex::setLanguageIndex(1); }

    static std::vector<std::uint8_t> bytes(const QByteArray& b) { return {b.begin(), b.end()}; }
    // Gives the range end count that the section switches set on the named section, which is 0 or
    // 1 in these tests.
    int section(const char* name) const { return data.section(QString::fromLatin1(name))->rangeEndCount(); }
    static QString var(const tarvex::engine::Report& r, const char* name) {
        const QString* e = r.variables().expression(QString::fromLatin1(name));
        // An unset variable comes back as "<unset>", so a failed comparison shows it apart from an
        // empty expression.
        return e ? *e : QStringLiteral("<unset>");
    }
    static QStringList texts(tarvex::engine::Report& r) {
        tarvex::engine::PreparedReport prepared;
        QString error;
        // A failed prepare fails the test and prints the engine's error text, and an empty or
        // partial text list is still returned.
        EXPECT_TRUE(r.prepare(prepared, &error)) << error.toStdString();
        return prepared.allTexts();
    }
    static bool has(const QStringList& texts, const QString& part) {
        for (const QString& t : texts)
            if (t.contains(part))
                return true;
        return false;
    }

    // The switch modules are declared before data, so they are built before the session they are
    // bound to and destroyed after it.
    tarvex::reports::NoiseSwitches noise;
    tarvex::reports::MethodSwitches method;
    tarvex::reports::RtlSwitches rtl;
    tarvex::reports::ChromatogramSwitches report;
    tarvex::reports::ReportSession data;
};
