// The noise block (kind 4) as the host writes it: one packed record of 368 bytes.

#include "AuxEncoders.h"
#include "AuxRecord.h"

namespace tarvex::host {

namespace {
// The fields are packed with no alignment gaps. For example dInterval_Beg starts at 194, right
// after the 51 bytes of szNameFile at 143, and the last f64 at 360 ends exactly at 368.
const char kNoise[] = R"(
bNum_Chrom u8 0
szNameChrom s81 1
szOperator s61 82
szNameFile s51 143
dInterval_Beg f64 194
dInterval_End f64 202
szNameDet s10 210
bCalcKind u8 220
bPrintWorkNoise u8 221
bPrintWorkSlope u8 222
bPrintLimitNoise u8 223
bPrintLimitSlope u8 224
bPrintManualNoise u8 225
dWork_Noise f64 226
dWork_Slope f64 234
dLimit_Noise f64 242
dLimit_Slope f64 250
dLimit_NoiseDet f64 258
dLimit_CN f64 266
dLimit_C0 f64 274
dLimit f64 282
iPrinter_Index i32 290
bOrientation u8 294
bPrint_Mono u8 295
iPage_Fields i32 296
wPage_Params i16x12 302
bPropaneCalc u8 326
dLimit_Mol f64 327
dLimit_Percent f64 335
dLimit_Press f64 343
dLimit_Temp f64 351
bPrintUECD u8 359
dLimit_UECD f64 360
)";
} // namespace

bool encodeNoiseBlock(const QJsonObject& area, QByteArray* out, QString* error) {
    // The layout is parsed once, on the first call, and a bad layout line throws at that point.
    static const WireArea kArea = parseAuxLayout("noise", 368, kNoise);
    return encodeAuxRecord(kArea, area, QStringLiteral("noise"), out, error);
}

} // namespace tarvex::host
