// The result files' view of the chromatogram's three tables: the same texts the printed report
// shows, taken from the report's own table functions so that a change of format reaches both.

#include "ChromTableTexts.h"

#include "ChromTables.h"

namespace tarvex::reports {

QString ChromTableTexts::PeakTypeCode(unsigned flags) {
    return reports::PeakTypeCode(flags);
}

QString ChromTableTexts::PeakColumnHeader(int c) const {
    return reports::PeakColumnHeader(rec_, c);
}

QString ChromTableTexts::PeakValue(int row, int firstPeak, bool forceGeneral, const QString& detectorName,
                                   int c, const QLocale& numbers) const {
    return reports::PeakValue(rec_, settings_, row, firstPeak, forceGeneral, detectorName, c, numbers);
}

QString ChromTableTexts::IdentColumnHeader(int c) const {
    return reports::IdentColumnHeader(rec_, c);
}

QString ChromTableTexts::IdentValue(int row, int c, bool forceGeneral, const QLocale& numbers) const {
    return reports::IdentValue(rec_, settings_, row, c, forceGeneral, numbers);
}

QString ChromTableTexts::GroupColumnHeader(int c) const {
    return reports::GroupColumnHeader(rec_, c);
}

QString ChromTableTexts::GroupValue(int row, int c, bool forceGeneral, const QLocale& numbers) const {
    // Outside the method's group table: the group's interval is found from its own number.
    return reports::GroupValue(rec_, settings_, row, c, forceGeneral, -1, numbers);
}

} // namespace tarvex::reports
