// Names of device types, detector sets and gases: index clamping and the language pick.

#include "Bilingual.h"
#include "DeviceNames.h"

#include <gtest/gtest.h>

using namespace tarvex::intake;

namespace {

TEST(NameTables, IndexesAreClampedAndPicked) {
    struct Case {
        int language;
        QString actual;
        const char16_t* expected;
    };
    // Each case computes its name when its array is built, so the language set just before an
    // array decides its texts; the language field is never read by the checks.
    tarvex::setLanguageIndex(1);
    // Out-of-range indexes are clamped rather than rejected: detector set 20 gives an empty name,
    // and row 6 with 3 gives a plain code.
    const Case ru[] = {
        {1, DeviceNames::DetectorSetName(2, 200), u"ПИД-ПФДС/Ф"},
        {1, DeviceNames::DetectorSetName(1, 1), u"ДТП"},
        {1, DeviceNames::DetectorSetName(0, 40), u"ПИД-ЭЗД-ЭЗД"},
        {1, DeviceNames::DetectorSetName(20, 0), u""},
        {1, DeviceNames::DetectorSetName(6, 3), u"TX-6"},
        {1, DeviceNames::DeviceTypeName(10), u"Детектор МСД"},
        {1, DeviceNames::CarrierGasName(9), u"Аргон"},
        {1, DeviceNames::CarrierGasName(1), u"Гелий"},
    };
    for (const Case& c : ru)
        EXPECT_EQ(c.actual, QString::fromUtf16(c.expected));
    // Under index 2 the same detector and device indexes give English texts, while carrier gas 9
    // keeps its Russian name.
    tarvex::setLanguageIndex(2);
    const Case en[] = {
        {2, DeviceNames::DetectorSetName(2, 200), u"FID-FPDS/PH"},
        {2, DeviceNames::DetectorSetName(1, 1), u"TCD"},
        {2, DeviceNames::DeviceTypeName(20), u"Detector unit Tarvex-DU"},
        {2, DeviceNames::DeviceTypeName(10), u"Detector MSD"},
        {2, DeviceNames::CarrierGasName(9), u"Аргон"},
    };
    for (const Case& c : en)
        EXPECT_EQ(c.actual, QString::fromUtf16(c.expected));
    // Every device row is a bilingual literal: the two languages differ.
    for (int row = 0; row <= 12; ++row) {
        // The language is switched between the two calls, so each row's Russian text is compared
        // with its English one; the emptiness check runs under index 2.
        tarvex::setLanguageIndex(1);
        const QString russian = DeviceNames::DeviceTypeName(row);
        tarvex::setLanguageIndex(2);
        EXPECT_NE(russian, DeviceNames::DeviceTypeName(row)) << row;
        EXPECT_FALSE(DeviceNames::DeviceTypeName(row).isEmpty()) << row;
    }
}

} // namespace
