// The result files' view of the chromatogram's three tables: the same texts the printed report
// shows, taken from the report's own table functions so that a change of format reaches both.

#include "ChromTableTexts.h"

#include "ChromTables.h"

QString ChromTableTexts::PeakTypeCode(unsigned flags) {
    return ::PeakTypeCode(flags);
}

QString ChromTableTexts::PeakColumnHeader(int c) const {
    return ::PeakColumnHeader(rec_, c);
}

QString ChromTableTexts::PeakValue(int row, int firstPeak, bool forceGeneral, const QString& detectorName,
                                   int c, const QLocale& numbers) const {
    return ::PeakValue(rec_, settings_, row, firstPeak, forceGeneral, detectorName, c, numbers);
}

QString ChromTableTexts::IdentColumnHeader(int c) const {
    return ::IdentColumnHeader(rec_, c);
}

QString ChromTableTexts::IdentValue(int row, int c, bool forceGeneral, const QLocale& numbers) const {
    return ::IdentValue(rec_, settings_, row, c, forceGeneral, numbers);
}

QString ChromTableTexts::GroupColumnHeader(int c) const {
    return ::GroupColumnHeader(rec_, c);
}

QString ChromTableTexts::GroupValue(int row, int c, bool forceGeneral, const QLocale& numbers) const {
    // Outside the method's group table: the group's interval is found from its own number.
    return ::GroupValue(rec_, settings_, row, c, forceGeneral, -1, numbers);
}
