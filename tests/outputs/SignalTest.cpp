// The signal table and the signal file with a header.

#include <gtest/gtest.h>

#include "CodePage.h"
#include "JobEncoder.h"
#include "OutputTestSupport.h"
#include "SignalWriter.h"

#include "QtPrinters.h"

#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <clocale>
#include <string>
#include <vector>

using namespace tarvex::outputs;

namespace {

// Each test gets its own temporary directory and its own prompt recorder, so files and errors
// never carry over.
class Signal : public ::testing::Test {
protected:
    // Keys in chromatogramChanges overwrite or add fields of the edge job's chromatogram before
    // encoding. All other fields keep the edge job's values.
    TestJob jobWith(const QJsonObject& chromatogramChanges = {}) {
        QJsonObject job = readJobFile(QStringLiteral("tests/outputs/edge-job.json"));
        QJsonObject chrom = job[QStringLiteral("chromatogram")].toObject();
        for (auto it = chromatogramChanges.begin(); it != chromatogramChanges.end(); ++it)
            chrom[it.key()] = it.value();
        job[QStringLiteral("chromatogram")] = chrom;
        TestJob decoded;
        decodeJob(job, decoded);
        return decoded;
    }
    // Paths live in the fixture's temporary directory, which is removed with the fixture.
    QString path(const char* name) const { return dir.filePath(QLatin1String(name)); }

