/*
 * Declares fixed-size views over the packed result records of a chromatogram, each a RecordView
 * whose getters come from one field table. Every table row gives a field's name, type and byte
 * offset, plus an element count for arrays or a byte length for text, so the offsets alone fix the
 * wire layout.
 */
#pragma once
// Views of the chromatogram's result records: peaks, identification, group results, component
// statistics, journal, additional-calculation graphs and their points.

#include "RecordTable.h"
#include "WireFields.h"

namespace tarvex::intake {

// Offsets are packed with no alignment: fPeak_Time starts at 42 and iPeak_Comp at 70, and
// wPeak_Group's five 16-bit entries fill 117 to 126, ending exactly at the record size of 127.
// Bytes such as 4 to 19 and 54 to 57 have no field here.
#define TARVEX_PEAK_FIELDS(F, FA, T, TA)                                                                     \
    F(iPeak_StartPoint, std::int32_t, 0)                                                                     \
    F(wPeak_Flags, std::uint16_t, 20)                                                                        \
    F(fPeak_Time, float, 42)                                                                                 \
    F(fPeak_Area, float, 46)                                                                                 \
    F(fPeak_Height, float, 50)                                                                               \
    F(fPeak_RelVolume, float, 58)                                                                            \
    F(fPeak_HeightPct, float, 62)                                                                            \
    F(fPeak_AreaPct, float, 66)                                                                              \
    F(iPeak_Comp, std::int32_t, 70)                                                                          \
    F(fPeak_Index, float, 74)                                                                                \
    FA(wPeak_Group, std::uint16_t, 117, 5)

/// One peak (PeakRec, 127 bytes).
class PeakRecord : public RecordView<127> {
public:
    using RecordView::RecordView;
    // Expands the peak table through the getter macros, so a field is added or moved in the table
    // alone.
    TARVEX_PEAK_FIELDS(TARVEX_GET_F, TARVEX_GET_FA, TARVEX_GET_T, TARVEX_GET_TA)
    static tarvex::wire::FieldList fields();
};

// The three concentrations take bytes 0 to 11, bytes 12 to 19 carry no field, and iIdent_Peak sits
// unaligned at 21.
#define TARVEX_IDENT_FIELDS(F, FA, T, TA)                                                                    \
    FA(fIdent_Conc, float, 0, 3)                                                                             \
    F(bIdent_PeakList, std::uint8_t, 20)                                                                     \
    F(iIdent_Peak, std::int32_t, 21)                                                                         \
    F(iIdent_Comp, std::int32_t, 25)                                                                         \
    F(bIdent_Flag, std::uint8_t, 28)

/// One identification record (IdentRec, 29 bytes): concentrations 1 to 3 are fIdent_Conc(0..2);
/// iIdent_Peak counts within the peak list bIdent_PeakList.
class IdentRecord : public RecordView<29> {
public:
    using RecordView::RecordView;
    // A null identification reads all three concentrations as 0, so isNull() is what tells it
    // apart from a record of zeros.
    TARVEX_IDENT_FIELDS(TARVEX_GET_F, TARVEX_GET_FA, TARVEX_GET_T, TARVEX_GET_TA)
    static tarvex::wire::FieldList fields();
};

// Area and height follow the three concentration floats directly at 12 and 16, the peak-list byte
// at 20 matches IdentRecord's, and bytes 21 to 24 have no field.
#define TARVEX_GROUP_RES_FIELDS(F, FA, T, TA)                                                                \
    FA(fGroupRes_Conc, float, 0, 3)                                                                          \
    F(fGroupRes_Area, float, 12)                                                                             \
    F(fGroupRes_Height, float, 16)                                                                           \
    F(bGroupRes_PeakList, std::uint8_t, 20)                                                                  \
    F(iGroupRes_Group, std::int32_t, 25)                                                                     \
    F(bGroupRes_Flag, std::uint8_t, 28)

/// One group result (GroupResRec, 29 bytes).
class GroupResultRecord : public RecordView<29> {
public:
    using RecordView::RecordView;
    TARVEX_GROUP_RES_FIELDS(TARVEX_GET_F, TARVEX_GET_FA, TARVEX_GET_T, TARVEX_GET_TA)
    static tarvex::wire::FieldList fields();
};

// Four arrays of three floats, 12 bytes each, start at 0, 12, 24 and 36 and end at byte 48; the
// remaining 24 bytes of the 72-byte record carry no field.
#define TARVEX_COMP_STAT_FIELDS(F, FA, T, TA)                                                                \
    FA(fStat_Average, float, 0, 3)                                                                           \
    FA(fStat_SKO, float, 12, 3)                                                                              \
    FA(fStat_AbsErr, float, 24, 3)                                                                           \
    FA(fStat_RelErr, float, 36, 3)

/// Statistics of one identified component over a series (CompStatRec, 72 bytes); element k of
/// each array belongs to concentration k + 1.
class ComponentStatRecord : public RecordView<72> {
public:
    using RecordView::RecordView;
    // A null view gives 0 for every statistic, so isNull() separates a missing component from one
    // with zero spread.
    TARVEX_COMP_STAT_FIELDS(TARVEX_GET_F, TARVEX_GET_FA, TARVEX_GET_T, TARVEX_GET_TA)
    static tarvex::wire::FieldList fields();
};

// The table covers all 66 bytes: the time takes 0 to 3, the event text 61 bytes from 4 to 64, and
// the kind byte is the last.
#define TARVEX_JOURNAL_FIELDS(F, FA, T, TA)                                                                  \
    F(iJourn_Time, std::int32_t, 0)                                                                          \
    T(szJourn_Event, 4, 61)                                                                                  \
    F(bJourn_Kind, std::uint8_t, 65)

/// One event of the run's journal (JournalRec, 66 bytes): time in seconds, text, and the kind
/// of switching (1 on, 2 off).
class JournalRecord : public RecordView<66> {
public:
    using RecordView::RecordView;
    // A null journal view reads time 0, empty text and kind 0, which is neither switching kind.
    TARVEX_JOURNAL_FIELDS(TARVEX_GET_F, TARVEX_GET_FA, TARVEX_GET_T, TARVEX_GET_TA)
    static tarvex::wire::FieldList fields();
};

// Three titles of 161, 81 and 81 bytes fill 1 to 323, each paired with a flag byte at 324 to 326.
// Six doubles for the two axes' minimum, maximum and step fill 327 to 374. Byte 376 has no field,
// and the point count's four bytes end the 386-byte record.
#define TARVEX_GRAPH_FIELDS(F, FA, T, TA)                                                                    \
    F(bGraph_End, std::uint8_t, 0)                                                                           \
    T(szGraph_Title, 1, 161)                                                                                 \
    T(szGraph_BottomTitle, 162, 81)                                                                          \
    T(szGraph_LeftTitle, 243, 81)                                                                            \
    F(bGraph_TitleOn, std::uint8_t, 324)                                                                     \
    F(bGraph_BottomTitleOn, std::uint8_t, 325)                                                               \
    F(bGraph_LeftTitleOn, std::uint8_t, 326)                                                                 \
    F(dGraph_BottomMin, double, 327)                                                                         \
    F(dGraph_BottomMax, double, 335)                                                                         \
    F(dGraph_BottomStep, double, 343)                                                                        \
    F(dGraph_LeftMin, double, 351)                                                                           \
    F(dGraph_LeftMax, double, 359)                                                                           \
    F(dGraph_LeftStep, double, 367)                                                                          \
    F(bGraph_ValueFormat, std::uint8_t, 375)                                                                 \
    F(bGraph_FromOrigin, std::uint8_t, 377)                                                                  \
    F(bGraph_Labels, std::uint8_t, 378)                                                                      \
    F(bGraph_Grid, std::uint8_t, 379)                                                                        \
    F(bGraph_Markers, std::uint8_t, 380)                                                                     \
    F(bGraph_AllPoints, std::uint8_t, 381)                                                                   \
    F(iGraph_PointCount, std::int32_t, 382)

/// One additional-calculation graph (AddCalcGraph, 386 bytes); bGraph_End is set on the last.
class AddCalcGraph : public RecordView<386> {
public:
    using RecordView::RecordView;
    TARVEX_GRAPH_FIELDS(TARVEX_GET_F, TARVEX_GET_FA, TARVEX_GET_T, TARVEX_GET_TA)
    static tarvex::wire::FieldList fields();
};

// X and Y are consecutive doubles, so a point is exactly 16 bytes with no gap.
#define TARVEX_GRAPH_POINT_FIELDS(F, FA, T, TA)                                                              \
    F(dGraph_X, double, 0)                                                                                   \
    F(dGraph_Y, double, 8)

/// One point of a graph (AddCalcGraphPoint, 16 bytes).
class AddCalcPoint : public RecordView<16> {
public:
    using RecordView::RecordView;
    // Getters come from the point table; a null point reads as the origin (0, 0).
    TARVEX_GRAPH_POINT_FIELDS(TARVEX_GET_F, TARVEX_GET_FA, TARVEX_GET_T, TARVEX_GET_TA)
    static tarvex::wire::FieldList fields();
};

} // namespace tarvex::intake
