/*
 * Lays out the 2320-byte statistics record as one field list of names, types, byte offsets and
 * counts, which WireFields.h expands both into accessors on the class and into its descriptor
 * table. A view built from no record reads every field as zero or empty, and of() gives such a
 * view when a copy is too short. Per quantity the record holds up to 15 results as parallel double
 * arrays and seven summary values. It also holds 105 abnormal flags laid out quantity by quantity,
 * which present(), result() and abnormal() index.
 */
#pragma once
// The statistics record (block 3): up to 15 repeated results of one component and the
// statistics the host computed from them, per measured quantity.

#include "RecordTable.h"
#include "WireFields.h"

namespace tarvex::intake {

// Quantities in record order: area, height, time, concentrations 1 to 3, calculator.
#define TARVEX_STATISTICS_FIELDS(F, FA, T, TA)                                                               \
    F(bNum_Chrom, std::uint8_t, 0)                                                                           \
    T(szNameChrom, 1, 81)                                                                                    \
    T(szOperator, 82, 61)                                                                                    \
    T(szComp_Name, 143, 51)                                                                                  \
    T(szNameDet, 194, 10)                                                                                    \
    FA(bStatColumnOn, std::uint8_t, 207, 7)                                                                  \
    F(bStatCount, std::uint8_t, 214)                                                                         \
    F(bStatCalcCount, std::uint8_t, 215)                                                                     \
    FA(dStatTime, double, 216, 15)                                                                           \
    FA(dStatArea, double, 336, 15)                                                                           \
    FA(dStatHeight, double, 456, 15)                                                                         \
    FA(dStatConc1, double, 576, 15)                                                                          \
    FA(dStatConc2, double, 696, 15)                                                                          \
    FA(dStatConc3, double, 816, 15)                                                                          \
    TA(szStatFile, 936, 51, 15)                                                                              \
    FA(dStatCalc, double, 1701, 15)                                                                          \
    FA(bStatN, std::uint8_t, 1821, 7)                                                                        \
    FA(dStatMean, double, 1828, 7)                                                                           \
    FA(dStatDispersion, double, 1884, 7)                                                                     \
    FA(dStatSKO, double, 1940, 7)                                                                            \
    FA(dStatRelSKO, double, 1996, 7)                                                                         \
    FA(dStatSKOEstimate, double, 2052, 7)                                                                    \
    FA(dStatInterval, double, 2108, 7)                                                                       \
    FA(bStatAbnormCount, std::uint8_t, 2164, 7)                                                              \
    FA(bStatAbnorm, std::uint8_t, 2171, 105)                                                                 \
    F(bStatAbnormKept, std::uint8_t, 2276)                                                                   \
    F(iPrinter_Index, std::int32_t, 2277)                                                                    \
    F(bOrientation, std::uint8_t, 2281)                                                                      \
    F(bPrint_Mono, std::uint8_t, 2282)                                                                       \
    F(iPage_Fields, std::int32_t, 2283)                                                                      \
    FA(wPage_Params, std::int16_t, 2289, 12)

/// The statistics record (2320 bytes). A view of no record reads every field as zero or empty.
class StatisticsRecord : public RecordView<2320> {
public:
    // Seven quantities of fifteen results each: every results array has 15 entries, every
    // per-quantity array has 7, and bStatAbnorm has 7 × 15 = 105.
    static constexpr int kQuantities = 7, kResults = 15;
    using RecordView::RecordView;
    /// Where the printer-settings group (iPrinter_Index onward) starts.
    static constexpr int kPrinterGroupOffset = 2277;
    // A copy shorter than 2320 bytes gives a view of no record, so a truncated block reads as all
    // zeros instead of past its end. The view reads the vector's bytes, so the vector must outlive
    // it.
    static StatisticsRecord of(const std::vector<std::uint8_t>& copy) {
        return StatisticsRecord(copy.size() >= kSize ? copy.data() : nullptr);
    }
    // Scalars read one value and arrays take an element index, returning zero outside their count.
    // Texts decode up to their width and stop at a zero byte.
    TARVEX_STATISTICS_FIELDS(TARVEX_GET_F, TARVEX_GET_FA, TARVEX_GET_T, TARVEX_GET_TA)
    static tarvex::wire::FieldList fields();

    // bStatColumnOn has seven entries, so a quantity outside 0..6 reads 0 and counts as absent.
    bool present(int quantity) const { return bStatColumnOn(quantity) != 0; }
    /// Result `r` of quantity 0..5 (area .. concentration 3) or 6 (calculator); 0 outside.
    double result(int quantity, int r) const;
    /// Whether result `r` of `quantity` was judged abnormal.
    bool abnormal(int quantity, int r) const {
        // Flags are stored quantity by quantity: quantity 2, result 4 is flag 2 × 15 + 4 = 34.
        // Both indexes are checked separately because the array accessor only bounds the flat
        // index by 105. Without that check, result 20 of quantity 0 would read flag 20, which is
        // result 5 of quantity 1.
        return quantity >= 0 && quantity < kQuantities && r >= 0 && r < kResults &&
               bStatAbnorm(quantity * kResults + r) != 0;
    }
};

} // namespace tarvex::intake
