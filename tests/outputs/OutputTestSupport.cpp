/*
 * Helpers shared by the output tests. They read a job from the source tree, pass it through the
 * host encoder and the record decoder, and give a fixed locale and clock so output repeats
 * exactly. matchesGolden compares bytes with checked golden files, or rewrites them when
 * TARVEX_UPDATE_GOLDEN is set. decodeJob fills a TestJob whose record, settings and width table
 * the writers then read. PromptRecorder installs a recording prompt for its lifetime so a test can
 * read the errors the writers reported.
 */
#include <gtest/gtest.h>

#include "OutputTestSupport.h"

#include "JobEncoder.h"
#include "SharedBlockReader.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <cstring>

using namespace tarvex::outputs;

using namespace tarvex::intake;

// A file that cannot be opened yields an empty array. readJobFile flags that as a missing job, and
// matchesGolden sees it as a zero-byte golden file.
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QJsonObject readJobFile(const QString& name) {
    // The path is built from the compile-time source directory, so tests find their files from any
    // working directory.
    const QByteArray bytes = readFile(QStringLiteral(TARVEX_SOURCE_DIR "/") + name);
    EXPECT_FALSE(bytes.isEmpty()) << "missing job file " << name.toStdString();
    // Malformed JSON is not reported here; it gives an empty object that later fails in encodeJob.
    return QJsonDocument::fromJson(bytes).object();
}

void decodeJob(const QJsonObject& job, TestJob& out) {
    tarvex::host::EncodedJob blocks;
    QString error;
    // ASSERT_TRUE only returns from decodeJob, so on failure `out` is left partly filled and the
    // calling test goes on with it.
    ASSERT_TRUE(tarvex::host::encodeJob(job, &blocks, &error)) << error.toStdString();
    // The settings block is copied byte for byte into PrintSettings. The chromatogram block is
    // copied into a BlockBuffer, the type DecodeChromatogram takes.
    out.settings.assign(reinterpret_cast<const std::uint8_t*>(blocks.printSettings.constData()),
                        static_cast<std::size_t>(blocks.printSettings.size()));
    BlockBuffer buffer;
    buffer.resize(static_cast<std::size_t>(blocks.chromatogram.size()));
    std::memcpy(buffer.data(), blocks.chromatogram.constData(),
                static_cast<std::size_t>(blocks.chromatogram.size()));
    // The record learns about the additional-calculation graphs from the settings before it
    // decodes the chromatogram.
    out.rec->SetHasAddCalcGraphs(out.settings.bPrint_AddCalcGraphs());
    ASSERT_TRUE(out.rec->DecodeChromatogram(buffer, true, true));
    // Slots 0–11 take the peak columns, 12–21 the identification columns and 22–31 the group
    // columns. A setting of 10 characters becomes 75 units.
    for (int i = 0; i < 12; ++i)
        out.widths[static_cast<std::size_t>(i)] = out.settings.fPeakCol_Width(i) * 7.5;
    for (int i = 0; i < 10; ++i) {
        out.widths[static_cast<std::size_t>(12 + i)] = out.settings.fIdentCol_Width(i) * 7.5;
        out.widths[static_cast<std::size_t>(22 + i)] = out.settings.fGroupCol_Width(i) * 7.5;
    }
}

QLocale goldenLocale() {
    // Decimal comma and no thousands separator, so 1234.5 appears as 1234,5 in the golden files.
    QLocale locale(QLocale::Russian, QLocale::Russia);
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale;
}

ResultContext goldenContext() {
    ResultContext context;
    context.locale = goldenLocale();
    // A fixed creation time keeps timestamps in the output identical between runs.
    context.now = QDateTime(QDate(2025, 12, 11), QTime(9, 30, 15));
    return context;
}

::testing::AssertionResult matchesGolden(const QByteArray& actual, const QString& name) {
    const QString path = QStringLiteral(TARVEX_SOURCE_DIR "/tests/outputs/golden/") + name;
    // In update mode nothing is compared; the actual bytes become the new golden file.
    if (qEnvironmentVariableIsSet("TARVEX_UPDATE_GOLDEN")) {
        QFile f(path);
        // A short write counts as failure, so a truncated golden file is never reported as
        // updated.
        if (!f.open(QIODevice::WriteOnly) || f.write(actual) != actual.size())
            return ::testing::AssertionFailure() << "cannot write " << path.toStdString();
        return ::testing::AssertionSuccess();
    }
    const QByteArray golden = readFile(path);
    if (golden == actual)
        return ::testing::AssertionSuccess();
    // `at` stops at the first differing byte, or at the end of the shorter array when one is a
    // prefix of the other.
    qsizetype at = 0;
    while (at < golden.size() && at < actual.size() && golden[at] == actual[at])
        ++at;
    // The excerpt starts at the beginning of the golden line holding that byte and runs 40 bytes
    // past it. A difference at byte 105 on a line starting at 100 shows bytes 100 to 144 of each.
    const qsizetype lineStart = golden.lastIndexOf('\n', at - 1) + 1;
    return ::testing::AssertionFailure()
           << name.toStdString() << " differs at byte " << at << " (golden " << golden.size()
           << " bytes, actual " << actual.size()
           << ")\n golden: " << golden.mid(lineStart, at - lineStart + 40).toStdString()
           << "\n actual: " << actual.mid(lineStart, at - lineStart + 40).toStdString();
}

PromptRecorder::PromptRecorder() {
    // The raw pointer is taken before ownership moves into setPrompt.
    auto recording = std::make_unique<tarvex::RecordingPrompt>();
    prompt = recording.get();
    // The prompt that was installed before is kept so the destructor can put it back.
    previous_ = tarvex::setPrompt(std::move(recording));
}

PromptRecorder::~PromptRecorder() {
    // Restoring the earlier prompt keeps one test's recorded messages from reaching the next.
    tarvex::setPrompt(std::move(previous_));
}

// Only entries of kind Error are returned, in the order they were recorded; other kinds are
// skipped.
QStringList PromptRecorder::errors() const {
    QStringList out;
    for (const auto& e : prompt->entries)
        if (e.kind == tarvex::RecordingPrompt::Kind::Error)
            out << e.text;
    return out;
}
