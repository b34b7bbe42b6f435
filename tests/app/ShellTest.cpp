// Job mask decoding and the language module.

#include "Bilingual.h"
#include "HostLanguage.h"
#include "JobFlags.h"
#include "Prompt.h"
#include "SettingsStore.h"
#include "TemplateAssignments.h"
#include "Templates.h"

#include "QtPrinters.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tarvex::app;

using namespace tarvex::reports;

// Each mask is a decimal string whose set bits pick flags. Traced from the cases: 65537 = 65536 +
// 1 gives preview and chromatogram, 32769 = 32768 + 1 gives printerDialog and chromatogram, 8193 =
// 8192 + 1 gives exportToFile and chromatogram, and 12 = 8 + 4 gives noise and statistics.
TEST(JobMask, DecodesEachMaskToItsFlags) {
    // Builds the expected value by setting only the listed members through pointers-to-member;
    // every other member keeps the value it has in JobFlags{}, which the cases below use for
    // "nothing selected".
    auto flags = [](std::initializer_list<bool JobFlags::*> set) {
        JobFlags f;
        for (auto member : set)
            f.*member = true;
        return f;
    };
    // All thirteen flags are set: "-1" has every bit of a 32-bit integer on, so every defined flag
    // is selected.
    JobFlags all;
    for (auto member :
         {&JobFlags::chromatogram, &JobFlags::method, &JobFlags::statistics, &JobFlags::noise, &JobFlags::rtl,
          &JobFlags::graduation, &JobFlags::protocol, &JobFlags::packet, &JobFlags::repeatability,
          &JobFlags::peakProperty, &JobFlags::exportToFile, &JobFlags::printerDialog, &JobFlags::preview})
        all.*member = true;

    // Text that does not convert and "0" both decode to JobFlags{}, so a bad mask and an empty
    // mask cannot be told apart by the result.
    const std::pair<const char*, JobFlags> cases[] = {
        {"1", flags({&JobFlags::chromatogram})},
        {"2", flags({&JobFlags::method})},
        {"3", flags({&JobFlags::chromatogram, &JobFlags::method})},
        {"65537", flags({&JobFlags::chromatogram, &JobFlags::preview})},
        {"32769", flags({&JobFlags::chromatogram, &JobFlags::printerDialog})},
        {"8193", flags({&JobFlags::chromatogram, &JobFlags::exportToFile})},
        {"16384", JobFlags{}}, // bit 14 means nothing
        {"8192", flags({&JobFlags::exportToFile})},
        {"-1", all},
        {"abc", JobFlags{}},
        {"", JobFlags{}},
        {"0", JobFlags{}},
        {"4294967297", JobFlags{}}, // not a 32-bit integer: a conversion error, nothing selected
        {"12", flags({&JobFlags::statistics, &JobFlags::noise})},
    };
    // On a failure the message shows the mask and the decoded flags through DescribeJobFlags, so
    // the wrong bit can be read off directly.
    for (const auto& [mask, expected] : cases) {
        const JobFlags got = decodeJobMask(QString::fromUtf8(mask));
        EXPECT_EQ(got, expected) << "mask '" << mask << "' gives " << DescribeJobFlags(got).toStdString();
    }
    // Export to file alone (8192) does not count as a report, while bit 9 (512) on its own does.
    EXPECT_FALSE(decodeJobMask(QStringLiteral("8192")).anyReport());
    EXPECT_TRUE(decodeJobMask(QStringLiteral("512")).anyReport());
}

// Points QSettings' native user and system locations at two fresh temporary folders, so each test
// starts with empty host settings and never touches the real ones.
class LangModuleTest : public ::testing::Test {
protected:
    void SetUp() override {
        // This must run before any HostLanguage is constructed, because the paths only take effect
        // for QSettings objects made afterwards.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, user.path());
        QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, system.path());
    }
    // Writes Orlend/TarvexWin.conf in the chosen scope's folder with a single Lang key. WriteOnly
    // truncates, so each call replaces the whole previous file.
    void writeLang(const QTemporaryDir& dir, const char* value) {
        QDir().mkpath(dir.filePath(QStringLiteral("Orlend")));
        QFile f(dir.filePath(QStringLiteral("Orlend/TarvexWin.conf")));
        // A failed ASSERT here only returns from this helper; the calling test goes on and fails
        // at its next check.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("[General]\nLang=") + value + "\n");
    }
    QTemporaryDir user;
    QTemporaryDir system;
};

