#include "PeakPropertyRecord.h"

TARVEX_DEFINE_FIELDS(PeakPropertyRecord, TARVEX_PEAK_PROPERTY_FIELDS)
