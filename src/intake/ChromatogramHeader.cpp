/*
 * Defines the header's field list from the same field table.
 */
#include "ChromatogramHeader.h"

namespace tarvex::intake {

TARVEX_DEFINE_FIELDS(ChromatogramHeader, TARVEX_CHROM_HEADER_FIELDS)

} // namespace tarvex::intake
