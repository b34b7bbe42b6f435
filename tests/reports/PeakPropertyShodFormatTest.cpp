// How the peak-property and repeatability reports print their numbers.

#include "Bilingual.h"
#include "PeakPropertyReport.h"
#include "RepeatabilityReport.h"

#include <QLocale>
#include <cmath>
#include <gtest/gtest.h>

using namespace tarvex::reports;

namespace {

// Each case is a value, its decimals and its significant-digit precision. The value is first
// rounded to the precision and then printed with the decimals. For example, 173352.814 at 7 digits
// becomes 173352.8 and prints as 173352.80.
TEST(PeakPropertyFormat, FixedDecimalsWithinTheirPrecision) {
    struct Case {
        double value;
        int decimals, precision;
        const char* text;
    };
    // The exponent case has 9 integer digits against a precision of 7. A negative value that
    // rounds to zero prints without its sign, and NaN and infinity both print as a bare 0.
    const Case cases[] = {
        {0.000123456789, 8, 10, "0.00012346"}, // plate height: 8 decimals
        {30, 1, 7, "30.0"},                    // column length
        {173352.814, 2, 7, "173352.80"},       // rounded to 7 significant digits first
        {12.262, 2, 7, "12.26"},
        {-0.001, 2, 7, "0.00"}, // no negative zero
        {-3.14159, 3, 7, "-3.142"},
        {0, 2, 7, "0.00"},
        {123456789.0, 2, 7, "1.234568E8"}, // more integer digits than the precision
        {NAN, 2, 7, "0"},
        {INFINITY, 1, 7, "0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FixedNumber(c.value, c.decimals, c.precision, QLocale::c()), QString::fromLatin1(c.text))
            << c.value;
}

TEST(ShodFormat, GeneralFormOrNotDetermined) {
    // The language index is global state: 1 gives the Russian text and 2 the English. A negative
    // value prints the "not determined" text, and others print in general form up to 8 significant
    // digits, so 2.123456789 gives 2.1234568.
    tarvex::setLanguageIndex(1);
    EXPECT_EQ(repeatabilityText(-1, QLocale::c()), QStringLiteral("Не определено"));
    EXPECT_EQ(repeatabilityText(0, QLocale::c()), QStringLiteral("0"));
    EXPECT_EQ(repeatabilityText(1.9864, QLocale::c()), QStringLiteral("1.9864"));
    EXPECT_EQ(repeatabilityText(2.123456789, QLocale::c()), QStringLiteral("2.1234568"));
    tarvex::setLanguageIndex(2);
    EXPECT_EQ(repeatabilityText(-1, QLocale::c()), QStringLiteral("Unknown"));
    // Later tests expect language 1, so the global index is set back.
    tarvex::setLanguageIndex(1);
}

} // namespace
