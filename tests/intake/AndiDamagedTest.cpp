// Damaged and oversized ANDI files: each is refused by tarvex-host import with exit status 2 and
// one message, quickly and in little memory, and the job published before it stays published.

#include "AndiFixture.h"
#include "AndiImport.h"
#include "AndiToJob.h"
#include "ChromPicture.h"
#include "NetcdfLayout.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

namespace {

void putWord(QByteArray& out, std::uint64_t v, int width) {
    for (int i = width - 1; i >= 0; --i)
        out.append(static_cast<char>((v >> (8 * i)) & 0xFF));
}

/// A classic netCDF header (CDF-1, 2 or 5) of an ANDI trace declaring `points` float samples,
/// written by hand so that it can declare what no library would write; the file is then
/// `fileSize` bytes long.
QByteArray declaredTrace(int version, std::uint64_t points, int fileSize) {
    const int count = version == 5 ? 8 : 4, offset = version == 1 ? 4 : 8;
    const auto name = [&](QByteArray& out, const QByteArray& text) {
        putWord(out, static_cast<std::uint64_t>(text.size()), count);
        out.append(text);
        out.append(QByteArray((4 - text.size() % 4) % 4, '\0'));
    };
    QByteArray h("CDF");
    h.append(static_cast<char>(version));
    putWord(h, 0, count); // records
    putWord(h, 0x0A, 4);
    putWord(h, 1, count);
    name(h, "point_number");
    putWord(h, points, count);
    putWord(h, 0x0C, 4);
    putWord(h, 1, count);
    name(h, "aia_template_revision");
    putWord(h, 2, 4); // char
    putWord(h, 3, count);
    h.append("1.0", 3);
    h.append('\0');
    putWord(h, 0x0B, 4);
    putWord(h, 2, count);
    QList<int> begins;
    const auto variable = [&](const QByteArray& varName, int rank, int type, std::uint64_t bytes) {
        name(h, varName);
        putWord(h, static_cast<std::uint64_t>(rank), count);
        if (rank == 1)
            putWord(h, 0, count);
        putWord(h, 0, 4);
        putWord(h, 0, count); // no attributes
        putWord(h, static_cast<std::uint64_t>(type), 4);
        putWord(h, std::min<std::uint64_t>(bytes, 0xFFFFFFFFu), count);
        begins << static_cast<int>(h.size());
        putWord(h, 0, offset);
    };
    variable("actual_sampling_interval", 0, 5, 4);
    variable("ordinate_values", 1, 5, points * 4);
    // Data begin right after the header.
    const auto patch = [&](int at, std::uint64_t value) {
        QByteArray word;
        putWord(word, value, offset);
        h.replace(at, offset, word);
    };
    const auto headerSize = static_cast<std::uint64_t>(h.size());
    patch(begins[0], headerSize);
    patch(begins[1], headerSize + 4);
    h.append("\x3d\xcc\xcc\xcd", 4); // interval 0.1 s
    if (h.size() < fileSize)
        h.append(QByteArray(fileSize - h.size(), '\x01'));
    return h;
}

/// The file of `fixture`, cut inside variable `where`.
QByteArray cutInside(const AndiFixture& fixture, const QString& dirPath, const char* where) {
    const QString path = dirPath + QStringLiteral("/whole.cdf");
    EXPECT_TRUE(fixture.write(path));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    tarvex::host::NetcdfLayout layout;
    QString error;
    EXPECT_TRUE(
        tarvex::host::parseNetcdfLayout(bytes, static_cast<std::uint64_t>(bytes.size()), &layout, &error));
    const tarvex::host::NetcdfVariable* v = layout.find(QLatin1String(where));
    EXPECT_NE(v, nullptr);
    return v ? bytes.left(static_cast<qsizetype>(v->begin + 6)) : QByteArray();
}

struct Host {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    Host() {
        env.insert(QStringLiteral("TARVEX_SHM_PREFIX"), QStringLiteral("andi_damaged_%1_").arg(getpid()));
    }
    ~Host() { run({QStringLiteral("clear")}); }
    int run(const QStringList& args, QString* out = nullptr, QString* err = nullptr, qint64* ms = nullptr) {
        QProcess p;
        p.setProcessEnvironment(env);
        QElapsedTimer clock;
        clock.start();
        p.start(QStringLiteral(TARVEX_BIN_DIR "/tarvex-host"), args);
        if (!p.waitForFinished(60000))
            return -1;
        if (ms)
            *ms = clock.elapsed();
        if (out)
            *out = QString::fromUtf8(p.readAllStandardOutput());
        if (err)
            *err = QString::fromUtf8(p.readAllStandardError());
        return p.exitCode();
    }
};

TEST(AndiDamaged, RefusedWithExitTwoOneMessageAndNothingPublished) {
    QTemporaryDir dir;
    Host host;
    // A good run is published first; every refused file must leave it in place.
    const QString good = dir.filePath(QStringLiteral("good.cdf"));
    ASSERT_TRUE(AndiFixture::sample().write(good));
    ASSERT_EQ(host.run({QStringLiteral("import"), good, QStringLiteral("--publish")}), 0);
    QString before;
    ASSERT_EQ(host.run({QStringLiteral("inspect"), QStringLiteral("--no-signal")}, &before), 0);
    ASSERT_TRUE(before.contains(QStringLiteral("Refinery gas")));

    QByteArray random(4096, '\0');
    QRandomGenerator rng(28);
    for (char& c : random)
        c = static_cast<char>(rng.bounded(256));
    QByteArray randomAfterMagic = random;
    randomAfterMagic.replace(0, 4, QByteArray("CDF\x02", 4));
    AndiFixture late = AndiFixture::sample();
    late.delay = 400; // 4000 points of padding before a run of 3000

    struct Case {
        const char* what;
        QByteArray bytes;
        const char* says;
    };
    const Case cases[] = {
        {"cut inside the trace", cutInside(AndiFixture::sample(), dir.path(), "ordinate_values"),
         "the file is cut short"},
        {"cut inside the peak table", cutInside(AndiFixture::sample(), dir.path(), "peak_area"),
         "the file is cut short"},
        {"10^8 points declared in 4 KB", declaredTrace(1, 100'000'000, 4096),
         "declares 100000000 points in ordinate_values, more than the 10000000"},
        {"CDF-5 with 10^12 points", declaredTrace(5, 1'000'000'000'000, 4096),
         "declares 1000000000000 points in ordinate_values"},
        {"CDF-2 declaring 2^31 points", declaredTrace(2, 1ULL << 31, 4096), "declares 2147483648 points"},
        {"random bytes", random, "not a netCDF file"},
        {"random bytes after the netCDF signature", randomAfterMagic, "damaged netCDF file"},
        {"a delay longer than the run", QByteArray(), "would put 4000 points before a signal of 3000 points"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = dir.filePath(QStringLiteral("damaged.cdf"));
        if (c.bytes.isEmpty()) {
            ASSERT_TRUE(late.write(path));
        } else {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(c.bytes);
        }
        QString out, err;
        qint64 ms = 0;
        EXPECT_EQ(host.run({QStringLiteral("import"), path, QStringLiteral("--publish")}, &out, &err, &ms),
                  2);
        EXPECT_LT(ms, 2000);
        EXPECT_EQ(err.count(QLatin1Char('\n')), 1) << err.toStdString();
        EXPECT_TRUE(err.contains(QLatin1String(c.says))) << err.toStdString();
        EXPECT_TRUE(out.isEmpty()) << out.toStdString();
        QString after;
        ASSERT_EQ(host.run({QStringLiteral("inspect"), QStringLiteral("--no-signal")}, &after), 0);
        EXPECT_EQ(after, before);

        // The reader of bytes in memory (the fuzz entry's) refuses it alike.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        tarvex::host::AndiRun run;
        QString error;
        EXPECT_FALSE(tarvex::host::readAndiBytes(f.readAll(), QStringLiteral("damaged.cdf"), &run, &error));
        EXPECT_TRUE(error.contains(QLatin1String(c.says))) << error.toStdString();
    }
    // Every import above, the good one included, stayed under 100 MB. In a sanitizer build the
    // sanitizer's own shadow memory and quarantine come on top, so the bound holds for the normal build.
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
#if defined(__SANITIZE_ADDRESS__)
    EXPECT_LT(usage.ru_maxrss, 300 * 1024) << "kB";
#else
    EXPECT_LT(usage.ru_maxrss, 100 * 1024) << "kB";
#endif
}

TEST(AndiDamaged, TheFuzzSeedsReadAndEveryCutOfThemIsRefused) {
    for (const char* seed : {"classic.cdf", "offset64.cdf"}) {
        SCOPED_TRACE(seed);
        QFile f(QStringLiteral(TARVEX_ANDI_SEEDS "/") + QLatin1String(seed));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        tarvex::host::AndiRun run;
        QString error;
        ASSERT_TRUE(tarvex::host::readAndiBytes(bytes, QLatin1String(seed), &run, &error))
            << error.toStdString();
        EXPECT_EQ(run.peaks.size(), 2u);
        EXPECT_DOUBLE_EQ(run.injectionVolume, 1.0);
        // A file cut anywhere is refused: in the header as damaged, after it as cut short.
        for (qsizetype size = 0; size < bytes.size(); size += 7) {
            EXPECT_FALSE(tarvex::host::readAndiBytes(bytes.left(size), QLatin1String(seed), &run, &error))
                << size;
            EXPECT_FALSE(error.isEmpty());
        }
    }
    // Inputs the fuzzer found (a sampling interval of 1e-23 s, ...) go the whole way to the
    // picture; the sanitizer round checks them.
    QDir corpus(QStringLiteral(TARVEX_ANDI_SEEDS));
    for (const QString& name : corpus.entryList(QDir::Files)) {
        SCOPED_TRACE(name.toStdString());
        QFile f(corpus.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        tarvex::host::AndiRun run;
        QString error;
        if (!tarvex::host::readAndiBytes(f.readAll(), name, &run, &error))
            continue;
        tarvex::host::rescaleAndiPeaks(&run, tarvex::host::checkAndiUnits(run));
        const QJsonObject job = tarvex::host::andiJob(run);
        std::vector<std::vector<std::int32_t>> signal(1);
        for (const QJsonValue v : job.value(QStringLiteral("signal")).toArray().at(0).toArray())
            signal[0].push_back(static_cast<std::int32_t>(v.toDouble()));
        EXPECT_FALSE(
            tarvex::host::drawChromatogram(job, signal, job.value(QStringLiteral("picture")).toObject())
                .isEmpty());
    }
}

} // namespace
