/*
 * Defines the peak property record's field descriptor table from its field list.
 */
#include "TPeakPropertyRecord.h"

TARVEX_DEFINE_FIELDS(TPeakPropertyRecord, TARVEX_PEAK_PROPERTY_FIELDS)