TEST_F(LangModuleTest, LanguageFollowsHostSetting) {
    EXPECT_EQ(HostLanguage().languageIndex(), 1); // nothing stored: Russian, silently
    writeLang(system, "2");
    EXPECT_EQ(HostLanguage().languageIndex(), 2); // the machine-wide value when the user has none
    // Each rewrite changes the file's length: QSettings trusts size and mtime to spot a change.
    writeLang(user, "15");
    EXPECT_EQ(HostLanguage().languageIndex(), 1); // the user's value wins; out of range is Russian
    writeLang(user, "2");
    EXPECT_EQ(HostLanguage().languageIndex(), 2);
    // "two2" is not an integer and gives Russian, even though the system file still holds 2. An
    // unreadable user value does not fall back to the machine-wide one.
    writeLang(user, "two2");
    EXPECT_EQ(HostLanguage().languageIndex(), 1);
}

// Column 0 is Russian and column 1 is English. Each column is one CRLF-joined string, and rows
// with the same index translate each other.
TEST_F(LangModuleTest, TranslationListServesTwoColumnsInOrder) {
    const QStringList ru = HostLanguage::translationList(0).split(QStringLiteral("\r\n"));
    const QStringList en = HostLanguage::translationList(1).split(QStringLiteral("\r\n"));
    // The host's 295 entries come first, in their order; built-in templates may add lines after them.
    ASSERT_GE(ru.size(), 296); // entries and the text after the last line break
    // Equal lengths keep the two columns aligned row by row. Without this, en[i] could belong to a
    // different Russian entry.
    ASSERT_EQ(en.size(), ru.size());
    EXPECT_EQ(ru.first(), QStringLiteral("Расчет"));
    EXPECT_EQ(ru[3], QStringLiteral("Пики"));
    EXPECT_EQ(en[3], QStringLiteral("peaks"));
    // Index 294 is the last of the host's 295 entries. Checking it ties the count to the expected
    // order.
    EXPECT_EQ(ru[294], QStringLiteral("Концентрация ,"));
    EXPECT_EQ(ru[56], QStringLiteral("Шиpина пика,сек.")); // the Latin "p" is part of the text
    // Only the host's 295 entries are checked. Lines added after them by built-in templates are
    // not held to these rules.
    for (int i = 0; i < 295; ++i) {
        EXPECT_FALSE(en[i].isEmpty()) << "no English for " << ru[i].toStdString();
        EXPECT_FALSE(ru[i].contains(QLatin1Char('\t')));
    }
}

// Only "id=text" lines with a non-empty id and text are kept. The "=====" section header,
// "=orphan" (empty id) and "empty=" (empty text) are dropped, which leaves 2 entries. The split is
// at the first '=', so "zoom" keeps "a=b".
TEST(StringTable, ParsesIdTextPairsAndSkipsSections) {
    const auto table = tarvex::templates::parseStringTable(QStringLiteral(
        "======== TfrxPreviewForm ========\r\nprPrint=Печать\r\n=orphan\r\nempty=\r\nzoom=a=b\r\n"));
    EXPECT_EQ(table.size(), 2);
    EXPECT_EQ(table.value(QStringLiteral("prPrint")), QStringLiteral("Печать"));
    EXPECT_EQ(table.value(QStringLiteral("zoom")), QStringLiteral("a=b"));
}

