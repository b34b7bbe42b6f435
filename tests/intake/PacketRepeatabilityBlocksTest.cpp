// The protocol, packet, repeatability and peak-property readers against blocks the host
// stand-in encodes: short blocks, host records of other sizes and counts the block cannot hold.

#include "PacketRepeatabilityBlocks.h"
#include "GasolineRecord.h"
#include "PacketBlock.h"
#include "PeakPropertyRecord.h"
#include "RepeatabilityBlock.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

using namespace tarvex::intake;

namespace {

// An invalid text gives a null document, whose object is empty, so a typo in a case silently
// becomes an empty job.
QJsonObject json(const char* text) {
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

// Encodes all report blocks of the job and returns the bytes of the wanted kind; a missing kind
// adds a non-fatal failure and returns an empty array, so the test goes on with a zero-length
// block.
QByteArray block(const QJsonObject& job, int kind) {
    for (const auto& [k, bytes] : tarvex::host::encodeReportBlocks(job))
        if (k == kind)
            return bytes;
    ADD_FAILURE() << "no block " << kind;
    return {};
}

// Adapt a QByteArray to the pointer-and-length form the readers take.
const std::uint8_t* bytes(const QByteArray& b) {
    return reinterpret_cast<const std::uint8_t*>(b.constData());
}
std::size_t size(const QByteArray& b) {
    return static_cast<std::size_t>(b.size());
}

TEST(GasolineRecord, ReadsEveryFieldAndZeroesWhatAShortBlockLacks) {
    const QByteArray full = block(json(R"({"protocol": {"TempAir": 21.5, "Fractional_Composition90": 161.3,
        "Fractional_Composition_error": 2.1, "Density_20_C_error": 0.9}})"),
                                  7);
    // The whole protocol block is 176 bytes; ReadGasolineRecord returns a buffer that a
    // GasolineRecord view reads its fields from.
    ASSERT_EQ(full.size(), 176);
    auto r = ReadGasolineRecord(bytes(full), size(full));
    EXPECT_EQ(GasolineRecord(r.data()).TempAir(), 21.5);
    EXPECT_EQ(GasolineRecord(r.data()).Density_20_C_error(), 0.9);

    // A block of 100 bytes: fields up to offset 96 arrive, those from 100 on read as 0.
    r = ReadGasolineRecord(bytes(full), 100);
    const GasolineRecord cut(r.data());
    EXPECT_EQ(cut.Fractional_Composition90(), 161.3);
    EXPECT_EQ(cut.Fractional_Composition_error(), 0.0);
    EXPECT_EQ(cut.Density_20_C_error(), 0.0);
    // Even a null pointer with length 0 yields a buffer whose fields all read as 0.
    r = ReadGasolineRecord(nullptr, 0);
    EXPECT_EQ(GasolineRecord(r.data()).TempAir(), 0.0);
}

TEST(PacketBlock, DecodesAsFarAsTheBlockAndCapacityAllow) {
    struct Case {
        const char* what;
        const char* packet;
        int truncateTo; // -1: keep the block whole
        bool whole;
        int count;
        int lastRepeat; // iMet_Repeat of the last item read
    };
    // The second and third cases decode whole with item and header sizes of their own, so the
    // reader steps by the sizes the block states. A false result still leaves in count the items
    // that could be read. In the truncated case the cut falls inside the second item, so only the
    // first one survives.
    const Case cases[] = {
        {"plain", R"({"items": [{"iMet_Repeat": 2}, {"iMet_Repeat": 7}]})", -1, true, 2, 7},
        {"host items of 3000 bytes",
         R"({"iPacket_ItemSize": 3000, "items": [{"iMet_Repeat": 1}, {"iMet_Repeat": 4}, {"iMet_Repeat": 9}]})",
         -1, true, 3, 9},
        {"a longer host header", R"({"iPacket_HeaderSize": 700, "items": [{"iMet_Repeat": 5}]})", -1, true, 1,
         5},
        {"no items: header only", R"({"items": []})", -1, true, 0, 0},
        {"more declared than sent",
         R"({"iPacket_Count": 4, "items": [{"iMet_Repeat": 3}, {"iMet_Repeat": 6}]})", -1, false, 2, 6},
        {"last item cut by the block end", R"({"items": [{"iMet_Repeat": 3}, {"iMet_Repeat": 6}]})",
         599 + 2787 + 100, false, 1, 3},
        {"count above the capacity", R"({"iPacket_Count": 500, "iPacket_ItemSize": 10, "items": []})", -1,
         false, 0, 0},
        {"negative count", R"({"iPacket_Count": -3, "items": []})", -1, false, 0, 0},
        {"negative header size", R"({"iPacket_HeaderSize": -8, "items": []})", -1, false, 0, 0},
        {"zero item size", R"({"iPacket_ItemSize": 0, "iPacket_Count": 2, "items": []})", -1, false, 0, 0},
    };
    for (const Case& c : cases) {
        QJsonObject job;
        job.insert(QStringLiteral("packet"), json(c.packet));
        // Kind 14 is the packet block; the truncation, when asked for, is applied before decoding.
        QByteArray b = block(job, 14);
        if (c.truncateTo >= 0)
            b.truncate(c.truncateTo);
        // A fresh block for each case, so no count or item from an earlier case reaches the
        // checks.
        auto packet = std::make_unique<PacketBlock>();
        EXPECT_EQ(decodePacketBlock(bytes(b), size(b), packet.get()), c.whole) << c.what;
        EXPECT_EQ(packet->count, c.count) << c.what;
        if (c.count > 0) {
            EXPECT_EQ(packet->Item(c.count - 1).iMet_Repeat(), c.lastRepeat) << c.what;
        }
        // The item just past count must read as 0, both for empty packets and after the last
        // decoded item, so nothing beyond the count holds data.
        EXPECT_EQ(packet->Item(c.count).iMet_Repeat(), 0) << c.what << ": past the items read";
    }
}

