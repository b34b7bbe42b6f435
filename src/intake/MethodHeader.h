/*
 * Describes the method header of a print job as two X-macro field lists and wraps it in a class
 * that owns the raw 11992-byte area. Each entry gives a field's name, C++ type and byte offset,
 * plus an element count for arrays (FA), a byte length for texts (T), or a length and count for
 * text arrays (TA). For example, szNameMethod at 95 with 71 bytes ends at 166, where
 * szMeth_Comment starts, and the 6-byte by 10 szMeth_DetName6A at 10615 ends at 10675, where
 * dContr_PressC02 starts. The combined list is expanded twice: into accessors inside MethodHeader
 * and into the definitions in MethodHeader.cpp. Writers fill the area through methodHeaderData,
 * and readers use the generated names or the raw bytes from methodHeaderBytes.
 */
#pragma once
// The method header of a print job (block 2, or the method embedded in block 1).

#include "WireFields.h"

#include <array>

namespace tarvex::intake {

// Framing, detector set and acquisition conditions: name, type and offset of each field.
#define TARVEX_METHOD_FRAME_FIELDS(F, FA, T, TA)                                                             \
    F(iMeth_HeaderSize, std::int32_t, 15)                                                                    \
    F(iMeth_CompRecSize, std::int32_t, 19)                                                                   \
    F(iMeth_GroupRecSize, std::int32_t, 23)                                                                  \
    F(iMeth_CompCalibSize, std::int32_t, 27)                                                                 \
    F(iMeth_GroupCalibSize, std::int32_t, 31)                                                                \
    F(iMeth_CompItemSize, std::int32_t, 35)                                                                  \
    F(iMeth_GroupItemSize, std::int32_t, 39)                                                                 \
    F(bType_Device, std::uint8_t, 43)                                                                        \
    F(bType_MultiDet, std::uint8_t, 44)                                                                      \
    F(bMeth_SlotCount, std::uint8_t, 45)                                                                     \
    FA(bMeth_DetOn, std::uint8_t, 46, 10)                                                                    \
    FA(bMeth_DetPeakList, std::uint8_t, 56, 10)                                                              \
    F(iMax_Comp, std::int32_t, 87)                                                                           \
    F(iMax_Group, std::int32_t, 91)                                                                          \
    T(szNameMethod, 95, 71)                                                                                  \
    T(szMeth_Comment, 166, 497)                                                                              \
    F(bNum_Col, std::uint8_t, 663)                                                                           \
    F(bSize_Volume, std::uint8_t, 664)                                                                       \
    F(bSize_Conc, std::uint8_t, 665)                                                                         \
    F(bIS_QuantityKind, std::uint8_t, 666)                                                                   \
    F(dContr_Times, double, 667)                                                                             \
    F(dContr_TempD, double, 675)                                                                             \
    F(dContr_TempI, double, 683)                                                                             \
    F(bMeth_ColTempProg, std::uint8_t, 691)                                                                  \
    FA(PrgrColumnTemp, double, 692, 5)                                                                       \
    FA(PrgrColumnTime, double, 732, 4)                                                                       \
    FA(PrgrColumnSpeed, double, 764, 4)                                                                      \
    F(ChrgGas1, double, 796)                                                                                 \
    F(ChrgGas2, double, 804)                                                                                 \
    F(ChrgGas3, double, 812)                                                                                 \
    F(ChrgGas4, double, 820)                                                                                 \
    F(ChrgAir, double, 828)                                                                                  \
    F(ChrgH2, double, 836)                                                                                   \
    F(bSpr_IDTP1, std::uint8_t, 848)                                                                         \
    F(bSpr_IDTP2, std::uint8_t, 849)                                                                         \
    F(bMeth_Col1PressProg, std::uint8_t, 850)                                                                \
    FA(PrgrPress1, double, 851, 4)                                                                           \
    F(bMeth_BlowOn, std::uint8_t, 883)                                                                       \
    F(ProduvkaTime, double, 884)                                                                             \
    F(ProduvkaColumnTemp, double, 892)                                                                       \
    F(ProduvkaChrgGas1, double, 900)                                                                         \
    F(ProduvkaChrgGas2, double, 908)                                                                         \
    F(ProduvkaChrgGas3, double, 916)                                                                         \
    F(ProduvkaChrgGas4, double, 924)                                                                         \
    F(ProduvkadBlow_Press, double, 932)                                                                      \
    F(bMeth_EconomyOn, std::uint8_t, 940)                                                                    \
    F(EconomiaTimeVcl, std::int32_t, 941)                                                                    \
    F(EconomiaChrgGas1, double, 945)                                                                         \
    F(EconomiaChrgGas2, double, 953)                                                                         \
    F(EconomiaChrgGas3, double, 961)                                                                         \
    F(EconomiaChrgGas4, double, 969)                                                                         \
    F(bMeth_SplitOn, std::uint8_t, 977)                                                                      \
    F(SplitChrgGas1, double, 978)                                                                            \
    F(SplitChrgGas2, double, 986)                                                                            \
    F(SplitChrgGas3, double, 994)                                                                            \
    F(SplitChrgGas4, double, 1002)                                                                           \
    F(SplitDelay, double, 1010)                                                                              \
    F(bMeth_CalcMethod, std::uint8_t, 1018)                                                                  \
    F(bMeth_AddCalc, std::uint8_t, 1019)                                                                     \
    F(bMeth_IdentMode, std::uint8_t, 1020)                                                                   \
    F(bIdent_Peak, std::uint8_t, 1021)                                                                       \
    F(bIdent_ReperPeak, std::uint8_t, 1022)                                                                  \
    F(bType_Index, std::uint8_t, 1023)                                                                       \
    F(bType_ProcIndex, std::uint8_t, 1024)                                                                   \
    F(bMeth_IndexKind, std::uint8_t, 1025)                                                                   \
    F(dProc_TimeNoSorb, double, 1026)                                                                        \
    F(bProc_All, std::uint8_t, 1034)                                                                         \
    FA(dPeak_Width, double, 1035, 20)                                                                        \
    FA(dProc_ThresH, double, 1195, 10)                                                                       \
    FA(dProc_ThresS, double, 1275, 10)                                                                       \
    FA(bPeak_Minus, std::uint8_t, 1355, 10)                                                                  \
    FA(bFlag_NoSpike, std::uint8_t, 1365, 10)                                                                \
    FA(bPeak_Up, std::uint8_t, 1375, 10)                                                                     \
    FA(bBase_Dol, std::uint8_t, 1385, 10)                                                                    \
    FA(dProc_Rider, double, 1395, 10)                                                                        \
    FA(dProc_TimeNoProc, double, 1475, 10)                                                                   \
    FA(iFiltr_WidthOut, std::int32_t, 1555, 10)                                                              \
    FA(iFiltr_WidthMed, std::int32_t, 1595, 10)                                                              \
    FA(iFiltr_WidthMid, std::int32_t, 1635, 10)                                                              \
    FA(iFiltr_WidthPol, std::int32_t, 1675, 10)                                                              \
    FA(bFiltr_OutOn, std::uint8_t, 1715, 10)                                                                 \
    FA(bFiltr_MedOn, std::uint8_t, 1725, 10)                                                                 \
    FA(bFiltr_MidOn, std::uint8_t, 1735, 10)                                                                 \
    FA(bFiltr_PolOn, std::uint8_t, 1745, 10)                                                                 \
    F(iExtDevices, std::int32_t, 1755)                                                                       \
    F(dSampl_VolumeG, double, 1759)                                                                          \
    F(bSampl_NumInjG, std::uint8_t, 1767)                                                                    \
    F(bSampl_TimeInG, std::uint8_t, 1768)                                                                    \
    F(dSampl_VolumeW, double, 1769)                                                                          \
    F(bSampl_NFirst, std::uint8_t, 1777)                                                                     \
    F(bSampl_NLast, std::uint8_t, 1778)                                                                      \
    F(bSampl_NInject, std::uint8_t, 1779)                                                                    \
    F(bSampl_NumPump, std::uint8_t, 1780)                                                                    \
    F(bSampl_SpeedIn, std::uint8_t, 1781)                                                                    \
    F(bSampl_SpeedOut, std::uint8_t, 1782)                                                                   \
    F(bSampl_TimWash, std::uint8_t, 1783)                                                                    \
    F(bSampl_TimInj, std::uint8_t, 1784)                                                                     \
    FA(PrgrIsp, double, 1785, 4)                                                                             \
    FA(iProc_EventCount, std::int32_t, 1817, 10)                                                             \
    FA(bProc_TypeEvent, std::uint8_t, 1857, 500)                                                             \
    FA(dProc_TimeEvent, double, 2357, 500)                                                                   \
    FA(dProc_ValueEvent, double, 6357, 500)

// Valves, print switches, detector names and the autosampler: name, type and offset.
#define TARVEX_METHOD_TAIL_FIELDS(F, FA, T, TA)                                                              \
    F(dKran_TimeOP, double, 10357)                                                                           \
    F(dKran_Time1, double, 10365)                                                                            \
    F(dKran_Time2, double, 10373)                                                                            \
    F(iEZD_Diapazon, std::int32_t, 10381)                                                                    \
    FA(bPeak_MinusChrom, std::uint8_t, 10385, 10)                                                            \
    FA(bProc_RiderAuto, std::uint8_t, 10395, 10)                                                             \
    F(bSize_VolumeInt, std::uint8_t, 10405)                                                                  \
    F(iReper_Index, std::int32_t, 10414)                                                                     \
    F(bPrn_ChromTitle, std::uint8_t, 10418)                                                                  \
    F(bPrn_Device, std::uint8_t, 10419)                                                                      \
    F(bPrn_Operator, std::uint8_t, 10420)                                                                    \
    F(bPrn_Comment, std::uint8_t, 10421)                                                                     \
    F(bPrn_Control, std::uint8_t, 10422)                                                                     \
    F(bPrn_Temps, std::uint8_t, 10423)                                                                       \
    F(bPrn_Gases, std::uint8_t, 10424)                                                                       \
    F(bPrn_Split, std::uint8_t, 10425)                                                                       \
    F(bPrn_Sample, std::uint8_t, 10426)                                                                      \
    F(bPrn_Column, std::uint8_t, 10427)                                                                      \
    F(bPrn_Processing, std::uint8_t, 10428)                                                                  \
    F(bPrn_Picture, std::uint8_t, 10429)                                                                     \
    F(bPrn_Peaks, std::uint8_t, 10446)                                                                       \
    FA(bDet_PrintFlag, std::uint8_t, 10447, 10)                                                              \
    F(bPrn_Groups, std::uint8_t, 10457)                                                                      \
    F(bPrn_Ident, std::uint8_t, 10458)                                                                       \
    F(bPrn_AddCalc, std::uint8_t, 10459)                                                                     \
    F(bPrn_PictureWhole, std::uint8_t, 10460)                                                                \
    F(dContr_TempC0, double, 10461)                                                                          \
    F(dContr_PressC01, double, 10469)                                                                        \
    TA(szMeth_DetName6A, 10615, 6, 10)                                                                       \
    F(dContr_PressC02, double, 10675)                                                                        \
    F(bMeth_Col2PressProg, std::uint8_t, 10683)                                                              \
    FA(PrgrPress2, double, 10684, 4)                                                                         \
    F(bPrn_CompStat, std::uint8_t, 10978)                                                                    \
    F(dDRP_TempProba, double, 11263)                                                                         \
    F(dDRP_TempKran, double, 11271)                                                                          \
    F(iDRP_TimeGazOut, std::int32_t, 11283)                                                                  \
    F(iDRP_NumAnal, std::int32_t, 11287)                                                                     \
    F(dDRP_Volume, double, 11291)                                                                            \
    F(dDRP_TimeGazIn, double, 11303)                                                                         \
    F(bHT_PreWash, std::uint8_t, 11312)                                                                      \
    F(bHT300_TypePreWash, std::uint8_t, 11313)                                                               \
    F(bHT300_SolventPreWash, std::uint8_t, 11314)                                                            \
    F(dHT300_VolumePreWash, double, 11315)                                                                   \
    F(bHT300_NumPreWash, std::uint8_t, 11323)                                                                \
    F(bHT_PostWash, std::uint8_t, 11324)                                                                     \
    F(bHT300_TypePostWash, std::uint8_t, 11325)                                                              \
    F(bHT300_SolventPostWash, std::uint8_t, 11326)                                                           \
    F(dHT300_VolumePostWash, double, 11327)                                                                  \
    F(bHT300_NumPostWash, std::uint8_t, 11335)                                                               \
    F(bHT_SampleWash, std::uint8_t, 11336)                                                                   \
    F(dHT300_VolumeSampleWash, double, 11337)                                                                \
    F(bHT300_NumSampleWash, std::uint8_t, 11345)                                                             \
    F(dHT300_Volume, double, 11346)                                                                          \
    F(dHT300_VolumeAir, double, 11354)                                                                       \
    F(bHT300_TimeViscosity, std::uint8_t, 11362)                                                             \
    F(bHT300_NumSroke, std::uint8_t, 11363)                                                                  \
    F(iHT300_SpeedOut, std::int32_t, 11364)                                                                  \
    F(iHT300_SpeedIn, std::int32_t, 11368)                                                                   \
    F(bHT300_TimeWaitPre, std::uint8_t, 11372)                                                               \
    F(bHT300_TimeWaitPost, std::uint8_t, 11373)                                                              \
    F(bHT_IntStd, std::uint8_t, 11374)                                                                       \
    F(dHT300_VolumeIntStandart, double, 11375)                                                               \
    F(bHT300_NumIntStandart, std::uint8_t, 11383)                                                            \
    F(bHT300_TypeIntAirGap, std::uint8_t, 11384)                                                             \
    F(dHT300_VolumeAirGap, double, 11385)                                                                    \
    F(bHT300_TypeInjector, std::uint8_t, 11393)                                                              \
    F(bHT300_TypeInjection, std::uint8_t, 11394)                                                             \
    F(bHT300_FirstVial, std::uint8_t, 11395)                                                                 \
    F(bHT300_LastVial, std::uint8_t, 11396)                                                                  \
    F(bHT300_NumOneVialSeries, std::uint8_t, 11397)                                                          \
    F(bHT300_Vial, std::uint8_t, 11398)                                                                      \
    F(dContrQsl_TempD1, double, 11448)                                                                       \
    F(dContrQsl_TempD2, double, 11456)                                                                       \
    F(dContrQsl_TempD3, double, 11464)                                                                       \
    F(dContrQsl_TempI1, double, 11472)                                                                       \
    F(dContrQsl_TempI2, double, 11480)                                                                       \
    TA(szMeth_SlotName11, 11488, 6, 3)                                                                       \
    FA(bQsl_TempDetOn, std::uint8_t, 11509, 3)                                                               \
    F(bMeth_OwnDetNames, std::uint8_t, 11898)                                                                \
    F(bMeth_OwnDetCount, std::uint8_t, 11899)                                                                \
    TA(szMeth_DetName6B, 11903, 6, 10)                                                                       \
    F(dContrDx8_TempI1, double, 11934)                                                                       \
    F(dContrDx8_TempI2, double, 11942)                                                                       \
    F(dContrDx8_TempPK, double, 11950)                                                                       \
    TA(szMeth_SlotName8, 11958, 6, 3)                                                                        \
    T(cSample_Prefix, 11980, 3)

// Joins the two lists with the frame fields first, so every expansion sees the fields in rising
// offset order; F, FA, T and TA are the per-kind macros the caller passes in. The event arrays
// show how tightly fields follow each other: 500 type bytes at 1857 end at 2357, where 500 doubles
// start; those end at 6357, and the value doubles from there end at 10357, the offset of the first
// tail field. Each array has 500 slots, and EventSlot maps event 49 of row 9 to 10 * 49 + 9 = 499,
// the last slot. A new field belongs in one of the lists, with an offset that overlaps no
// neighbour and ends inside kMethodHeaderSize.
#define TARVEX_METHOD_HEADER_FIELDS(F, FA, T, TA)                                                            \
    TARVEX_METHOD_FRAME_FIELDS(F, FA, T, TA) TARVEX_METHOD_TAIL_FIELDS(F, FA, T, TA)

/**
 * The method header area of the print-job record: 11992 bytes in the host's layout, read by
 * field name. Zeroed when the record is created; filled by the method decoder.
 */
class MethodHeader {
public:
    // Must reach past the end of the last field. cSample_Prefix starts at 11980 and is 3 bytes
    // long, so it ends at 11983, which leaves 9 bytes after it. A value below any field's end
    // would place that field outside methodHeader_. The constant also sizes methodHeader_, so the
    // size of every MethodHeader object grows or shrinks with it.
    static constexpr int kMethodHeaderSize = 11992;

