/*
 * Defines the noise record's field descriptor table from its field list.
 */
#include "TNoiseRecord.h"

TARVEX_DEFINE_FIELDS(TNoiseRecord, TARVEX_NOISE_FIELDS)
