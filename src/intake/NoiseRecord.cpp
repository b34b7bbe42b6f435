#include "NoiseRecord.h"

TARVEX_DEFINE_FIELDS(NoiseRecord, TARVEX_NOISE_FIELDS)
