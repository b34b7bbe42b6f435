// Code pages, the bilingual pick, the prompt layer, the settings store and the shared lock.

#include "Bilingual.h"
#include "CodePage.h"
#include "NamedLock.h"
#include "Prompt.h"
#include "SettingsStore.h"

#include "QtPrinters.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <unistd.h>

using namespace tarvex;

// With no code page argument the bytes decode as Windows-1251, as the Cyrillic result shows.
// Decoding ends at whichever comes first: the first zero byte or the given size. A null pointer
// gives an empty string whatever size is passed.
TEST(CodePage, Cp1251DecodesCyrillicAndStopsAtZero) {
    // "Пик" in Windows-1251, a zero byte, then bytes that must not show up.
    const char bytes[] = {'\xCF', '\xE8', '\xEA', '\0', 'x', 'y'};
    EXPECT_EQ(decodeText(bytes, sizeof bytes), QStringLiteral("Пик"));
    EXPECT_EQ(decodeText(bytes, 2), QStringLiteral("Пи")); // never past the given size
    EXPECT_EQ(decodeText(nullptr, 10), QString());
}

TEST(CodePage, UnmappedByteBecomesReplacementNotTruncation) {
    const char bytes[] = {'a', '\x98', 'b'}; // 0x98 has no character in Windows-1251
    // The unmapped byte turns into U+FFFD and decoding goes on, so the "b" after it is kept.
    EXPECT_EQ(decodeText(bytes, sizeof bytes), QStringLiteral("a\uFFFDb"));
}

TEST(CodePage, RoundTripsAndMarksMissingCharacters) {
    const QString text = QStringLiteral("Метан CH4 №5 °С");
    EXPECT_EQ(fromCp1251(toCp1251(text)), text);
    // Only 4 bytes are passed, and the encoded text has no terminating zero, so the size alone
    // ends decoding here.
    EXPECT_EQ(decodeText(toCp866(QStringLiteral("Пики")).constData(), 4, CodePage::Cp866),
              QStringLiteral("Пики"));
    // CP866 has no "€"; the listing gets "?" rather than losing the rest of the line.
    EXPECT_EQ(toCp866(QStringLiteral("€1 ok")), QByteArray("?1 ok"));
    // A character outside the Basic Multilingual Plane is two UTF-16 units in a QString, yet it
    // comes out as a single "?", not two.
    EXPECT_EQ(toCp1251(QStringLiteral("a\U0001F600b")), QByteArray("a?b"));
}

// Pick splits the text on line breaks and returns the part for the current language. A plain LF
// counts as a break, as the "lf\nonly" case shows. Index 1 takes the first part and 2 the second.
// Text with one part comes back whole for either language. Any index outside 1..2, including 0 and
// 5, is treated as 1.
TEST(Bilingual, PicksTheHalfOfTheLanguage) {
    struct Case {
        int language;
        QString text;
        QString expected;
    };
    const QString method = QStringLiteral("Ошибка загрузки метода\r\nError of loading method");
    const Case cases[] = {
        {1, method, QStringLiteral("Ошибка загрузки метода")},
        {2, method, QStringLiteral("Error of loading method")},
        {1, QStringLiteral("один\r\ntwo\r\nтри"), QStringLiteral("один")},
        {2, QStringLiteral("один\r\ntwo\r\nтри"), QStringLiteral("two")},
        {2, QStringLiteral("только русский"), QStringLiteral("только русский")},
        {1, QStringLiteral("только русский"), QStringLiteral("только русский")},
        {2, QStringLiteral("lf\nonly"), QStringLiteral("only")},
        {5, method, QStringLiteral("Ошибка загрузки метода")}, // out of range counts as Russian
        {0, method, QStringLiteral("Ошибка загрузки метода")},
        {2, QString(), QString()},
    };
    for (const Case& c : cases) {
        // The language index is process-wide state, so each case sets it before calling Pick.
        setLanguageIndex(c.language);
        EXPECT_EQ(Pick(c.text), c.expected) << "language " << c.language << ": " << c.text.toStdString();
    }
    setLanguageIndex(5);
    Pick(method);
    // Pick does more than read an out-of-range index as Russian: it writes 1 back, and
    // languageIndex() reports that afterwards.
    EXPECT_EQ(languageIndex(), 1);
}

