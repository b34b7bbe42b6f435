/*
 * Defines the fields() tables of the four method record views from their header field lists.
 */
#include "MethodRecords.h"

namespace tarvex::intake {

TARVEX_DEFINE_FIELDS(ComponentRecord, TARVEX_COMP_FIELDS)
TARVEX_DEFINE_FIELDS(GroupRecord, TARVEX_GROUP_FIELDS)
TARVEX_DEFINE_FIELDS(CalibrationRecord, TARVEX_CALIB_FIELDS)
TARVEX_DEFINE_FIELDS(CalibrationPoint, TARVEX_CALIB_POINT_FIELDS)

} // namespace tarvex::intake