    // Expands every field of both lists into a member accessor. Array fields take an index, as
    // JobRecord's calls bMeth_DetOn(ch) and szMeth_DetName6B(i) show, and text fields yield
    // strings that JobRecord appends to a QStringList. The counts in the lists give the number of
    // elements: 10 for the per-detector arrays, 3 for the slot names, 20 for dPeak_Width and 500
    // for the event arrays. Multibyte fields sit at unpadded offsets, such as an int32 at 15 and a
    // double at 667. Gaps such as 844 to 848 are bytes that no field names.
    TARVEX_METHOD_HEADER_FIELDS(TARVEX_GET_F, TARVEX_GET_FA, TARVEX_GET_T, TARVEX_GET_TA)

    /// bHT_InjType is the injection type byte of the HT300 autosampler.
    std::uint8_t bHT_InjType() const { return bHT300_TypeInjection(); }
    /// Peak widths of channel `ch` at the start and the end of the chromatogram (s); the host
    /// keeps the two as a pair per channel.
    double dPeak_WidthStart(int ch) const { return ch >= 0 && ch < 10 ? dPeak_Width(2 * ch) : 0.0; }
    // dPeak_Width holds 20 doubles as start/end pairs, so channel 3 reads elements 6 and 7, at
    // bytes 1035 + 48 = 1083 and 1091. For both functions, a channel outside 0 to 9 returns 0.0
    // instead of indexing past the 20-element table.
    double dPeak_WidthEnd(int ch) const { return ch >= 0 && ch < 10 ? dPeak_Width(2 * ch + 1) : 0.0; }
    /// Integration event `e` (0-49) of detector row `k` (0-9): the host stores them event-major.
    static int EventSlot(int e, int k) { return e >= 0 && e < 50 && k >= 0 && k < 10 ? 10 * e + k : -1; }

