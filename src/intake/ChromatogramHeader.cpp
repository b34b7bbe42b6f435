#include "ChromatogramHeader.h"

TARVEX_DEFINE_FIELDS(ChromatogramHeader, TARVEX_CHROM_HEADER_FIELDS)
