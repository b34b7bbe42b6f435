/*
 * Holds a copy of the print-settings block in a buffer of at least kFrameSize bytes and reads its
 * fields by name. One field list is expanded here into accessors and in PrintSettings.cpp into
 * fields(). Unlike the RecordView records, the object keeps the bytes itself, so it stays readable
 * after the source buffer is gone. assign() replaces the copy and records the host size, and
 * exportFormat() maps one byte field onto ExportFormat.
 */
#pragma once
// The print settings of a job (block 10), copied whole and read by field name.

#include "WireFields.h"

#include <vector>

namespace tarvex::intake {

// Offsets count from byte 0 of the block and end at 1264, one short of kFrameSize. Column arrays
// come as on, width and format triples. For example, bPeakCol_On fills 96 to 107, the 12 floats of
// fPeakCol_Width fill 108 to 155, and bPeakCol_Format fills 156 to 167, so column 3's width,
// fPeakCol_Width(2), is the four bytes from 116. Unnamed bytes include 241, 1121 and 1228 to 1231.
#define TARVEX_PRINT_SETTINGS_FIELDS(F, FA, T, TA)                                                           \
    F(iPrint_Version, std::int32_t, 0)                                                                       \
    F(bPrint_Column1Press, std::uint8_t, 4)                                                                  \
    F(bPrint_Column2Press, std::uint8_t, 5)                                                                  \
    F(bPrint_Gas4, std::uint8_t, 6)                                                                          \
    FA(bChrgGasType, std::uint8_t, 7, 4)                                                                     \
    T(szNameFile, 11, 61)                                                                                    \
    F(bFlag_Flame, std::uint8_t, 72)                                                                         \
    F(iFlameTime, std::int32_t, 73)                                                                          \
    F(dFlameHyd, double, 77)                                                                                 \
    F(dFlameAir, double, 85)                                                                                 \
    F(bPrint_NoH2Air, std::uint8_t, 93)                                                                      \
    F(bPrint_QslTempISP1, std::uint8_t, 94)                                                                  \
    F(bPrint_QslTempISP2, std::uint8_t, 95)                                                                  \
    FA(bPeakCol_On, std::uint8_t, 96, 12)                                                                    \
    FA(fPeakCol_Width, float, 108, 12)                                                                       \
    FA(bPeakCol_Format, std::uint8_t, 156, 12)                                                               \
    FA(bIdentCol_On, std::uint8_t, 168, 10)                                                                  \
    FA(fIdentCol_Width, float, 178, 10)                                                                      \
    FA(bIdentCol_Format, std::uint8_t, 218, 10)                                                              \
    F(bPrintUpravl, std::uint8_t, 228)                                                                       \
    F(bPrintMethPassport, std::uint8_t, 229)                                                                 \
    F(bPrintTemps, std::uint8_t, 230)                                                                        \
    F(bPrintGas, std::uint8_t, 231)                                                                          \
    F(bPrintIdentParams, std::uint8_t, 232)                                                                  \
    F(bPrintIntegrEvents, std::uint8_t, 233)                                                                 \
    F(bPrintCalcParams, std::uint8_t, 234)                                                                   \
    F(bPrintDevices, std::uint8_t, 235)                                                                      \
    F(bPrintSplit, std::uint8_t, 236)                                                                        \
    F(bPrintEconomy, std::uint8_t, 237)                                                                      \
    F(bPrintBlow, std::uint8_t, 238)                                                                         \
    F(bPrintGradCoefs, std::uint8_t, 239)                                                                    \
    F(bPrintGradGraph, std::uint8_t, 240)                                                                    \
    F(bPrintGradPoints, std::uint8_t, 242)                                                                   \
    F(bPrintMethComps, std::uint8_t, 243)                                                                    \
    F(bPrintCompPassport, std::uint8_t, 244)                                                                 \
    F(bPrintCompProps, std::uint8_t, 245)                                                                    \
    F(bPrintCompGrad, std::uint8_t, 246)                                                                     \
    F(bPrintCompExtra, std::uint8_t, 247)                                                                    \
    F(bCompRangeOn, std::uint8_t, 248)                                                                       \
    F(iCompFrom, std::int32_t, 249)                                                                          \
    F(iCompTo, std::int32_t, 253)                                                                            \
    F(bPrintMethGroups, std::uint8_t, 257)                                                                   \
    F(bPrintGroupPassport, std::uint8_t, 258)                                                                \
    F(bPrintGroupProps, std::uint8_t, 259)                                                                   \
    F(bPrintGroupGrad, std::uint8_t, 260)                                                                    \
    F(bGroupRangeOn, std::uint8_t, 261)                                                                      \
    F(iGroupFrom, std::int32_t, 262)                                                                         \
    F(iGroupTo, std::int32_t, 266)                                                                           \
    F(bExport_Format, std::uint8_t, 270)                                                                     \
    T(szExport_File, 271, 261)                                                                               \
    F(bPrint_HeaderFile, std::uint8_t, 532)                                                                  \
    F(bPrint_FooterFile, std::uint8_t, 533)                                                                  \
    T(szHeaderFile, 534, 261)                                                                                \
    T(szFooterFile, 795, 261)                                                                                \
    FA(bGroupCol_On, std::uint8_t, 1056, 10)                                                                 \
    FA(fGroupCol_Width, float, 1066, 10)                                                                     \
    FA(bGroupCol_Format, std::uint8_t, 1106, 10)                                                             \
    F(iPrinter_Index, std::int32_t, 1116)                                                                    \
    F(bOrientation, std::uint8_t, 1120)                                                                      \
    FA(bCompStatCol_On, std::uint8_t, 1122, 14)                                                              \
    FA(fCompStatCol_Width, float, 1136, 14)                                                                  \
    FA(bCompStatCol_Format, std::uint8_t, 1192, 14)                                                          \
    F(bPrint_Mono, std::uint8_t, 1206)                                                                       \
    F(bPrint_Journal, std::uint8_t, 1207)                                                                    \
    FA(fJournalCol_Width, float, 1212, 4)                                                                    \
    F(iPage_Fields, std::int32_t, 1232)                                                                      \
    FA(wPage_Params, std::int16_t, 1238, 12)                                                                 \
    F(bExport_Signal, std::uint8_t, 1262)                                                                    \
    F(bIdent_ByComp, std::uint8_t, 1263)                                                                     \
    F(bPrint_AddCalcGraphs, std::uint8_t, 1264)

/**
 * The print-settings block as the host sent it. Column arrays are 0-based here: column c of
 * the peak table (counted from 1) is bPeakCol_On(c - 1). A block shorter than the frame reads
 * the missing fields as zero; a longer one is kept whole.
 */
/// The result file formats of field bExport_Format, valued as the host codes them.
enum class ExportFormat : int {
    // Codes count up from 0 in declaration order, so Html is 3 and TextListing is 12; inserting or
    // reordering entries shifts every later code away from the value stored in bExport_Format.
    Rtf = 0,
    SpreadsheetXml,
    Xlsx,
    Html,
    Bmp,
    Jpeg,
    Pdf,
    Workbook,
    PreparedReport,
    ColumnTextAnsi,
    ColumnTextOem,
    SignalFile,
    TextListing,
};

// bytes_ is a std::vector, so copying a PrintSettings duplicates the block rather than sharing it.
class PrintSettings {
public:
    // Ends right after bPrint_AddCalcGraphs at 1264, and the buffer never drops below this size,
    // so every listed field is in range. Adding a field past 1264 means raising this value to
    // match.
    static constexpr int kFrameSize = 1265;