    // Static. Its list comes from the TARVEX_DEFINE_FIELDS expansion in MethodHeader.cpp, which
    // runs over the same TARVEX_METHOD_HEADER_FIELDS list as the accessors above. A field added to
    // either sub-list therefore reaches both expansions without further edits.
    static tarvex::wire::FieldList fields();
    // Read-only view of all kMethodHeaderSize bytes, including the unnamed gaps between fields and
    // the 9 bytes after the last one. The pointer aims into this object's own array, so it is
    // valid only while the object lives, and it keeps pointing at the original object's bytes
    // after a copy is made.
    const std::uint8_t* methodHeaderBytes() const { return methodHeader_.data(); }

protected:
    // Only this class and its derived types can write. Nothing here checks offsets or lengths, so
    // a writer must stay within kMethodHeaderSize bytes from this pointer. Because this is the
    // same array that fieldBase and methodHeaderBytes expose, each write changes what later reads
    // of the affected fields return.
    std::uint8_t* methodHeaderData() { return methodHeader_.data(); }

private:
    // Private, const base address of the area, with the same value as methodHeaderBytes. Because
    // it is const, it can be called from const members such as the generated accessors.
    const std::uint8_t* fieldBase() const { return methodHeader_.data(); }
    // Held by value, so copying a MethodHeader copies all 11992 bytes and each copy owns its own
    // area. Before decoding, every byte is 0, so one-byte fields such as bType_Device,
    // bType_MultiDet and bMeth_OwnDetNames read 0. In JobRecord::ChannelNames, that means no own
    // names and a device byte that matches neither 8 nor 11.
    std::array<std::uint8_t, kMethodHeaderSize> methodHeader_{};
};

} // namespace tarvex::intake
