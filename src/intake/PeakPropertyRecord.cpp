/*
 * Defines PeakPropertyRecord::fields() from the list that declares its accessors.
 */
#include "PeakPropertyRecord.h"

namespace tarvex::intake {

TARVEX_DEFINE_FIELDS(PeakPropertyRecord, TARVEX_PEAK_PROPERTY_FIELDS)

} // namespace tarvex::intake