    // Starts with kFrameSize zero bytes and size() 0, so an object that is never assigned reads
    // every field as zero.
    PrintSettings();
    /// Copies `size` bytes of the block.
    void assign(const std::uint8_t* data, std::size_t size);
    /// The number of bytes the host sent.
    std::size_t size() const { return size_; }
    // Points to at least max(size(), kFrameSize) bytes; bytes from size() up to the frame end are
    // zero padding, not host data. A later assign() may reallocate and invalidate the pointer.
    const std::uint8_t* bytes() const { return bytes_.data(); }

    // Expands the list into one accessor per entry. The range switch bCompRangeOn at 248 is
    // followed by iCompFrom and iCompTo at 249 and 253, and the group range repeats the pattern
    // from 261 to 269.
    TARVEX_PRINT_SETTINGS_FIELDS(TARVEX_GET_F, TARVEX_GET_FA, TARVEX_GET_T, TARVEX_GET_TA)
    /// bExport_Format as an enum (codes past TextListing are unknown formats).
    ExportFormat exportFormat() const { return static_cast<ExportFormat>(bExport_Format()); }
    // Built in PrintSettings.cpp from the same list, so its entries match the accessors above.
    static tarvex::wire::FieldList fields();

private:
    // Returns the start of bytes_, which after construction and after every assign() spans at
    // least kFrameSize bytes, so any listed offset from it stays inside the buffer.
    const std::uint8_t* fieldBase() const { return bytes_.data(); }
    std::vector<std::uint8_t> bytes_; // at least the frame, zero-padded
    // The byte count last passed to assign(), or 0 for null data; it may be below bytes_.size()
    // when the block was shorter than the frame.
    std::size_t size_ = 0;
};

} // namespace tarvex::intake