// The program and the standalone designer load the engine's texts through engineStrings: each
// language has them all, in its own words.
TEST(StringTable, EngineStringsOfBothLanguagesHaveTheSameIds) {
    const auto ru = tarvex::templates::engineStrings(1);
    const auto en = tarvex::templates::engineStrings(2);
    ASSERT_GT(ru.size(), 20);
    // Equal sizes, together with every Russian key being found in English, prove that both
    // languages have exactly the same set of ids.
    EXPECT_EQ(ru.size(), en.size());
    for (auto it = ru.cbegin(); it != ru.cend(); ++it)
        EXPECT_TRUE(en.contains(it.key())) << "no English for " << it.key().toStdString();
    EXPECT_EQ(ru.value(QStringLiteral("preview.title")), QStringLiteral("Предварительный просмотр"));
    EXPECT_EQ(en.value(QStringLiteral("preview.title")), QStringLiteral("Preview"));
    EXPECT_EQ(tarvex::templates::engineStrings(7), ru); // an unknown language is Russian
}

// The first load on an empty store writes all 12 keys, TemplateCheck1..6 and TemplateFile1..6, as
// "0" and an empty string. The file is then read directly as INI from the redirected user folder.
TEST(TemplateSettings, FirstRunStoresDefaultsAndLaterReadsKeepStoredValues) {
    QTemporaryDir dir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
    const QString file = dir.filePath(QStringLiteral("Orlend/TarvexPrint.conf"));

    TemplateAssignments first;
    loadTemplateAssignments(first);
    {
        QSettings stored(file, QSettings::IniFormat);
        stored.beginGroup(QStringLiteral("Template"));
        EXPECT_EQ(stored.childKeys().size(), 12);
        for (int n = 1; n <= 6; ++n) {
            EXPECT_EQ(stored.value(QStringLiteral("TemplateCheck%1").arg(n)).toString(), QStringLiteral("0"));
            EXPECT_EQ(stored.value(QStringLiteral("TemplateFile%1").arg(n)).toString(), QString());
        }
    }

    TemplateAssignments edited;
    edited.check[5] = true;
    // The comma and the space check that a path survives the save and load round trip whole.
    edited.file[5] = QStringLiteral("/srv/templates/grad, v2.fr3");
    edited.file[1] = QStringLiteral("/srv/templates/chrom.fr3");
    ASSERT_TRUE(saveTemplateAssignments(edited));

    TemplateAssignments next;
    loadTemplateAssignments(next);
    EXPECT_EQ(next.check, edited.check);
    EXPECT_EQ(next.file, edited.file);
}

// Only a value that parses, such as "1", is taken. "on" is treated as if the key were missing, so
// that check reads as false.
TEST(TemplateSettings, DamagedValueCountsAsMissing) {
    QTemporaryDir dir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
    QDir().mkpath(dir.filePath(QStringLiteral("Orlend")));
    QFile f(dir.filePath(QStringLiteral("Orlend/TarvexPrint.conf")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Template]\nTemplateCheck2=on\nTemplateCheck3=1\n");
    f.close();
    TemplateAssignments s;
    loadTemplateAssignments(s);
    EXPECT_FALSE(s.check[2]);
    EXPECT_TRUE(s.check[3]);
}

TEST(TemplateSettings, UnwritableStoreReportsTheRegistryMessage) {
    QTemporaryDir dir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
    // A folder where the settings file belongs: no one, not even root, can write the file.
    QDir().mkpath(dir.filePath(QStringLiteral("Orlend/TarvexPrint.conf")));

    auto recording = std::make_unique<tarvex::RecordingPrompt>();
    // The raw pointer is taken before ownership moves into setPrompt. It stays usable while the
    // recording prompt is installed.
    auto* rec = recording.get();
    auto previous = tarvex::setPrompt(std::move(recording));
    EXPECT_FALSE(saveTemplateAssignments(TemplateAssignments{}));
    EXPECT_EQ(rec->texts(),
              QStringList{QStringLiteral(
                  "Ошибка при работе с системным реестром\r\nthe Error at job with the system register")});
    // Puts back the prompt that was active before. The recording prompt returned here is discarded
    // at once, so rec must not be used after this line.
    tarvex::setPrompt(std::move(previous));
}
