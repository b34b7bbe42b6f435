/*
 * Defines the statistics record's descriptor table and picks, by quantity number, which array of
 * repeated results to read.
 */
#include "StatisticsRecord.h"

namespace tarvex::intake {

TARVEX_DEFINE_FIELDS(StatisticsRecord, TARVEX_STATISTICS_FIELDS)

double StatisticsRecord::result(int quantity, int r) const {
    // Unknown quantities read 0.
    switch (quantity) {
    case 0: return dStatArea(r);
    case 1: return dStatHeight(r);
    case 2: return dStatTime(r);
    case 3: return dStatConc1(r);
    case 4: return dStatConc2(r);
    case 5: return dStatConc3(r);
    case 6: return dStatCalc(r);
    default: return 0;
    }
}

} // namespace tarvex::intake
