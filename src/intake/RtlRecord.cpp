#include "RtlRecord.h"

TARVEX_DEFINE_FIELDS(RtlRecord, TARVEX_RTL_FIELDS)
