// The statistics block (kind 3) as the host writes it: one packed record of 2320 bytes.

#include "AuxEncoders.h"
#include "AuxRecord.h"

#include <QJsonArray>

namespace tarvex::host {

namespace {
// One field per line: a name, a type and a byte offset. A trailing xN repeats the type N times;
// for example dStatTime f64x15 at 216 takes 15 × 8 = 120 bytes and ends where dStatArea starts, at
// 336. bStatAbnorm's u8x105 holds the 7 × 15 flags that the encoder below flattens into.
const char kStatistics[] = R"(
bNum_Chrom u8 0
szNameChrom s81 1
szOperator s61 82
szComp_Name s51 143
szNameDet s10 194
bStatColumnOn u8x7 207
bStatCount u8 214
bStatCalcCount u8 215
dStatTime f64x15 216
dStatArea f64x15 336
dStatHeight f64x15 456
dStatConc1 f64x15 576
dStatConc2 f64x15 696
dStatConc3 f64x15 816
szStatFile s51x15 936
dStatCalc f64x15 1701
bStatN u8x7 1821
dStatMean f64x7 1828
dStatDispersion f64x7 1884
dStatSKO f64x7 1940
dStatRelSKO f64x7 1996
dStatSKOEstimate f64x7 2052
dStatInterval f64x7 2108
bStatAbnormCount u8x7 2164
bStatAbnorm u8x105 2171
bStatAbnormKept u8 2276
iPrinter_Index i32 2277
bOrientation u8 2281
bPrint_Mono u8 2282
iPage_Fields i32 2283
wPage_Params i16x12 2289
)";
} // namespace

bool encodeStatisticsBlock(const QJsonObject& area, QByteArray* out, QString* error) {
    // Being static, the layout is parsed once, on the first call, and reused after that; 2320 is
    // the record size in bytes.
    static const WireArea kArea = parseAuxLayout("statistics", 2320, kStatistics);
    // bStatAbnorm may be given per quantity: seven arrays of up to 15 flags, each padded to 15.
    QJsonObject fields = area;
    const QJsonValue abnorm = fields.value(QStringLiteral("bStatAbnorm"));
    // Only a nested array, one whose first element is itself an array, is flattened. A flat array
    // or any other value goes to encodeAuxRecord unchanged.
    if (abnorm.isArray() && !abnorm.toArray().isEmpty() && abnorm.toArray().first().isArray()) {
        QJsonArray flat;
        const QJsonArray rows = abnorm.toArray();
        if (rows.size() > 7) {
            *error = QStringLiteral("statistics: bStatAbnorm has %1 quantities, the record holds 7")
                         .arg(rows.size());
            return false;
        }
        for (const QJsonValue& row : rows) {
            // A row that is not an array becomes an empty array and so contributes 15 zeros.
            const QJsonArray flags = row.toArray();
            if (flags.size() > 15) {
                *error = QStringLiteral(
                             "statistics: a quantity of bStatAbnorm has %1 results, the record holds 15")
                             .arg(flags.size());
                return false;
            }
            // Each quantity takes exactly 15 slots, so result r of quantity q lands at q*15 + r.
            // For example, rows of 2 and 3 flags give 30 values, with zeros at 2..14 and at
            // 18..29.
            for (int r = 0; r < 15; ++r)
                flat.append(r < flags.size() ? flags[r] : QJsonValue(0));
        }
        fields.insert(QStringLiteral("bStatAbnorm"), flat);
    }
    return encodeAuxRecord(kArea, fields, QStringLiteral("statistics"), out, error);
}

} // namespace tarvex::host
