// The script fuzz entry's seed corpus and damaged variants of it, replayed in the normal build.

#include "script_fuzz_entry.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

TEST(ScriptFuzzReplay, SeedsAndDamagedSeedsRunClean) {
    const QDir dir(QStringLiteral(TARVEX_SOURCE_DIR "/tests/fuzz/corpus/script"));
    const QStringList seeds = dir.entryList(QDir::Files, QDir::Name);
    ASSERT_FALSE(seeds.isEmpty());
    for (const QString& s : seeds) {
        QFile f(dir.filePath(s));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QByteArray data = f.readAll();
        SCOPED_TRACE(s.toStdString());
        // Both ways of running it: alone and inside a prepared template.
        for (char mode : {'\x00', '\x01'}) {
            data[0] = mode;
            const auto* p = reinterpret_cast<const std::uint8_t*>(data.constData());
            EXPECT_EQ(scriptfuzz::runOne(p, size_t(data.size())), 0);
            for (int cut = 1; cut <= 4; ++cut)
                scriptfuzz::runOne(p, size_t(data.size()) * size_t(cut) / 5);
        }
    }
}
