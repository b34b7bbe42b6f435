// The transport, end to end: blocks published by tarvex-host in another process, read back
// through SharedBlockReader under a prefix of this test's own.

#include "SharedBlockReader.h"
#include "NamedLock.h"
#include "Prompt.h"
#include "SharedMemory.h"

#include "QtPrinters.h"
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <fcntl.h>

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tarvex::intake;

namespace {

// The host program is located through the build's TARVEX_BIN_DIR directory.
const QString kHost = QStringLiteral(TARVEX_BIN_DIR "/tarvex-host");

class Transport : public ::testing::Test {
protected:
    // The process id plus a counter gives each test its own prefix. The environment variable set
    // here is inherited by every tarvex-host started later, so this process and the host use the
    // same objects.
    void SetUp() override {
        static int serial = 0;
        prefix = QStringLiteral("tw%1_%2_").arg(::getpid()).arg(++serial).toUtf8();
        qputenv("TARVEX_SHM_PREFIX", prefix);
    }
    // The host clears while the prefix is still set, so only this test's objects are removed.
    void TearDown() override {
        host({QStringLiteral("clear")});
        qunsetenv("TARVEX_SHM_PREFIX");
    }

    // Runs tarvex-host with the test's prefix and returns its exit code.
    int host(const QStringList& args) {
        QProcess p;
        p.start(kHost, args);
        p.waitForFinished(30000);
        return p.exitCode();
    }
    // Writes the bytes to a temporary file and has the host publish them as the given kind; a
    // failed ASSERT here returns from put only, not from the test.
    void put(int kind, const QByteArray& bytes) {
        const QString path = dir.filePath(QStringLiteral("block%1").arg(kind));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        ASSERT_EQ(host({QStringLiteral("put"), QString::number(kind), path}), 0);
    }
    // Copies the 96 header bytes as they are now published; an unmappable header gives an empty
    // array.
    static QByteArray publishedHeader() {
        tarvex::SharedMemory header = tarvex::SharedMemory::open("TarvexConfigFile");
        const std::uint8_t* view = header.map();
        return view ? QByteArray(reinterpret_cast<const char*>(view), 96) : QByteArray();
    }
    static QByteArray bufferBytes(SharedBlockReader& w) {
        return QByteArray(reinterpret_cast<const char*>(w.buffer().data()),
                          static_cast<qsizetype>(w.buffer().size()));
    }

