/*
 * Gives named and per-section access to the 741-byte retention-time-lock record. The field table
 * fixes every byte offset, and the helper methods compute the same offsets from a section number,
 * so callers can loop over sections 1 to 3. Any section or point outside the range reads as zero,
 * false or empty rather than touching memory.
 */
#pragma once
// The retention-time-lock record (block 5): up to three calibration sections of a method
// (isobar 1, pressure programming, isobar 2) and the results the host calculated.

#include "RecordTable.h"
#include "WireFields.h"

namespace tarvex::intake {

// Each section takes 132 bytes: a calibrated flag, a 51-byte component name, then five pressures
// and five retention times as doubles. Sections start at 260, 392 and 524. The results block at
// 656 holds the calculated flag and a time-and-pressure pair per section.
#define TARVEX_RTL_FIELDS(F, FA, T, TA)                                                                      \
    T(szName_Met, 0, 260)                                                                                    \
    F(bRtlCalibr1, std::uint8_t, 260)                                                                        \
    T(szName_Comp1, 261, 51)                                                                                 \
    FA(dRtlPress1, double, 312, 5)                                                                           \
    FA(dRtlTimes1, double, 352, 5)                                                                           \
    F(bRtlCalibr2, std::uint8_t, 392)                                                                        \
    T(szName_Comp2, 393, 51)                                                                                 \
    FA(dRtlPress2, double, 444, 5)                                                                           \
    FA(dRtlTimes2, double, 484, 5)                                                                           \
    F(bRtlCalibr3, std::uint8_t, 524)                                                                        \
    T(szName_Comp3, 525, 51)                                                                                 \
    FA(dRtlPress3, double, 576, 5)                                                                           \
    FA(dRtlTimes3, double, 616, 5)                                                                           \
    F(bRtlCalculated, std::uint8_t, 656)                                                                     \
    F(dTime1, double, 657)                                                                                   \
    F(dPressCalc1, double, 665)                                                                              \
    F(dTime2, double, 673)                                                                                   \
    F(dPressCalc2, double, 681)                                                                              \
    F(dTime3, double, 689)                                                                                   \
    F(dPressCalc3, double, 697)                                                                              \
    F(iPrinter_Index, std::int32_t, 705)                                                                     \
    F(bOrientation, std::uint8_t, 709)                                                                       \
    F(bPrint_Mono, std::uint8_t, 710)                                                                        \
    F(iPage_Fields, std::int32_t, 711)                                                                       \
    FA(wPage_Params, std::int16_t, 717, 12)

/// The retention-time-lock record (741 bytes). Sections are numbered 1 to 3; calibration points
/// 0 to 4. A view of no record reads every field as zero or empty.
class RtlRecord : public RecordView<741> {
public:
    static constexpr int kSections = 3, kPoints = 5;
    using RecordView::RecordView;
    /// Where the printer-settings group (iPrinter_Index onward) starts.
    static constexpr int kPrinterGroupOffset = 705;
    // A copy shorter than 741 bytes gives a null view rather than one reading past its end, so
    // every getter then returns zero or empty.
    static RtlRecord of(const std::vector<std::uint8_t>& copy) {
        return RtlRecord(copy.size() >= kSize ? copy.data() : nullptr);
    }
    TARVEX_RTL_FIELDS(TARVEX_GET_F, TARVEX_GET_FA, TARVEX_GET_T, TARVEX_GET_TA)
    static tarvex::wire::FieldList fields();

    // The flag byte sits at the section base: 260, 392 or 524.
    bool calibrated(int s) const { return valid(s) && load<std::uint8_t>(sectionBase(s)) != 0; }
    QString component(int s) const {
        return valid(s) ? tarvex::wire::text(fieldBase(), sectionBase(s) + 1, 51) : QString();
    }
    // A pressure point lives at base + 52 + 8 × i; section 2, point 4 gives 392 + 52 + 32 = 476,
    // the last double of dRtlPress2.
    double pressure(int s, int i) const { return point(s, 52, i); }
    // Retention times sit 40 bytes after the pressures, at base + 92, matching dRtlTimes1 at 352.
    double retention(int s, int i) const { return point(s, 92, i); }
    // The results alternate time then pressure, 16 bytes per section, so section 3's time is at
    // 657 + 32 = 689.
    double time(int s) const { return valid(s) ? load<double>(657 + 16 * (s - 1)) : 0; }
    double pressCalc(int s) const { return valid(s) ? load<double>(665 + 16 * (s - 1)) : 0; }

private:
    static bool valid(int s) { return s >= 1 && s <= kSections; }
    // The section stride is 132 because a section is 1 + 51 + 40 + 40 bytes.
    static int sectionBase(int s) { return 260 + 132 * (s - 1); }
    template <class T> T load(int offset) const { return tarvex::wire::load<T>(fieldBase(), offset); }
    // Both the section and the point index are checked before the offset is formed, so no
    // out-of-range pair can reach load.
    double point(int s, int at, int i) const {
        return valid(s) && i >= 0 && i < kPoints ? load<double>(sectionBase(s) + at + 8 * i) : 0;
    }
};

} // namespace tarvex::intake
