// Which job areas become which auxiliary blocks, and the inspection of what is published.

#include "AuxEncoders.h"
#include "AuxRecord.h"
#include "GraduationBlock.h"
#include "NoiseRecord.h"
#include "RtlRecord.h"
#include "StatisticsRecord.h"

#include <QJsonArray>
#include <QStringList>

using namespace tarvex::intake;

namespace tarvex::host {

// Lists the five job keys handled here. "rtlPictures" never produces a block by itself: it only
// steers the pictures drawn for "rtl".
bool isAuxArea(const QString& key) {
    static const QStringList kAreas = {QStringLiteral("noise"), QStringLiteral("statistics"),
                                       QStringLiteral("rtl"), QStringLiteral("rtlPictures"),
                                       QStringLiteral("graduation")};
    return kAreas.contains(key);
}

// Areas are encoded in a fixed order: noise (kind 4), statistics (3), RTL pictures (13) and record
// (5), then graduation (6). If an encoder fails, the blocks pushed before it stay in `blocks` and
// the job keeps all its areas, because removal only happens after every encoder has succeeded.
bool encodeAuxBlocks(QJsonObject& job, std::vector<AuxBlock>* blocks, QString* error) {
    // A key whose value is not an object gives an empty object, which encodes as an all-zero
    // record.
    const auto area = [&](const char* key) { return job.value(QLatin1String(key)).toObject(); };
    QByteArray bytes;
    if (job.contains(QStringLiteral("noise"))) {
        if (!encodeNoiseBlock(area("noise"), &bytes, error))
            return false;
        blocks->push_back({4, bytes});
    }
    if (job.contains(QStringLiteral("statistics"))) {
        if (!encodeStatisticsBlock(area("statistics"), &bytes, error))
            return false;
        blocks->push_back({3, bytes});
    }
    if (job.contains(QStringLiteral("rtl"))) {
        // The pictures go first: the printer reads the record, then the pictures.
        const QByteArray pictures = encodeRtlPictures(area("rtl"), job.value(QStringLiteral("rtlPictures")));
        // Nothing is drawn when "rtlPictures" is false or no section is flagged calibrated. In
        // that case no kind 13 block is added.
        if (!pictures.isEmpty())
            blocks->push_back({13, pictures});
        if (!encodeRtlBlock(area("rtl"), &bytes, error))
            return false;
        blocks->push_back({5, bytes});
    }
    if (job.contains(QStringLiteral("graduation"))) {
        if (!encodeGraduationBlock(area("graduation"), &bytes, error))
            return false;
        blocks->push_back({6, bytes});
    }
    // This also removes "rtlPictures" from a job that has no "rtl" area.
    for (const QString& key : job.keys())
        if (isAuxArea(key))
            job.remove(key);
    return true;
}

QJsonObject inspectAuxPublished() {
    QJsonObject out;
    // A kind that is not published is simply absent from the result.
    const auto dumpRecord = [&](int kind, const char* name, int size, tarvex::wire::FieldList fields) {
        const auto block = readPublishedBlock(kind);
        if (!block)
            return;
        // What the printer copies: at most the record, zero-padded.
        QByteArray record = block->left(size);
        // A short block is padded with zeros and a long one is cut at the record size. For example
        // a 300-byte noise block is listed as 368 bytes, while blockSize still reports 300.
        record.resize(size, '\0');
        QJsonObject o =
            dumpAuxRecord(reinterpret_cast<const std::uint8_t*>(record.constData()), record.size(), fields);
        o.insert(QStringLiteral("blockSize"), static_cast<qint64>(block->size()));
        out.insert(QLatin1String(name), o);
    };
    dumpRecord(4, "noise", NoiseRecord::kSize, NoiseRecord::fields());
    dumpRecord(3, "statistics", StatisticsRecord::kSize, StatisticsRecord::fields());
    dumpRecord(5, "rtl", RtlRecord::kSize, RtlRecord::fields());
    if (const auto block = readPublishedBlock(6)) {
        GraduationBlock grad;
        // The header and points are listed even when decoding fails, and "decoded" records the
        // outcome.
        const bool ok = grad.decode(reinterpret_cast<const std::uint8_t*>(block->constData()),
                                    static_cast<std::size_t>(block->size()));
        QJsonObject o =
            dumpAuxRecord(grad.header().bytes(), GraduationHeader::kSize, GraduationHeader::fields());
        QJsonArray points;
        for (int i = 0; i < grad.count(); ++i)
            points.append(
                dumpAuxRecord(grad.point(i).bytes(), GraduationPoint::kSize, GraduationPoint::fields()));
        o.insert(QStringLiteral("points"), points);
        o.insert(QStringLiteral("decoded"), ok);
        o.insert(QStringLiteral("blockSize"), static_cast<qint64>(block->size()));
        out.insert(QStringLiteral("graduation"), o);
    }
    // Only the byte count of the pictures block is reported, not its contents.
    if (const auto block = readPublishedBlock(13))
        out.insert(QStringLiteral("rtlPictures"),
                   QJsonObject{{QStringLiteral("bytes"), static_cast<qint64>(block->size())}});
    return out;
}

} // namespace tarvex::host
