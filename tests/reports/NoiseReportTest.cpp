// The noise report's driver: sections and variables from the record, and what the built-in
// template then prints.

#include "NoiseReport.h"
#include "AuxReportFixture.h"

#include <QJsonObject>

using namespace tarvex::reports;

namespace {

// The base record is a detection-limit calculation (kind 2) with both limit lines switched on.
// Each case overrides only the fields it changes, so any text a case expects comes from these
// values: for example, 1.8437e-05 prints as 1.843700E-05.
QJsonObject baseNoise() {
    return {{QStringLiteral("bNum_Chrom"), 3},
            {QStringLiteral("szNameChrom"), QStringLiteral("Кристалл")},
            {QStringLiteral("szOperator"), QStringLiteral("Петрова")},
            {QStringLiteral("szNameDet"), QStringLiteral("ПИД-1")},
            {QStringLiteral("dInterval_Beg"), 2.5},
            {QStringLiteral("dInterval_End"), 12.75},
            {QStringLiteral("bCalcKind"), 2},
            {QStringLiteral("bPrintLimitNoise"), 1},
            {QStringLiteral("bPrintLimitSlope"), 1},
            {QStringLiteral("dLimit_Noise"), 1.8437e-05},
            {QStringLiteral("dLimit"), 3.6184e-09},
            {QStringLiteral("dWork_Noise"), 0.0125}};
}

// The record is taken by value, so the base stays untouched between cases. Changes replace
// same-named keys. The record is encoded as the host writes it, and the driver then sets sections
// before it fills variables. If encoding fails, ASSERT_TRUE leaves only this helper, so the record
// stays unset and the driver does not run.
void load(AuxFixture& f, QJsonObject noise, const QJsonObject& changes) {
    for (auto it = changes.begin(); it != changes.end(); ++it)
        noise.insert(it.key(), it.value());
    QByteArray block;
    QString error;
    ASSERT_TRUE(tarvex::host::encodeNoiseBlock(noise, &block, &error)) << error.toStdString();
    f.data.noiseRecord = AuxFixture::bytes(block);
    SetNoiseSections(f.data);
    FillNoiseVariables(f.data);
}

TEST(NoiseReport, NumberForms) {
    // Six digits after the point and a signed two-digit exponent: 1.23456789e-12 rounds up to
    // 1.234568E-12, and zero still gets E+00.
    EXPECT_EQ(NoiseScientific(1.23456789e-12), QStringLiteral("1.234568E-12"));
    EXPECT_EQ(NoiseScientific(0), QStringLiteral("0.000000E+00"));
    EXPECT_EQ(NoiseScientific(-101325), QStringLiteral("-1.013250E+05"));
    // Two decimals, with the whole part padded to at least two digits. The sign goes before the
    // padding, so -1.5 gives -01.50, while 123.456 keeps all three whole digits and rounds to
    // 123.46.
    EXPECT_EQ(NoiseInterval(2.5), QStringLiteral("02.50"));
    EXPECT_EQ(NoiseInterval(12.75), QStringLiteral("12.75"));
    EXPECT_EQ(NoiseInterval(123.456), QStringLiteral("123.46"));
    EXPECT_EQ(NoiseInterval(-1.5), QStringLiteral("-01.50"));
    EXPECT_EQ(NoiseInterval(0), QStringLiteral("00.00"));
}

// The cases of the record that change what prints, each checked on the prepared pages.
TEST(NoiseReport, SectionsAndVariablesByCase) {
    // A case holds a trace label, the language index (1 gives the Russian texts and 2 the English
    // ones, as the expectations show), the record overrides, the expected variable expressions,
    // and the texts that must or must not appear on the prepared pages.
    struct Case {
        const char* what;
        int language;
        QJsonObject changes;
        std::vector<std::pair<const char*, const char*>> vars;
        std::vector<const char*> printed, absent;
    };
    // Text variables are quoted expressions and bNum_Chrom is a bare number. The interval is 12.75
    // - 2.5 = 10.25. Work noise 0.0125 prints as 0.013. A lower-case "tcd-2" and a padded " ДТП-1
    // " are both still taken as the TCD, yet only the Russian one switches AmpOrVolt to 'B'.
    const Case cases[] = {
        {"limit of a flame detector",
         1,
         {},
         {{"CalcName", "'Расчет предела детектирования'"},
          {"AmpOrVolt", "'A'"},
          {"DTPRazm", "'г/c'"},
          {"dLimit_Noise", "'1.843700E-05'"},
          {"dLimit", "'3.618400E-09'"},
          {"bNum_Chrom", "3"}},
         {"Предел,", "1.843700E-05", "3.618400E-09", "С0", "Петрова"},
         {"Расход,мл/мин", "Шум детектора ,мВ", "0.013"}},
        {"calculation kind 3 prints no group",
         1,
         {{QStringLiteral("bCalcKind"), 3}, {QStringLiteral("bPrintUECD"), 1}},
         {{"CalcName", "''"}},
         {"Поверка", "Номер хроматографа", "Детектор", "Выходное напряжение усилителя ЭЗД", "Оператор :"},
         {"Флукт.шум,", "Предел,", "Шум детектора ,мВ", "Дрейф,"}},
        {"lower-case tcd is a TCD for the sections only",
         2,
         {{QStringLiteral("szNameDet"), QStringLiteral("tcd-2")}},
         {{"AmpOrVolt", "'A'"}, {"DTPRazm", "'g/ml'"}, {"CalcName", "'Calculation of detection limit'"}},
         {"flow, ml/min"},
         {"C0"}},
        {"a Russian TCD in volts",
         1,
         {{QStringLiteral("szNameDet"), QStringLiteral(" ДТП-1 ")}},
         {{"AmpOrVolt", "'B'"}, {"DTPRazm", "'г/мл'"}},
         {"Расход,мл/мин"},
         {"С0"}},
        {"propane only with the limit",
         1,
         {{QStringLiteral("bCalcKind"), 1}, {QStringLiteral("bPropaneCalc"), 1}},
         {{"CalcName", "'Расчет флуктуационных шумов и дрейфа нулевой линии детектора'"}},
         {"Флукт.шум,"},
         {"Молекулярная масса", "Предел,"}},
        {"propane with the limit",
         1,
         {{QStringLiteral("bPropaneCalc"), 1}, {QStringLiteral("dLimit_Mol"), 44.097}},
         {{"dLimit_Mol", "'4.409700E+01'"}},
         {"Молекулярная масса", "4.409700E+01"},
         {}},
        {"empty operator gets a line to sign",
         1,
         {{QStringLiteral("szOperator"), QString()}},
         {{"Operator", "'_____________________________________________________________________'"}},
         {},
         {}},
        {"interval",
         1,
         {},
         {{"dInterval_Beg", "'02.50'"}, {"dInterval_End", "'12.75'"}, {"dInterval", "'10.25'"}},
         {"02.50", "12.75"},
         {}},
        {"analysis of noise",
         1,
         {{QStringLiteral("bCalcKind"), 0}, {QStringLiteral("bPrintWorkNoise"), 1}},
         {{"dWork_Noise", "'0.013'"}},
         {"Шум детектора ,мВ", "0.013"},
         {"Дрейф, мВ/мин", "Предел,"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a fresh fixture, so no section switch or variable from an earlier case
        // carries over.
        AuxFixture f(c.language);
        load(f, baseNoise(), c.changes);
        for (const auto& [name, value] : c.vars)
            EXPECT_EQ(AuxFixture::var(f.data.noiseReport(), name), QString::fromUtf8(value)) << name;
        // The printed texts are collected once, after both driver steps, and every printed and
        // absent check runs against that one list.
        const QStringList texts = AuxFixture::texts(f.data.noiseReport());
        for (const char* t : c.printed)
            EXPECT_TRUE(AuxFixture::has(texts, QString::fromUtf8(t))) << t;
        for (const char* t : c.absent)
            EXPECT_FALSE(AuxFixture::has(texts, QString::fromUtf8(t))) << t;
    }
}

// With designMode set, the driver leaves the template's own values: szNameChrom keeps its
// empty-text default even though the record names a chromatograph, and the first page stays shown.
TEST(NoiseReport, DesignModeKeepsTheTemplateDefaults) {
    AuxFixture f;
    f.data.designMode = true;
    load(f, baseNoise(), {});
    EXPECT_EQ(AuxFixture::var(f.data.noiseReport(), "szNameChrom"), QStringLiteral("''"));
    EXPECT_EQ(f.section("NoisePrintPage1"), 1);
}

} // namespace