// 102 items numbered 1 to 102 exceed the capacity: the decode reports false but keeps the first
// 101, the last of which has repeat 101.
TEST(PacketBlock, HundredAndOneItemsAtMost) {
    QJsonArray items;
    for (int i = 0; i < 102; ++i)
        items.append(QJsonObject{{QStringLiteral("iMet_Repeat"), i + 1}});
    const QByteArray b =
        block(QJsonObject{{QStringLiteral("packet"), QJsonObject{{QStringLiteral("items"), items}}}}, 14);
    auto packet = std::make_unique<PacketBlock>();
    EXPECT_FALSE(decodePacketBlock(bytes(b), size(b), packet.get()));
    EXPECT_EQ(packet->count, 101);
    EXPECT_EQ(packet->Item(100).iMet_Repeat(), 101);
}

// Cyrillic header text, the device byte and a full Windows path of the method file all come back
// unchanged.
TEST(PacketBlock, HeaderTextsAndMethodFileNames) {
    const QByteArray b = block(json(R"({"packet": {"szName": "Серия 1", "szPacket_Comment": "  ",
        "bPacket_TypeDevice": 2, "items": [{"szMet_Name": "C:\\Методы\\Бензин\\АИ-92.mtd"}]}})"),
                               14);
    auto packet = std::make_unique<PacketBlock>();
    ASSERT_TRUE(decodePacketBlock(bytes(b), size(b), packet.get()));
    EXPECT_EQ(packet->Header().szName(), QStringLiteral("Серия 1"));
    EXPECT_EQ(packet->Header().bPacket_TypeDevice(), 2);
    EXPECT_EQ(packet->Item(0).szMet_Name(), QStringLiteral("C:\\Методы\\Бензин\\АИ-92.mtd"));

    // MethodFileName keeps what follows the last backslash, colon or slash; a path that ends in a
    // separator gives an empty name, and a bare name is returned as it is.
    const std::pair<const char*, const char*> names[] = {
        {"C:\\Методы\\Бензин\\АИ-92.mtd", "АИ-92.mtd"},
        {"D:short.mtd", "short.mtd"},
        {"/home/lab/methods/a.mtd", "a.mtd"},
        {"plain.mtd", "plain.mtd"},
        {"C:\\Methods\\", ""},
    };
    for (const auto& [path, name] : names)
        EXPECT_EQ(MethodFileName(QString::fromUtf8(path)), QString::fromUtf8(name)) << path;
}

