/*
 * Lays out four fixed-size method records as field lists and turns each list into typed accessors
 * on a RecordView sized to the record. Every list is a macro that takes four entry macros: F names
 * one value with its type and byte offset, FA adds an element count, and T gives a text field as
 * offset and length. The same list goes to TARVEX_DEFINE_FIELDS in MethodRecords.cpp to build
 * fields(), so editing one entry changes the accessor and the field table together. Offsets ignore
 * alignment: dComp_Molekula, a double, starts at byte 131.
 */
#pragma once
// Views of the method's records: component and group part A, the calibration part B that both
// share, and the calibration points.

#include "RecordTable.h"
#include "WireFields.h"

namespace tarvex::intake {

// Offsets are bytes from the start of the 728-byte record, and each entry either ends where the
// next begins or leaves an unnamed stretch. For example, szComp_Name covers bytes 1 to 51, so
// dComp_Time starts at 52. dDensity_Gaz is 21 doubles, 168 bytes from 180 to 347, so
// dComp_RelDensity20 starts at 348. Byte 0, bytes 108 to 115 and byte 464 are not named. The four
// dComp_Fug arrays of 8 doubles fill 465 to 720, which leaves the last 7 bytes unnamed.
#define TARVEX_COMP_FIELDS(F, FA, T, TA)                                                                     \
    T(szComp_Name, 1, 51)                                                                                    \
    F(dComp_Time, double, 52)                                                                                \
    F(dComp_RelatV, double, 60)                                                                              \
    F(dComp_Index, double, 68)                                                                               \
    F(dComp_Tkip, double, 76)                                                                                \
    F(dRTime_DTM, double, 84)                                                                                \
    F(dVRelat_DTM, double, 92)                                                                               \
    F(dIndex_DTM, double, 100)                                                                               \
    F(bComp_Base, std::uint8_t, 116)                                                                         \
    F(bComp_Main, std::uint8_t, 117)                                                                         \
    F(bComp_Reper, std::uint8_t, 118)                                                                        \
    F(bComp_IntStd, std::uint8_t, 119)                                                                       \
    FA(bComp_DetOn, std::uint8_t, 120, 10)                                                                   \
    F(bComp_MainD, std::uint8_t, 130)                                                                        \
    F(dComp_Molekula, double, 131)                                                                           \
    F(dComp_Density, double, 139)                                                                            \
    F(bSize_Density, std::uint8_t, 147)                                                                      \
    F(dComp_MassCoef, double, 148)                                                                           \
    F(dComp_PressPar, double, 156)                                                                           \
    F(dMin_Concen, double, 164)                                                                              \
    F(dMax_Concen, double, 172)                                                                              \
    FA(dDensity_Gaz, double, 180, 21)                                                                        \
    F(dComp_RelDensity20, double, 348)                                                                       \
    F(dComp_RelDensity0, double, 356)                                                                        \
    F(dDjoul_T20max, double, 364)                                                                            \
    F(dDjoul_T20maxcalor, double, 372)                                                                       \
    F(dDjoul_T20min, double, 380)                                                                            \
    F(dDjoul_T20mincalor, double, 388)                                                                       \
    F(dDjoul_T0max, double, 396)                                                                             \
    F(dDjoul_T0maxcalor, double, 404)                                                                        \
    F(dDjoul_T0min, double, 412)                                                                             \
    F(dDjoul_T0mincalor, double, 420)                                                                        \
    F(dSqrtB20, double, 428)                                                                                 \
    F(dSqrtB0, double, 436)                                                                                  \
    FA(iGroup_Num, std::int32_t, 444, 5)                                                                     \
    FA(dComp_Fug45, double, 465, 8)                                                                          \
    FA(dComp_FugM20, double, 529, 8)                                                                         \
    FA(dComp_FugM35, double, 593, 8)                                                                         \
    FA(dComp_FugM40, double, 657, 8)

/// Part A of a method component (CompRec, 728 bytes).
class ComponentRecord : public RecordView<728> {
public:
    using RecordView::RecordView;
    // Expands the list with the getter macros into one accessor per entry, named as the entry; an
    // FA accessor such as bComp_DetOn takes an element index into its 10 entries.
    TARVEX_COMP_FIELDS(TARVEX_GET_F, TARVEX_GET_FA, TARVEX_GET_T, TARVEX_GET_TA)
    static tarvex::wire::FieldList fields();
};

// Uses the same field families as the component list, but at other offsets. dMin_Concen sits at
// 120 here and at 164 there, so an offset must never be carried from one record to the other.
// dDensity_Gaz again spans 21 doubles, from 136 to 303, and the four dGroup_Fug arrays run from
// 417 to 672. dGroup_Cetan ends at 680 and byte 681 is unnamed. dGroup_IndexEnd ends at 697,
// leaving bytes 698 to 701 of the 702 unnamed, and byte 0 is unnamed as well.
#define TARVEX_GROUP_FIELDS(F, FA, T, TA)                                                                    \
    T(szGroup_Name, 1, 51)                                                                                   \
    F(dGroup_TimeBeg, double, 52)                                                                            \
    F(dGroup_TimeEnd, double, 60)                                                                            \
    F(dGroup_Tkip, double, 68)                                                                               \
    F(bGroup_Base, std::uint8_t, 76)                                                                         \
    FA(bGroup_DetOn, std::uint8_t, 77, 10)                                                                   \
    F(dGroup_Molekula, double, 87)                                                                           \
    F(dGroup_Density, double, 95)                                                                            \
    F(bSize_Density, std::uint8_t, 103)                                                                      \
    F(dGroup_MassCoef, double, 104)                                                                          \
    F(dGroup_PressPar, double, 112)                                                                          \
    F(dMin_Concen, double, 120)                                                                              \
    F(dMax_Concen, double, 128)                                                                              \
    FA(dDensity_Gaz, double, 136, 21)                                                                        \
    F(dGroup_RelDensity20, double, 304)                                                                      \
    F(dGroup_RelDensity0, double, 312)                                                                       \
    F(dDjoul_T20max, double, 320)                                                                            \
    F(dDjoul_T20maxcalor, double, 328)                                                                       \
    F(dDjoul_T20min, double, 336)                                                                            \
    F(dDjoul_T20mincalor, double, 344)                                                                       \
    F(dDjoul_T0max, double, 352)                                                                             \
    F(dDjoul_T0maxcalor, double, 360)                                                                        \
    F(dDjoul_T0min, double, 368)                                                                             \
    F(dDjoul_T0mincalor, double, 376)                                                                        \
    F(dSqrtB20, double, 384)                                                                                 \
    F(dSqrtB0, double, 392)                                                                                  \
    F(dGroup_Octan, double, 400)                                                                             \
    F(bGroup_MainD, std::uint8_t, 408)                                                                       \
    F(dGroup_OctanMot, double, 409)                                                                          \
    FA(dGroup_Fug45, double, 417, 8)                                                                         \
    FA(dGroup_FugM20, double, 481, 8)                                                                        \
    FA(dGroup_FugM35, double, 545, 8)                                                                        \
    FA(dGroup_FugM40, double, 609, 8)                                                                        \
    F(dGroup_Cetan, double, 673)                                                                             \
    F(dGroup_IndexBeg, double, 682)                                                                          \
    F(dGroup_IndexEnd, double, 690)

/// Part A of a method group (GroupRec, 702 bytes).
class GroupRecord : public RecordView<702> {
public:
    using RecordView::RecordView;
    // Expands the group list as ComponentRecord does; a GroupRecord view laid over component bytes
    // would read every shared name, such as dMin_Concen or dDensity_Gaz, from the wrong offset.
    TARVEX_GROUP_FIELDS(TARVEX_GET_F, TARVEX_GET_FA, TARVEX_GET_T, TARVEX_GET_TA)
    static tarvex::wire::FieldList fields();
};

// Per-detector arrays have 20 entries, two bases for each of 10 detectors. sCalib_SKO fills bytes
// 7 to 86, and nothing is named from there until dCalib_CoefAdd2 at 103. sCalib_K0 to sCalib_K3
// are four back-to-back 80-byte blocks from 137 to 456. The remaining scalars lie far apart, at
// 465, 786, 1532 and 1540, and dCalib_Const3 ends the 1548-byte record. Byte 6 and bytes 127 to
// 136 are unnamed.
#define TARVEX_CALIB_FIELDS(F, FA, T, TA)                                                                    \
    F(iCalib_PointCount, std::int32_t, 0)                                                                    \
    F(bCalib_Func, std::uint8_t, 4)                                                                          \
    F(bCalib_UnitExt, std::uint8_t, 5)                                                                       \
    FA(sCalib_SKO, float, 7, 20)                                                                             \
    F(dCalib_CoefAdd2, double, 103)                                                                          \
    F(dCalib_CoefAdd1, double, 111)                                                                          \
    F(dCalib_CoefAdd3, double, 119)                                                                          \
    FA(sCalib_K0, float, 137, 20)                                                                            \
    FA(sCalib_K1, float, 217, 20)                                                                            \
    FA(sCalib_K2, float, 297, 20)                                                                            \
    FA(sCalib_K3, float, 377, 20)                                                                            \
    F(bCalib_UnitNorm, std::uint8_t, 465)                                                                    \
    F(bCalib_UnitIntStd, std::uint8_t, 786)                                                                  \
    F(dCalib_Const1, double, 1532)                                                                           \
    F(dCalib_Const3, double, 1540)

/// Part B of a component or group (CompCalib, GroupCalib; 1548 bytes). The per-detector arrays
/// hold detector d, base b (0 area, 1 height) at index 2d + b. After decoding,
/// iCalib_PointCount is the number of points the record holds.
class CalibrationRecord : public RecordView<1548> {
public:
    using RecordView::RecordView;
    // Per-detector accessors take the index 2d + b: detector 4 by height is 2 × 4 + 1 = 9, and
    // detector 9 by height is 19, the last of the 20 entries.
    TARVEX_CALIB_FIELDS(TARVEX_GET_F, TARVEX_GET_FA, TARVEX_GET_T, TARVEX_GET_TA)
    static tarvex::wire::FieldList fields();
};

// dPoint_Area and dPoint_Height are 10 doubles each and together fill bytes 0 to 159. The three
// text fields run back to back from 178 to 198, 199 to 207 and 208 to 216. dPoint_Error, also 10
// doubles, fills 222 to 301. Byte 177 and bytes 217 to 221 are unnamed.
#define TARVEX_CALIB_POINT_FIELDS(F, FA, T, TA)                                                              \
    FA(dPoint_Area, double, 0, 10)                                                                           \
    FA(dPoint_Height, double, 80, 10)                                                                        \
    F(dPoint_Conc, double, 160)                                                                              \
    F(dPoint_Volume, double, 168)                                                                            \
    F(bPoint_Out, std::uint8_t, 176)                                                                         \
    T(szPoint_Chrom, 178, 21)                                                                                \
    T(szPoint_Date, 199, 9)                                                                                  \
    T(szPoint_Time, 208, 9)                                                                                  \
    FA(dPoint_Error, double, 222, 10)

/// One calibration point of a component or group (302 bytes).
class CalibrationPoint : public RecordView<302> {
public:
    using RecordView::RecordView;
    // Expanded as the other views; the record size equals where dPoint_Error ends, 222 + 10 × 8 =
    // 302, so a longer last array would need a larger RecordView size as well.
    TARVEX_CALIB_POINT_FIELDS(TARVEX_GET_F, TARVEX_GET_FA, TARVEX_GET_T, TARVEX_GET_TA)
    static tarvex::wire::FieldList fields();
};

} // namespace tarvex::intake