    QByteArray prefix;
    QTemporaryDir dir;
};

TEST_F(Transport, NoHeaderMeansEveryReadFails) {
    put(1, "abc"); // the block exists, but without the header nothing states its size
    // With the header object unlinked, every kind from 1 to 16 fails, since reading the header is
    // the first step.
    tarvex::SharedMemory::unlink("TarvexConfigFile");
    for (int kind = 1; kind <= 16; ++kind) {
        SharedBlockReader worker;
        EXPECT_FALSE(worker.readBlock(BlockKind::Header) && worker.readBlock(kind)) << kind;
    }
    SharedBlockReader unopened;
    // A reader that has read no header has nothing to write back.
    EXPECT_FALSE(unopened.writeHeaderBack());
}

TEST_F(Transport, ChromatogramReadClearsOnlyItsMark) {
    const QByteArray chrom(5000, 'c');
    put(1, chrom);
    put(9, "BMxx");
    const QByteArray before = publishedHeader();
    ASSERT_EQ(before.size(), 96);
    // Byte 35 is 1 after kind 1 was put; reading kind 1 and writing back must turn it to 0 and
    // leave the other 95 bytes as they were.
    ASSERT_EQ(before[35], 1);

    SharedBlockReader worker;
    ASSERT_TRUE(worker.readBlock(BlockKind::Header));
    ASSERT_TRUE(worker.readBlock(1));
    EXPECT_EQ(bufferBytes(worker), chrom);
    // After a read the buffer's position starts at 0.
    EXPECT_EQ(worker.buffer().position(), 0U);
    ASSERT_TRUE(worker.writeHeaderBack());

    const QByteArray after = publishedHeader();
    EXPECT_EQ(after[35], 0);
    for (int i = 0; i < 96; ++i) {
        if (i != 35) {
            EXPECT_EQ(after[i], before[i]) << "header byte " << i;
        }
    }
}

TEST_F(Transport, ProtocolAndPacketShareTheObjectButNotTheFields) {
    put(7, QByteArray(10, 'p'));
    put(14, QByteArray(20, 'k')); // replaces the shared object's bytes
    SharedBlockReader worker;
    ASSERT_TRUE(worker.readBlock(BlockKind::Header));
    // Sizes stay per kind even though both kinds share one object: reading 14 leaves byte 52 set,
    // reading 7 clears it and yields the first 10 of the 20 bytes kind 14 wrote.
    EXPECT_EQ(worker.sizeOf(7), 10);
    EXPECT_EQ(worker.sizeOf(14), 20);
    ASSERT_TRUE(worker.readBlock(14));
    EXPECT_EQ(bufferBytes(worker), QByteArray(20, 'k'));
    EXPECT_EQ(worker.header()[72], 0);
    EXPECT_EQ(worker.header()[52], 1);
    ASSERT_TRUE(worker.readBlock(7));
    EXPECT_EQ(bufferBytes(worker), QByteArray(10, 'k'));
    EXPECT_EQ(worker.header()[52], 0);
}

TEST_F(Transport, ZeroSizeBlockIsAnEmptySuccessfulRead) {
    // A zero-size block reads successfully and still clears its byte 33.
    put(3, QByteArray());
    SharedBlockReader worker;
    ASSERT_TRUE(worker.readBlock(BlockKind::Header));
    EXPECT_TRUE(worker.readBlock(3));
    EXPECT_EQ(worker.buffer().size(), 0U);
    EXPECT_EQ(worker.header()[33], 0);
}

TEST_F(Transport, SizesOutsideTheObjectAreFailedReads) {
    put(1, QByteArray(100, 'x'));
    QByteArray header = publishedHeader();
    struct Case {
        std::int32_t stated;
        bool ok;
    };
    // Each case writes a stated size at offset 4 of a header copy and republishes it as kind 8.
    // 100 fits the 100-byte object, while 101, 2^30 and -5 are refused.
    for (const Case c : {Case{100, true}, Case{101, false}, Case{1 << 30, false}, Case{-5, false}}) {
        std::memcpy(header.data() + 4, &c.stated, 4);
        put(8, header);
        SharedBlockReader worker;
        ASSERT_TRUE(worker.readBlock(BlockKind::Header));
        EXPECT_EQ(worker.readBlock(1), c.ok) << "stated size " << c.stated;
    }
    // Kinds outside 1..16 other than the header have size 0; kind 8 is the 96-byte header even
    // before anything is read.
    EXPECT_EQ(SharedBlockReader().sizeOf(0), 0);
    EXPECT_EQ(SharedBlockReader().sizeOf(17), 0);
    EXPECT_EQ(SharedBlockReader().sizeOf(8), 96);
}

TEST_F(Transport, ObjectsOthersMayWriteAreRefused) {
    put(2, "method");
    const std::string name = tarvex::shmObjectName("TarvexMethodFile");
    const int fd = ::shm_open(name.c_str(), O_RDWR, 0);
    ASSERT_GE(fd, 0);
    // Mode 0666 makes the method object writable by anyone.
    ASSERT_EQ(::fchmod(fd, 0666), 0);
    ::close(fd);

    auto recording = std::make_unique<tarvex::RecordingPrompt>();
    // A raw pointer is kept because ownership of the recorder moves into setPrompt; the refusal
    // must log exactly one entry naming the object.
    auto* rec = recording.get();
    auto previous = tarvex::setPrompt(std::move(recording));
    SharedBlockReader worker;
    ASSERT_TRUE(worker.readBlock(BlockKind::Header));
    EXPECT_FALSE(worker.readBlock(2));
    ASSERT_EQ(rec->entries.size(), 1U);
    EXPECT_EQ(rec->entries[0].kind, tarvex::RecordingPrompt::Kind::Log);
    EXPECT_TRUE(rec->entries[0].text.contains(QStringLiteral("TarvexMethodFile")));
    tarvex::setPrompt(std::move(previous));
}

TEST_F(Transport, LockHeldTooLongDelaysTheReadByTheWaitOnly) {
    put(1, "chrom");
    SharedBlockReader worker;
    ASSERT_TRUE(worker.readBlock(BlockKind::Header));
    QProcess holder;
    // The holder prints "held" once it owns the lock and keeps it for 1500 ms.
    holder.start(kHost, {QStringLiteral("hold-lock"), QStringLiteral("1500")});
    ASSERT_TRUE(holder.waitForReadyRead(10000));
    ASSERT_TRUE(holder.readAll().startsWith("held"));

    QElapsedTimer timer;
    timer.start();
    const bool ok = worker.readBlock(1);
    const qint64 elapsed = timer.elapsed();
    // Checked right after the read: the read must have waited about a second, then given up the
    // wait and still succeeded while the holder was alive, rather than waiting for the lock's
    // release.
    const bool holderStillHolding = holder.state() == QProcess::Running && !holder.waitForFinished(0);
    EXPECT_TRUE(ok);
    EXPECT_GE(elapsed, 900); // it did wait for the lock...
    EXPECT_TRUE(holderStillHolding) << "the read waited " << elapsed << " ms, until the holder let go";
    holder.waitForFinished(10000);
}

TEST_F(Transport, LockOfADeadOwnerCountsAsAcquired) {
    QProcess holder;
    holder.start(kHost, {QStringLiteral("hold-lock"), QStringLiteral("60000")});
    ASSERT_TRUE(holder.waitForReadyRead(10000));
    // Killing the holder leaves the lock held by a dead process; acquire must report Owned within
    // 100 ms instead of timing out.
    holder.kill();
    holder.waitForFinished(10000);
    tarvex::NamedLock lock;
    EXPECT_EQ(lock.acquire(100), tarvex::NamedLock::Outcome::Owned);
}

} // namespace
