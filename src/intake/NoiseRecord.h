/*
 * Declares the view of the 368-byte noise block through one field list, expanded here into
 * accessors and in NoiseRecord.cpp into the fields() table. of() turns a copied block into a view
 * and falls back to a view of no record when the copy is short. Callers can therefore read fields
 * without checking the copy's size first.
 */
#pragma once
// The noise record (block 4): the host's detector noise, drift and detection-limit results with
// the switches of what to print, read in place from the data module's copy of the block.

#include "RecordTable.h"
#include "WireFields.h"

namespace tarvex::intake {

// Entries run back to back from byte 0 to 367, apart from bytes 300 and 301. For example,
// szNameChrom fills 1 to 81 and szOperator starts at 82, iPage_Fields fills 296 to 299, and
// wPage_Params, 12 int16 values, fills 302 to 325 before bPropaneCalc at 326. Offsets ignore
// alignment, so dWork_Noise, a double, starts at 226. kPrinterGroupOffset must stay equal to
// iPrinter_Index's offset here, 290.
#define TARVEX_NOISE_FIELDS(F, FA, T, TA)                                                                    \
    F(bNum_Chrom, std::uint8_t, 0)                                                                           \
    T(szNameChrom, 1, 81)                                                                                    \
    T(szOperator, 82, 61)                                                                                    \
    T(szNameFile, 143, 51)                                                                                   \
    F(dInterval_Beg, double, 194)                                                                            \
    F(dInterval_End, double, 202)                                                                            \
    T(szNameDet, 210, 10)                                                                                    \
    F(bCalcKind, std::uint8_t, 220)                                                                          \
    F(bPrintWorkNoise, std::uint8_t, 221)                                                                    \
    F(bPrintWorkSlope, std::uint8_t, 222)                                                                    \
    F(bPrintLimitNoise, std::uint8_t, 223)                                                                   \
    F(bPrintLimitSlope, std::uint8_t, 224)                                                                   \
    F(bPrintManualNoise, std::uint8_t, 225)                                                                  \
    F(dWork_Noise, double, 226)                                                                              \
    F(dWork_Slope, double, 234)                                                                              \
    F(dLimit_Noise, double, 242)                                                                             \
    F(dLimit_Slope, double, 250)                                                                             \
    F(dLimit_NoiseDet, double, 258)                                                                          \
    F(dLimit_CN, double, 266)                                                                                \
    F(dLimit_C0, double, 274)                                                                                \
    F(dLimit, double, 282)                                                                                   \
    F(iPrinter_Index, std::int32_t, 290)                                                                     \
    F(bOrientation, std::uint8_t, 294)                                                                       \
    F(bPrint_Mono, std::uint8_t, 295)                                                                        \
    F(iPage_Fields, std::int32_t, 296)                                                                       \
    FA(wPage_Params, std::int16_t, 302, 12)                                                                  \
    F(bPropaneCalc, std::uint8_t, 326)                                                                       \
    F(dLimit_Mol, double, 327)                                                                               \
    F(dLimit_Percent, double, 335)                                                                           \
    F(dLimit_Press, double, 343)                                                                             \
    F(dLimit_Temp, double, 351)                                                                              \
    F(bPrintUECD, std::uint8_t, 359)                                                                         \
    F(dLimit_UECD, double, 360)

/// The noise record (368 bytes). A view of no record reads every field as zero or empty.
class NoiseRecord : public RecordView<368> {
public:
    using RecordView::RecordView;
    /// Where the printer-settings group (iPrinter_Index onward) starts.
    static constexpr int kPrinterGroupOffset = 290;
    /// The view of a copied block: null unless `size` covers the whole record.
    static NoiseRecord of(const std::vector<std::uint8_t>& copy) {
        // Takes the whole record or none of it. A 300-byte copy yields a null view, so even the
        // fields inside those 300 bytes read as zero. A copy of 368 bytes or more is viewed from
        // its start, and any extra bytes are ignored.
        return NoiseRecord(copy.size() >= kSize ? copy.data() : nullptr);
    }
    // Each accessor is named as its list entry; the wPage_Params array accessor takes an index
    // from 0 to 11.
    TARVEX_NOISE_FIELDS(TARVEX_GET_F, TARVEX_GET_FA, TARVEX_GET_T, TARVEX_GET_TA)
    static tarvex::wire::FieldList fields();
};

} // namespace tarvex::intake
