// The number and text forms every report shares.

#include "ValueFormat.h"
#include "Bilingual.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

using namespace tarvex::reports;

namespace {

// Turns off digit grouping so the expected strings carry no thousands separator, as "1234567.891"
// below shows; commaLocale differs only in its decimal comma.
QLocale pointLocale() {
    QLocale l(QLocale::English, QLocale::UnitedStates);
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    return l;
}
QLocale commaLocale() {
    QLocale l(QLocale::Russian, QLocale::Russia);
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    return l;
}

// Each row gives a format code, the general-notation flag, a value and the exact text expected
// under the point locale. Codes 11, 255 and -1 give an empty string when general is false, but
// code 11 with general true prints "0.1". NaN gives "-" except for code 11 without general, which
// stays empty.
TEST(ValueFormat, FormatByCodeTable) {
    struct Case {
        int code;
        bool general;
        double value;
        const char* expected;
    };
    const Case cases[] = {
        {1, false, 3.14159, "3.14"},
        {0, false, 2.25, "2.3"},
        {5, false, 0.1234567891, "0.123457"},
        {2, false, -0.0004, "0.000"},
        {2, false, 1234567.891, "1234567.891"},
        {3, false, 123456789.123456, "123456789.1230"}, // 12 significant digits, then 4 decimals
        {6, false, 1234, "1.23E+03"},
        {7, false, 1234, "1.234E+03"},
        {6, false, 0.000123456, "1.23E-04"},
        {6, false, -98765, "-9.88E+04"},
        {6, false, 0, "00.00"},
        {8, false, -0.0, "00.00"},
        {10, false, 1e100, "1.000000E+100"},
        {11, false, 5, ""},
        {255, false, 5, ""},
        {-1, false, 5, ""},
        {11, true, 0.1, "0.1"},
        {3, true, 1234.5, "1234.5"},
        {3, true, 1e-7, "1E-7"},
        {3, true, 1.0 / 3.0, "0.333333333333333"},
        {1, false, std::nan(""), "-"},
        {7, false, std::nan(""), "-"},
        {3, true, std::nan(""), "-"},
        {11, false, std::nan(""), ""},
    };
    // The code and value are streamed after a failed row so the row can be found in the table.
    for (const Case& c : cases)
        EXPECT_EQ(FormatByCode(c.code, c.general, c.value, pointLocale()), QString::fromUtf8(c.expected))
            << "code " << c.code << " value " << c.value;
}

// These are the same codes as in the table: only the decimal separator changes, the exponent and
// the "00,00" zero keep their shape, and 1234567.5 prints with no grouping.
TEST(ValueFormat, DecimalSeparatorFollowsTheLocale) {
    EXPECT_EQ(FormatByCode(1, false, 3.14159, commaLocale()), QStringLiteral("3,14"));
    EXPECT_EQ(FormatByCode(6, false, 1234, commaLocale()), QStringLiteral("1,23E+03"));
    EXPECT_EQ(FormatByCode(6, false, 0, commaLocale()), QStringLiteral("00,00"));
    EXPECT_EQ(FormatGeneral(8, 5, false, 12345.678, commaLocale()), QStringLiteral("'12345,678'"));
    EXPECT_EQ(FormatByCode(1, false, 1234567.5, commaLocale()), QStringLiteral("1234567,50")); // no grouping
}

// FormatGeneral quotes its result. With the fourth argument true, a zero (also -0.0) prints "-",
// and with it false "0". Large and small values switch to an exponent written with five digits, as
// in "E00008". GeneralNumber(0.00012345678, 5, 3) keeps five significant digits, giving
// 0.00012346, and drops trailing zeros, as -150 shows.
TEST(ValueFormat, GeneralNotation) {
    const QLocale l = pointLocale();
    EXPECT_EQ(FormatGeneral(8, 5, true, 0.0, l), QStringLiteral("'-'"));
    EXPECT_EQ(FormatGeneral(8, 5, true, -0.0, l), QStringLiteral("'-'"));
    EXPECT_EQ(FormatGeneral(8, 5, false, 0.0, l), QStringLiteral("'0'"));
    EXPECT_EQ(FormatGeneral(8, 5, true, 2.5, l), QStringLiteral("'2.5'"));
    EXPECT_EQ(FormatGeneral(8, 5, false, 123456789.0, l), QStringLiteral("'1.2345679E00008'"));
    EXPECT_EQ(FormatGeneral(8, 5, false, 0.0000012, l), QStringLiteral("'1.2E-00006'"));
    EXPECT_EQ(GeneralNumber(0.00012345678, 5, 3, l), QStringLiteral("0.00012346"));
    EXPECT_EQ(GeneralNumber(-150.0, 7, 3, l), QStringLiteral("-150"));
}

// QuoteText doubles each single quote inside the text and leaves control characters as they are.
// YesNo follows the global language index: index 2 gives English and 1 gives Russian. The value 7
// counting as yes shows that any nonzero value is yes. The index stays set for later tests.
TEST(ValueFormat, QuoteTextAndYesNo) {
    EXPECT_EQ(QuoteText(QStringLiteral("O'Brien")), QStringLiteral("'O''Brien'"));
    EXPECT_EQ(QuoteText(QString()), QStringLiteral("''"));
    EXPECT_EQ(QuoteText(QStringLiteral("a\r\nb\t''")), QStringLiteral("'a\r\nb\t'''''"));
    tarvex::setLanguageIndex(2);
    EXPECT_EQ(YesNo(1), QStringLiteral("'Yes'"));
    EXPECT_EQ(YesNo(0), QStringLiteral("'No'"));
    tarvex::setLanguageIndex(1);
    EXPECT_EQ(YesNo(7), QStringLiteral("'Да'"));
}

} // namespace