TEST(RepeatabilityBlock, CountsClampedAndShortBlocksReadToTheirEnd) {
    struct Case {
        const char* what;
        const char* shod;
        int truncateTo;
        bool whole;
        int chroms, comps;
    };
    // Twelve declared chromatograms are clamped to 11 and still count as whole, and negative
    // counts read as 0. A declared 1001 records exceeds the capacity and fails with nothing read.
    // A cut inside the third record keeps two, and a block shorter than the header keeps none.
    const Case cases[] = {
        {"plain", R"({"chromatograms": ["a", "b"], "components": [{"dShod_Value": 1}, {"dShod_Value": -1}]})",
         -1, true, 2, 2},
        {"no components", R"({"chromatograms": ["a"], "components": []})", -1, true, 1, 0},
        {"twelve chromatograms declared", R"({"iShod_ChromCount": 12, "components": []})", -1, true, 11, 0},
        {"negative counts", R"({"iShod_ChromCount": -1, "iShod_CompCount": -5})", -1, true, 0, 0},
        {"block ends inside the third record",
         R"({"components": [{"dShod_Value": 1}, {"dShod_Value": 2}, {"dShod_Value": 3}]})",
         3043 + 59 * 2 + 30, false, 0, 2},
        {"block shorter than the header", R"({"components": [{"dShod_Value": 1}]})", 1000, false, 0, 0},
        {"more records declared than the capacity", R"({"iShod_CompCount": 1001, "components": []})", -1,
         false, 0, 0},
    };
    for (const Case& c : cases) {
        QJsonObject job;
        job.insert(QStringLiteral("repeatability"), json(c.shod));
        // Kind 15 is the repeatability block.
        QByteArray b = block(job, 15);
        if (c.truncateTo >= 0)
            b.truncate(c.truncateTo);
        auto shod = std::make_unique<RepeatabilityBlock>();
        EXPECT_EQ(decodeRepeatabilityBlock(bytes(b), size(b), shod.get()), c.whole) << c.what;
        EXPECT_EQ(shod->chromCount, c.chroms) << c.what;
        EXPECT_EQ(shod->compCount, c.comps) << c.what;
    }
}

TEST(RepeatabilityBlock, FieldsAndPrinterGroupWhereTheHostPutsThem) {
    const QByteArray b =
        block(json(R"({"repeatability": {"bNum_Chrom": 3, "szNameChrom": "Кристалл", "szOperator": "Петрова",
        "Conc": "массовой доли", "iPrinter_Index": 2, "bOrientation": 1, "wPage_Params": [9, 2970, 2100],
        "chromatograms": ["x1.chr", "x2.chr"], "components": [{"ComponentName": "Метан", "dShod_Value": 0.084}]}})"),
              15);
    auto shod = std::make_unique<RepeatabilityBlock>();
    ASSERT_TRUE(decodeRepeatabilityBlock(bytes(b), size(b), shod.get()));
    // szShod_ChromFile(1) is the second chromatogram name and wPage_Params(2) the third page
    // value.
    const RepeatabilityHeader h = shod->Header();
    EXPECT_EQ(h.bNum_Chrom(), 3);
    EXPECT_EQ(h.szNameChrom(), QStringLiteral("Кристалл"));
    EXPECT_EQ(h.szOperator(), QStringLiteral("Петрова"));
    EXPECT_EQ(h.Conc(), QStringLiteral("массовой доли"));
    EXPECT_EQ(h.szShod_ChromFile(1), QStringLiteral("x2.chr"));
    EXPECT_EQ(h.iPrinter_Index(), 2);
    EXPECT_EQ(h.bOrientation(), 1);
    EXPECT_EQ(h.wPage_Params(2), 2100);
    EXPECT_EQ(shod->Comp(0).ComponentName(), QStringLiteral("Метан"));
    EXPECT_EQ(shod->Comp(0).dShod_Value(), 0.084);
}

TEST(PeakPropertyRecord, FieldsWhereTheHostPutsThem) {
    const QByteArray b =
        block(json(R"({"peakProperty": {"szNameFile": "a.chr", "szComp_Name": "Толуол", "szNameDet": "ДИП",
        "wNumPeak": 65535, "dTimeTop": 12.262, "dAssimetry": 1.1284, "iPrinter_Index": -2, "bOrientation": 1,
        "wPage_Params": [9]}})"),
              16);
    // The encoded block is exactly kSize bytes, so the record view is built straight on the bytes
    // with no length argument.
    ASSERT_EQ(b.size(), PeakPropertyRecord::kSize);
    const PeakPropertyRecord p(bytes(b));
    EXPECT_EQ(p.szComp_Name(), QStringLiteral("Толуол"));
    EXPECT_EQ(p.szNameDet(), QStringLiteral("ДИП"));
    // 65535 reads back whole, so the peak number is not sign-extended, while -2 checks that the
    // printer index keeps its sign.
    EXPECT_EQ(p.wNumPeak(), 65535);
    EXPECT_EQ(p.dTimeTop(), 12.262);
    EXPECT_EQ(p.dAssimetry(), 1.1284);
    EXPECT_EQ(p.iPrinter_Index(), -2);
    EXPECT_EQ(p.bOrientation(), 1);
    EXPECT_EQ(p.wPage_Params(0), 9);
}

} // namespace
