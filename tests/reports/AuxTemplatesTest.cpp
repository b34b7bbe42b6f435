// The four built-in auxiliary templates: in English no fixed text stays Russian, and the names
// external templates bind by are where the drivers look for them.

#include "AuxReportFixture.h"
#include "MemoView.h"
#include "Object.h"

#include <QRegularExpression>
#include <functional>

namespace {

// Walks depth first and calls f on each object before its children.
void forEachObject(const tarvex::engine::Object& o,
                   const std::function<void(const tarvex::engine::Object&)>& f) {
    f(o);
    for (const auto& c : o.children())
        forEachObject(*c, f);
}

TEST(AuxTemplates, EnglishLeavesNoFixedRussianLine) {
    AuxFixture f(2);
    // Ё and ё lie outside the А-я range in Unicode, so they are listed separately.
    static const QRegularExpression cyrillic(QStringLiteral("[А-Яа-яЁё]"));
    int lines = 0;
    for (tarvex::engine::Report* r : {&f.data.noiseReport(), &f.data.statisticsReport(), &f.data.rtlReport(),
                                      &f.data.graduationReport()}) {
        forEachObject(r->root(), [&](const tarvex::engine::Object& o) {
            const auto* memo = dynamic_cast<const tarvex::engine::MemoView*>(&o);
            if (!memo)
                return;
            for (const QString& line : memo->text.split(QStringLiteral("\r\n"))) {
                // Blank lines are skipped, and so is every line holding "[". A Russian word on a
                // line that also has a bracket is therefore not checked.
                if (line.trimmed().isEmpty() || line.contains(QLatin1Char('[')))
                    continue;
                ++lines;
                EXPECT_FALSE(cyrillic.match(line).hasMatch())
                    << o.name.toStdString() << ": " << line.toStdString();
            }
        });
    }
    // Guards against a pass that checks nothing, for instance when no memo is found.
    EXPECT_GT(lines, 60);
}

TEST(AuxTemplates, ObjectsTheDriversLookFor) {
    // Language 1. The objects are found by name, and these names are the same whatever the
    // language.
    AuxFixture f;
    for (const char* name : {"MasterData13", "Memo26", "Memo30", "MasterData14", "Memo34", "Memo60"})
        EXPECT_NE(f.data.statisticsReport().findObject(QString::fromLatin1(name)), nullptr) << name;
    for (const char* name : {"Picture1", "Picture2", "Picture3"})
        EXPECT_NE(f.data.rtlReport().findObject(QString::fromLatin1(name)), nullptr) << name;
    EXPECT_NE(f.data.graduationReport().findObject(QStringLiteral("Memo13")), nullptr);
    // Every section switch of the noise report binds a band of its template.
    for (const char* name : {"Шум-Анализ", "Шум-поверка", "Шум-предел", "Шум-ДТП", "Шум-Нет ДТП",
                             "Шум-печать напряжения ЭЗД", "Шум-Включения расчета по пропану"})
        EXPECT_TRUE(f.data.noiseReport().referencedDataSets().contains(QString::fromUtf8(name))) << name;
}

} // namespace
