/*
 * Declares the view of the 487-byte peak-property record through one field list, expanded here
 * into named accessors and in PeakPropertyRecord.cpp into the fields() table. kPrinterGroupOffset
 * marks where the printer fields begin within the same record.
 */
#pragma once
// One chromatographic peak and the column-efficiency figures the host computed for it
// (peak-property block, kind 16).

#include "RecordTable.h"
#include "WireFields.h"

namespace tarvex::intake {

// Entries fill bytes 0 to 486 apart from bytes 456, 461 and 462. The three text fields run back to
// back from 0 to 320, and wNumPeak fills 321 and 322. The sixteen doubles from dTimeBeg to
// dAssimetry fill 323 to 450, ending right where iPrinter_Index starts. wPage_Params, 12 int16
// values, fills 463 to 486.
#define TARVEX_PEAK_PROPERTY_FIELDS(F, FA, T, TA)                                                            \
    T(szNameFile, 0, 260)                                                                                    \
    T(szComp_Name, 260, 51)                                                                                  \
    T(szNameDet, 311, 10)                                                                                    \
    F(wNumPeak, std::uint16_t, 321)                                                                          \
    F(dTimeBeg, double, 323)                                                                                 \
    F(dTimeTop, double, 331)                                                                                 \
    F(dTimeEnd, double, 339)                                                                                 \
    F(dBeg, double, 347)                                                                                     \
    F(dTop, double, 355)                                                                                     \
    F(dEnd, double, 363)                                                                                     \
    F(dWidthHalfHeigth, double, 371)                                                                         \
    F(dLengthColumn, double, 379)                                                                            \
    F(dDeadTime, double, 387)                                                                                \
    F(dNumTT, double, 395)                                                                                   \
    F(dNumET, double, 403)                                                                                   \
    F(dHeigthTT, double, 411)                                                                                \
    F(dNumTTOneM, double, 419)                                                                               \
    F(dNumETOneM, double, 427)                                                                               \
    F(dResolve, double, 435)                                                                                 \
    F(dAssimetry, double, 443)                                                                               \
    F(iPrinter_Index, std::int32_t, 451)                                                                     \
    F(bOrientation, std::uint8_t, 455)                                                                       \
    F(iPage_Fields, std::int32_t, 457)                                                                       \
    FA(wPage_Params, std::int16_t, 463, 12)

/// A view of the peak-property record (487 bytes; its printer-settings group starts at 451).
class PeakPropertyRecord : public RecordView<487> {
public:
    using RecordView::RecordView;
    // Must equal the offset given to iPrinter_Index in the list, 451, so moving that entry means
    // changing this value as well. The group is spaced as in the noise record: iPage_Fields sits 6
    // bytes after iPrinter_Index, and wPage_Params sits 6 bytes after iPage_Fields.
    static constexpr int kPrinterGroupOffset = 451;
    // Expands the list into one accessor per entry; the array accessor wPage_Params takes an index
    // from 0 to 11.
    TARVEX_PEAK_PROPERTY_FIELDS(TARVEX_GET_F, TARVEX_GET_FA, TARVEX_GET_T, TARVEX_GET_TA)
    static tarvex::wire::FieldList fields();
};

} // namespace tarvex::intake
