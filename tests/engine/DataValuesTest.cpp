// Data texts turned into values and values turned back into text: the quick conversions must give
// exactly what Qt's general conversions give, or a report would print different numbers.

#include "TableDataSet.h"
#include "Value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace tarvex::engine;

namespace {

// What a CSV field becomes when read with Qt's own conversions: an integer, else a real, else text.
Value byQt(const QString& s) {
    bool ok = false;
    const qint64 i = s.toLongLong(&ok);
    if (ok)
        return Value(i);
    const double d = s.toDouble(&ok);
    if (ok)
        return Value(d);
    return Value(s);
}

} // namespace

// Each field is compared with byQt by type and by text. The list covers signs, leading zeros,
// exponents, padding spaces, the largest qint64, hex, inf/nan, malformed numbers, an overflowing
// exponent and full-width digits.
TEST(DataValues, CsvFieldsAreTypedAsQtWouldTypeThem) {
    const QStringList fields = {
        QStringLiteral("12"),    QStringLiteral("-7"),   QStringLiteral("+5"),
        QStringLiteral("007"),   QStringLiteral("1.25"), QStringLiteral("-0.5"),
        QStringLiteral("1e5"),   QStringLiteral("1E-3"), QStringLiteral(" 42 "),
        QStringLiteral("1."),    QStringLiteral(".5"),   QStringLiteral("abc"),
        QStringLiteral(""),      QStringLiteral("-0"),   QStringLiteral("9223372036854775807"),
        QStringLiteral("0x10"),  QStringLiteral("inf"),  QStringLiteral("nan"),
        QStringLiteral("1.2.3"), QStringLiteral("--1"),  QStringLiteral("1e"),
        QStringLiteral("2.675"), QStringLiteral("0.1"),  QStringLiteral("1e400"),
        QStringLiteral("１２"),  QStringLiteral("12a")};
    // Builds a one-column CSV with header "v" and one field per line. The extra "last" row keeps
    // every tested field, even the empty one, away from the end of the text; the count check then
    // shows that an empty line still counts as a record.
    QString text = QStringLiteral("v\n");
    for (const QString& f : fields)
        text += f + QLatin1Char('\n');
    text += QStringLiteral("last\n");
    TableDataSet t;
    t.parseCsv(text);
    ASSERT_EQ(t.recordCount(), fields.size() + 1);
    // Records are read in order: after each check next() moves to the record of fields[i + 1].
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const Value want = byQt(fields[i]);
        // A missing field gives a default Value, so the type comparison fails instead of
        // dereferencing an empty optional.
        const Value got = t.fieldValue(QStringLiteral("v")).value_or(Value());
        // The types are compared as ints so that gtest can print them when they differ.
        EXPECT_EQ(int(got.type()), int(want.type())) << '"' << fields[i].toStdString() << '"';
        // A NaN is checked only for being NaN, because its text is not compared.
        if (want.type() == Value::Type::Real && std::isnan(want.toReal()))
            EXPECT_TRUE(std::isnan(got.toReal()));
        else
            EXPECT_EQ(got.toString(), want.toString()) << '"' << fields[i].toStdString() << '"';
        t.next();
    }
}

// Field b starts unquoted: p, then the quoted part "q""r" gives q"r, then s, which makes pq"rs.
// The comma before CRLF leaves c present but empty.
TEST(DataValues, CsvQuotesKeepSeparatorsAndDoubledQuotes) {
    TableDataSet t;
    t.parseCsv(QStringLiteral("a,b,c\r\n\"x,y\",p\"q\"\"r\"s,\r\n"));
    ASSERT_EQ(t.recordCount(), 1);
    EXPECT_EQ(t.fieldValue(QStringLiteral("a"))->toString(), QStringLiteral("x,y"));
    EXPECT_EQ(t.fieldValue(QStringLiteral("b"))->toString(), QStringLiteral("pq\"rs"));
    EXPECT_EQ(t.fieldValue(QStringLiteral("c"))->toString(), QString());
}

// The header uses ';' as its separator. Quoted fields stay String even when they look numeric, so
// "01310100" keeps its leading zero and "-5" its sign.
TEST(DataValues, QuotedCsvFieldsStayTextsAndLongWholeNumbersKeepTheirDigits) {
    const QString bank = QStringLiteral("12345678901234567890123456789012345678901234567");
    TableDataSet t;
    t.parseCsv(QStringLiteral("zip;bank;qty;signed;long;rate\n\"01310100\";\"%1\";12;\"-5\";%1;\"2.50\"\n")
                   .arg(bank));
    ASSERT_EQ(t.recordCount(), 1);
    const struct {
        const char* field;
        Value::Type type;
        QString text;
    } cases[] = {
        {"zip", Value::Type::String, QStringLiteral("01310100")},
        {"bank", Value::Type::String, bank},
        {"qty", Value::Type::Int, QStringLiteral("12")},
        {"signed", Value::Type::String, QStringLiteral("-5")},
        {"long", Value::Type::String, bank}, // unquoted, but as a number it would lose its digits
        {"rate", Value::Type::String, QStringLiteral("2.50")},
    };
    // Each case is checked for both type and text, so a field typed correctly but reformatted
    // still fails.
    for (const auto& c : cases) {
        const Value v = t.fieldValue(QLatin1String(c.field)).value_or(Value());
        EXPECT_EQ(int(v.type()), int(c.type)) << c.field;
        EXPECT_EQ(v.toString(), c.text) << c.field;
    }
}

// realText must equal QString::number(d, 'g', 15) for 601 exponents × 300 samples = 180,300
// values. Every third value is rounded to two decimals and every fifth is negated. The fixed seed
// 12345 makes every run draw the same numbers.
TEST(DataValues, RealTextMatchesQtGeneralFormat) {
    std::mt19937_64 random(12345);
    std::uniform_real_distribution<double> mantissa(1, 10);
    int compared = 0;
    for (int e = -300; e <= 300; ++e) {
        for (int k = 0; k < 300; ++k) {
            double d = mantissa(random) * std::pow(10.0, e);
            if (k % 3 == 0)
                d = std::round(d * 100) / 100; // data with two decimals, the usual case
            if (k % 5 == 0)
                d = -d;
            // ASSERT stops at the first mismatch so one bug does not flood the log.
            ASSERT_EQ(realText(d), QString::number(d, 'g', 15)) << d;
            ++compared;
        }
    }
    // Fixed edge values: both zeros, the smallest subnormal, values near the smallest normal, 1e-5
    // and 1e-4 around the switch to exponent form, 15–16 significant digits, the largest double,
    // sums that are not exact, infinities and NaN.
    for (const double d :
         std::initializer_list<double>{0.0, -0.0, 5e-324, 2.5e-308, 2.2250738585072014e-308, 1e-5, 1e-4,
                                       123456789012345.6, 1.7976931348623157e308, 0.1 + 0.2, 2.675,
                                       1e15 + 0.5, 1e14 + 0.5, 852786924844.8125, INFINITY, -INFINITY, NAN})
        EXPECT_EQ(realText(d), QString::number(d, 'g', 15)) << d;
    // Guards against the loops silently running fewer times than intended.
    EXPECT_GT(compared, 50000);
}