    QTemporaryDir dir;
    PromptRecorder prompts;
};

TEST_F(Signal, SampleJobMatchesCheckedFiles) {
    const QJsonObject json = readJobFile(QStringLiteral("examples/natural-gas.json"));
    TestJob job;
    decodeJob(json, job);
    ASSERT_TRUE(WriteSignalTable(path("table.chrom"), *job.rec));
    const QByteArray table = readFile(path("table.chrom"));
    EXPECT_TRUE(matchesGolden(table, QStringLiteral("natural-gas.chrom")));

    // The samples as the host's encoder made them, before they crossed the wire and the decoder.
    std::vector<std::vector<std::int32_t>> sent;
    QString error;
    // jobSignal gives the samples as the encoder produced them. The table is therefore also
    // checked against the source data, not only against a golden copy.
    ASSERT_TRUE(tarvex::host::jobSignal(json, &sent, &error)) << error.toStdString();
    // The sample job carries two channels.
    ASSERT_EQ(sent.size(), 2u);
    QByteArray expected;
    // Rows go by sample index across the channels. Each value is right-justified to 11 characters
    // and followed by a tab, and each row ends in CRLF. For example, 42 becomes nine spaces, "42"
    // and a tab.
    for (std::size_t p = 0; p < sent[0].size(); ++p) {
        for (const auto& channel : sent)
            expected += QByteArray::number(channel[p]).rightJustified(11, ' ') + '\t';
        expected += "\r\n";
    }
    EXPECT_EQ(table, expected);

    ASSERT_TRUE(WriteSignalFile(path("signal.txt"), *job.rec));
    EXPECT_TRUE(matchesGolden(readFile(path("signal.txt")), QStringLiteral("natural-gas-signal.txt")));
    EXPECT_TRUE(prompts.errors().isEmpty());
}

TEST_F(Signal, EdgeJobMatchesCheckedFiles) {
    const TestJob job = jobWith();
    ASSERT_TRUE(WriteSignalTable(path("table.chrom"), *job.rec));
    const QByteArray table = readFile(path("table.chrom"));
    EXPECT_TRUE(matchesGolden(table, QStringLiteral("edge-job.chrom")));
    // Three channels: three padded values, each followed by a tab; the extreme samples.
    EXPECT_TRUE(table.startsWith("       1234\t          1\t         -1\t\r\n-2147483648\t"));
    ASSERT_TRUE(WriteSignalFile(path("signal.txt"), *job.rec));
    EXPECT_TRUE(matchesGolden(readFile(path("signal.txt")), QStringLiteral("edge-job-signal.txt")));
}

TEST_F(Signal, HeaderNumbers) {
    // cyctime is the reciprocal of the rate and coef the reciprocal of dChr_AdcScale, and either
    // is 1 when its input is zero or negative. For example, 0.004 gives 250. A rate of 0.1 stored
    // as a float is slightly off 0.1, hence 9.99999985098839.
    const struct {
        double rate;
        double scale;
        const char* interval;
        const char* step;
    } cases[] = {
        {0.5, 0.004, "cyctime=2\r\n", "coef=250\r\n"},
        {0, 0, "cyctime=1\r\n", "coef=1\r\n"},
        {-4, -1, "cyctime=1\r\n", "coef=1\r\n"},
        {3, 3, "cyctime=0.333333333333333\r\n", "coef=0.333333333333333\r\n"},
        {0.1, 1e-7, "cyctime=9.99999985098839\r\n", "coef=10000000\r\n"}, // the rate is a float
    };
    for (const auto& c : cases) {
        const TestJob job =
            jobWith({{QStringLiteral("fChr_Rate"), c.rate}, {QStringLiteral("dChr_AdcScale"), c.scale}});
        ASSERT_TRUE(WriteSignalFile(path("signal.txt"), *job.rec));
        const QByteArray bytes = readFile(path("signal.txt"));
        // The preceding ": " is part of the match, so the value must come right after a colon and
        // space.
        EXPECT_TRUE(bytes.contains(QByteArray(": ") + c.interval)) << c.rate << "\n"
                                                                   << bytes.left(120).toStdString();
        EXPECT_TRUE(bytes.contains(QByteArray(": ") + c.step)) << c.scale;
    }
}

TEST_F(Signal, PointWhateverTheRegionalSettingsAndThoseKept) {
    // The current C numeric locale is saved so the test can restore it at the end.
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    const std::string before = previous ? previous : "C";
    // Neither comma-decimal locale may exist on the machine. The test still runs, and the message
    // only says which case it met.
    const bool commaLocale =
        std::setlocale(LC_NUMERIC, "ru_RU.UTF-8") || std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    const QLocale qtBefore(QLocale::German, QLocale::Germany);
    QLocale::setDefault(qtBefore);
    // Read after switching, so the check below shows the writer leaves the process locale as it
    // found it.
    const std::string cBefore = std::setlocale(LC_NUMERIC, nullptr);

    const TestJob job = jobWith({{QStringLiteral("fChr_Rate"), 4}, {QStringLiteral("dChr_AdcScale"), 0.5}});
    ASSERT_TRUE(WriteSignalFile(path("signal.txt"), *job.rec));
    const QByteArray bytes = readFile(path("signal.txt"));
    // A rate of 4 gives 0.25, which must be written with a point whatever locale is active.
    EXPECT_TRUE(bytes.contains("cyctime=0.25\r\n"))
        << (commaLocale ? "with" : "without") << " a comma C locale";
    EXPECT_EQ(std::string(std::setlocale(LC_NUMERIC, nullptr)), cBefore);
    EXPECT_EQ(QLocale(), qtBefore);

    // Both Qt's default and the C locale go back to how they were before the test.
    QLocale::setDefault(QLocale::c());
    std::setlocale(LC_NUMERIC, before.c_str());
}

TEST_F(Signal, FailuresAreToldAndLeaveNoFile) {
    const TestJob job = jobWith();
    const QString missing = path("no-such-dir/table.chrom");
    EXPECT_FALSE(WriteSignalTable(missing, *job.rec));
    EXPECT_FALSE(WriteSignalFile(missing, *job.rec));
    // Each failed write reports one error naming the path, so the two calls give two identical
    // messages.
    EXPECT_EQ(prompts.errors(),
              QStringList(2, QStringLiteral("Невозможно получить доступ к файлу ") + missing));
    // The failed writes leave no file behind.
    EXPECT_FALSE(QFile::exists(missing));

    // An existing file is replaced whole.
    QFile old(path("old.chrom"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write(QByteArray(1000, 'x'));
    old.close();
    ASSERT_TRUE(WriteSignalTable(path("old.chrom"), *job.rec));
    // 5 rows of 3 channels at 11 characters plus a tab, then CRLF: 5 × (36 + 2) = 190 bytes. Any
    // of the 1000 old bytes left over would show.
    EXPECT_EQ(readFile(path("old.chrom")).size(), 5 * (3 * 12 + 2));
}

TEST(SignalTable, ChannelsOfUnequalLengthStopAtTheShortest) {
    const std::vector<std::int32_t> a{1, 2, 3};
    const std::vector<std::int32_t> b{10};
    // This overload takes channels as spans directly, with no job record. Rows stop at the
    // shortest channel, so lengths 3 and 1 give one row.
    const std::span<const std::int32_t> channels[] = {a, b};
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("t.chrom"));
    ASSERT_TRUE(WriteSignalTable(file, channels));
    EXPECT_EQ(readFile(file), QByteArray("          1\t         10\t\r\n"));
}

} // namespace
