/*
 * Writes raw signal samples as text: either a table of every channel, or the first channel under a
 * header of acquisition values. Both writers format integers by hand with digitsBefore and
 * sampleBefore into a reused buffer and pass it to OutputFile in large chunks. The file is
 * committed only after every write succeeded. An exception while building ends the run with an
 * error message.
 */
#include "SignalWriter.h"

#include "Bilingual.h"
#include "CodePage.h"
#include "JobRecord.h"
#include "OutputFile.h"
#include "Prompt.h"
#include "ValueFormat.h"

#include <QByteArray>
#include <algorithm>
#include <cstring>
#include <exception>
#include <vector>

using namespace tarvex::reports;

namespace tarvex::outputs {

using namespace tarvex::intake;

namespace {

// Two decimal digits per entry: the formatter takes a number apart two digits at a time.
constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Writes the decimal digits of `u` so that they end just before `end`; returns where they start.
inline char* digitsBefore(char* end, std::uint32_t u) {
    // Digits are produced from the right, two per division by 100. For example, 1234 stores "34"
    // and leaves 12 for the pair branch below. The caller must leave room for up to ten digits
    // before `end`.
    while (u >= 100) {
        const std::uint32_t pair = (u % 100) * 2;
        u /= 100;
        end -= 2;
        std::memcpy(end, kDigitPairs + pair, 2);
    }
    if (u >= 10) {
        end -= 2;
        std::memcpy(end, kDigitPairs + u * 2, 2);
    } else {
        *--end = static_cast<char>('0' + u);
    }
    return end;
}

// A sample's sign and digits ending before `end`; at most 11 characters (-2147483648).
inline char* sampleBefore(char* end, std::int32_t v) {
    // The magnitude is taken in unsigned arithmetic, so -2147483648, whose negation overflows
    // int32, becomes 2147483648 exactly.
    const std::uint32_t magnitude =
        v < 0 ? 0u - static_cast<std::uint32_t>(v) : static_cast<std::uint32_t>(v);
    char* start = digitsBefore(end, magnitude);
    if (v < 0)
        *--start = '-';
    return start;
}

// About a mebibyte of text per write: large enough that writing costs what the bytes cost.
constexpr std::size_t kChunkBytes = 1 << 20;

void tellBuildError() {
    tarvex::prompt().error(
        tarvex::Pick(QStringLiteral("Ошибка при экспорте сигнала\r\nError at export of a signal")));
}

// The shortest general form with up to 15 significant digits and a point, whatever the locale.
QString pointNumber(double value) {
    return GeneralNumber(value, 15, 0, QLocale::c());
}

} // namespace

void FormatSignalTableLines(std::span<const std::span<const std::int32_t>> channels, std::size_t from,
                            std::size_t to, char* out) {
    // Each cell is eleven blanks and a tab. The sample is written to end at the tab, so shorter
    // numbers stay right-aligned and each cell is 12 bytes, as SignalTableLineSize counts. Every
    // channel must hold at least `to` samples, since channel[p] is not checked.
    static constexpr char kBlankCell[12] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', '\t'};
    for (std::size_t p = from; p < to; ++p) {
        for (const auto& channel : channels) {
            std::memcpy(out, kBlankCell, sizeof kBlankCell);
            sampleBefore(out + 11, channel[p]);
            out += sizeof kBlankCell;
        }
        *out++ = '\r';
        *out++ = '\n';
    }
}

bool WriteSignalTable(const QString& fileName, std::span<const std::span<const std::int32_t>> channels) {
    OutputFile file(fileName);
    if (!file.open())
        return false;
    try {
        // The point count is the shortest channel's length. With no channels it is 0, and an empty
        // file is committed.
        std::size_t points = channels.empty() ? 0 : channels.front().size();
        for (const auto& channel : channels)
            points = std::min(points, channel.size());
        const std::size_t lineSize = SignalTableLineSize(channels.size());
        // A line of 4 channels is 50 bytes, so perChunk is 1048576 / 50 = 20971 lines. The buffer
        // holds the smaller of that and the whole table.
        const std::size_t perChunk = std::max<std::size_t>(1, kChunkBytes / lineSize);
        std::vector<char> chunk(std::min(points, perChunk) * lineSize);
        for (std::size_t from = 0; from < points; from += perChunk) {
            const std::size_t to = std::min(points, from + perChunk);
            FormatSignalTableLines(channels, from, to, chunk.data());
            if (!file.write(chunk.data(), static_cast<qint64>((to - from) * lineSize)))
                return false;
        }
    } catch (const std::exception&) {
        tellBuildError();
        return false;
    }
    return file.commit();
}

bool WriteSignalTable(const QString& fileName, const JobRecord& rec) {
    std::vector<std::span<const std::int32_t>> channels;
    // Channels beyond kMaxChannels are ignored, and a negative point count reads as zero. Each
    // channel is cut to the point count or to its own length, whichever is shorter.
    const int count = std::min<int>(rec.bChr_ChannelCount(), JobRecord::kMaxChannels);
    const std::size_t points = static_cast<std::size_t>(std::max(rec.iChr_PointCount(), 0));
    for (int c = 0; c < count; ++c) {
        const auto samples = rec.SignalChannel(c);
        channels.push_back(samples.first(std::min(points, samples.size())));
    }
    return WriteSignalTable(fileName, channels);
}

bool WriteSignalFile(const QString& fileName, const JobRecord& rec) {
    OutputFile file(fileName);
    if (!file.open())
        return false;
    try {
        const double rate = rec.fChr_Rate();
        const double scale = rec.dChr_AdcScale();
        // A rate or scale that is zero or negative writes 1 instead of its reciprocal. For
        // example, a rate of 10 gives cyctime=0.1.
        const QString header =
            QStringLiteral("Число точек:  cycles=") + QString::number(rec.iChr_PointCount()) +
            QStringLiteral("\r\nФактический интервал: cyctime=") + pointNumber(rate > 0 ? 1.0 / rate : 1.0) +
            QStringLiteral("\r\nшаг АЦП: coef=") + pointNumber(scale > 0 ? 1.0 / scale : 1.0) +
            QStringLiteral("\r\nЕдиницы измерений АЦП:  units='mV'\r\nDATA:\r\n");
        if (!file.write(tarvex::toCp1251(header)))
            return false;

        const auto samples =
            rec.bChr_ChannelCount() > 0 ? rec.SignalChannel(0) : std::span<const std::int32_t>();
        const std::size_t points =
            std::min(static_cast<std::size_t>(std::max(rec.iChr_PointCount(), 0)), samples.size());
        // The buffer is flushed whenever fewer than kLongestLine bytes remain, so the next sample
        // and its CR LF always fit.
        constexpr std::size_t kLongestLine = 13; // -2147483648 and CR LF
        std::vector<char> chunk(kChunkBytes);
        char* out = chunk.data();
        for (std::size_t p = 0; p < points; ++p) {
            char digits[12];
            char* start = sampleBefore(digits + sizeof digits, samples[p]);
            const std::size_t n = static_cast<std::size_t>(digits + sizeof digits - start);
            std::memcpy(out, start, n);
            out += n;
            *out++ = '\r';
            *out++ = '\n';
            if (static_cast<std::size_t>(chunk.data() + chunk.size() - out) < kLongestLine) {
                if (!file.write(chunk.data(), out - chunk.data()))
                    return false;
                out = chunk.data();
            }
        }
        if (!file.write(chunk.data(), out - chunk.data()))
            return false;
    } catch (const std::exception&) {
        tellBuildError();
        return false;
    }
    return file.commit();
}

} // namespace tarvex::outputs
