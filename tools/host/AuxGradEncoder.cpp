// The graduation block (kind 6): a header of the host's size, then the point records, each of
// the host's point size.

#include "AuxEncoders.h"
#include "AuxRecord.h"

#include <QJsonArray>

namespace tarvex::host {

namespace {
// The header stores its own size and the size of each point record. These are what the encoder
// uses to cut or pad the header and points.
const char kHeader[] = R"(
iGrad_HeaderSize i32 15
iGrad_PointSize i32 19
szName s71 23
szGrad_Comment s497 94
iGrad_Count i32 591
bGrad_Unit u8 595
)";
const char kPoint[] = R"(
szComp_Name s51 1
dConc_Grad f64 52
)";

// Only fills a key the job leaves out, so a size or count given in the job is kept.
void setDefault(QJsonObject& o, const char* key, int value) {
    if (!o.contains(QLatin1String(key)))
        o.insert(QLatin1String(key), value);
}

// A record cut or zero-padded to the host's size.
QByteArray sized(QByteArray record, int size) {
    // A negative size is treated as zero, giving an empty record.
    record.resize(std::max(0, size), '\0');
    return record;
}
} // namespace

bool encodeGraduationBlock(const QJsonObject& area, QByteArray* out, QString* error) {
    static const WireArea kHeaderArea = parseAuxLayout("graduation", 596, kHeader);
    static const WireArea kPointArea = parseAuxLayout("graduation.points", 60, kPoint);
    QJsonObject header = area;
    const QJsonArray points = area.value(QStringLiteral("points")).toArray();
    setDefault(header, "iGrad_HeaderSize", 596);
    setDefault(header, "iGrad_PointSize", 60);
    // The count defaults to the number of points given. A job can still state a different count.
    setDefault(header, "iGrad_Count", static_cast<int>(points.size()));
    QByteArray head;
    if (!encodeAuxRecord(kHeaderArea, header, QStringLiteral("graduation"), &head, error,
                         {QStringLiteral("points")}))
        return false;
    // The header is cut or padded to the stated header size rather than to 596 bytes. For example
    // a header size of 600 adds four zero bytes before the first point.
    QByteArray block = sized(head, header.value(QStringLiteral("iGrad_HeaderSize")).toInt());
    const int pointSize = header.value(QStringLiteral("iGrad_PointSize")).toInt();
    for (qsizetype i = 0; i < points.size(); ++i) {
        QByteArray point;
        if (!encodeAuxRecord(kPointArea, points[i].toObject(), QStringLiteral("graduation.points[%1]").arg(i),
                             &point, error))
            return false;
        // Each point is cut or padded to the stated point size, so points keep that spacing in the
        // block.
        block += sized(point, pointSize);
    }
    *out = block;
    return true;
}

} // namespace tarvex::host
