/*
 * Defines the record's field list from the retention-time-lock field table.
 */
#include "RtlRecord.h"

namespace tarvex::intake {

TARVEX_DEFINE_FIELDS(RtlRecord, TARVEX_RTL_FIELDS)

} // namespace tarvex::intake