TEST(Prompt, RecordingPromptKeepsTextsAndAnswers) {
    auto recording = std::make_unique<RecordingPrompt>();
    RecordingPrompt* rec = recording.get();
    rec->answers = {true};
    // setPrompt installs the process-wide prompt and hands back the one it replaced. The raw
    // pointer rec stays usable because the prompt layer owns the object until the previous prompt
    // is put back.
    auto previous = setPrompt(std::move(recording));
    prompt().error(QStringLiteral("a"));
    EXPECT_TRUE(prompt().confirm(QStringLiteral("b?")));
    EXPECT_FALSE(prompt().confirm(QStringLiteral("c?"))); // queue empty: default no
    EXPECT_EQ(rec->texts(), (QStringList{QStringLiteral("a"), QStringLiteral("b?"), QStringLiteral("c?")}));
    setPrompt(std::move(previous));
}

TEST(Prompt, HeadlessConfirmationFollowsEnvironmentAndDefaultsToNo) {
    // StderrPrompt takes its confirmation answer from TARVEX_CONFIRM. Of the values tried here,
    // only "yes" confirms; an unset variable and any other value mean no. The variable is cleared
    // at the end so later tests do not inherit it.
    StderrPrompt p;
    qunsetenv("TARVEX_CONFIRM");
    EXPECT_FALSE(p.confirm(QStringLiteral("overwrite?")));
    qputenv("TARVEX_CONFIRM", "yes");
    EXPECT_TRUE(p.confirm(QStringLiteral("overwrite?")));
    qputenv("TARVEX_CONFIRM", "maybe");
    EXPECT_FALSE(p.confirm(QStringLiteral("overwrite?")));
    qunsetenv("TARVEX_CONFIRM");
}

TEST(SettingsStore, TypedReadsTreatDamagedValuesAsMissing) {
    QTemporaryDir dir;
    // Points QSettings at the temporary directory, so the store reads and writes
    // Orlend/TarvexPrint.conf there and the user's real settings are never touched.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
    {
        QDir().mkpath(dir.filePath(QStringLiteral("Orlend")));
        QFile f(dir.filePath(QStringLiteral("Orlend/TarvexPrint.conf")));
        // The file sits in its own block so that it is closed and flushed before the store reads
        // it.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(
            "[Template]\nTemplateCheck1=1\nTemplateCheck2=yes\nTemplateFile1=/t/a.fr3\nTemplateFile2=a, b\n");
    }
    SettingsStore store(QStringLiteral("Orlend"), QStringLiteral("TarvexPrint"), QStringLiteral("Template"));
    EXPECT_EQ(store.readBool(QStringLiteral("TemplateCheck1")), true);
    // "yes" is not read as a bool; only the 1 form is accepted here, and anything else comes back
    // as missing.
    EXPECT_EQ(store.readBool(QStringLiteral("TemplateCheck2")), std::nullopt);
    EXPECT_EQ(store.readString(QStringLiteral("TemplateFile1")), QStringLiteral("/t/a.fr3"));
    // QSettings reads an unquoted value with a comma as a string list, so "a, b" is not a plain
    // string and comes back as missing.
    EXPECT_EQ(store.readString(QStringLiteral("TemplateFile2")), std::nullopt);
    EXPECT_EQ(store.readInt(QStringLiteral("Absent")), std::nullopt);

    EXPECT_TRUE(store.writeBool(QStringLiteral("TemplateCheck3"), true));
    EXPECT_TRUE(store.writeString(QStringLiteral("TemplateFile3"), QStringLiteral("x, y.fr3")));
    SettingsStore again(QStringLiteral("Orlend"), QStringLiteral("TarvexPrint"), QStringLiteral("Template"));
    // A bool written by the store reads back as the integer 1. The comma value written by
    // writeString survives a fresh store intact.
    EXPECT_EQ(again.readInt(QStringLiteral("TemplateCheck3")), 1);
    EXPECT_EQ(again.readString(QStringLiteral("TemplateFile3")), QStringLiteral("x, y.fr3"));
}

TEST(NamedLock, OwnedThenTimesOutForASecondHolderInTheSameProcess) {
    // Putting the process id in the shared object's name keeps concurrent test runs from meeting
    // each other's lock.
    qputenv("TARVEX_SHM_PREFIX", QByteArray("plat_") + QByteArray::number(::getpid()) + '_');
    {
        NamedLock first;
        ASSERT_EQ(first.acquire(), NamedLock::Outcome::Owned);
        NamedLock second; // its own mapping: behaves like another process would
        // A second holder waits only the short timeout given (50), then gives up with TimedOut
        // instead of blocking.
        EXPECT_EQ(second.acquire(50), NamedLock::Outcome::TimedOut);
        EXPECT_FALSE(second.owned());
        first.release();
        EXPECT_EQ(second.acquire(50), NamedLock::Outcome::Owned);
    }
    // Called after the block, so both locks have been destroyed before the shared object is
    // unlinked.
    NamedLock::unlink();
    qunsetenv("TARVEX_SHM_PREFIX");
}
