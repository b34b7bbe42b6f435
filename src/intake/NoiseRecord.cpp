/*
 * Defines NoiseRecord::fields() from the list that declares its accessors.
 */
#include "NoiseRecord.h"

namespace tarvex::intake {

TARVEX_DEFINE_FIELDS(NoiseRecord, TARVEX_NOISE_FIELDS)

} // namespace tarvex::intake
