/*
 * Prints the noise and detection-limit report from a NoiseRecord read out of the session's noise
 * bytes. SetNoiseSections switches pages and rows first. FillNoiseVariables follows and reads one
 * of those switches back to choose a unit. The variables use helpers that format scientific and
 * interval numbers with the report's decimal separator and detect a thermal-conductivity detector
 * by name. The print step then installs the before-print handler and lets the session finish the
 * report.
 */
#include "NoiseReport.h"

#include "Bilingual.h"
#include "NoiseRecord.h"
#include "Object.h"
#include "Report.h"
#include "ReportSession.h"
#include "SectionSwitches.h"
#include "ValueFormat.h"

#include <cmath>

namespace tarvex::reports {

using namespace tarvex::intake;

namespace {

// A bilingual abbreviation; Pick selects the half for the active language.
const QString kTcd = QStringLiteral("ДТП\r\nTCD");

// Only ASCII a–z are shifted by 32, so "tcd-2" becomes "TCD-2". Other letters are left as they
// are.
QString asciiUpper(const QString& text) {
    QString out = text;
    for (QChar& c : out)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 32);
    return out;
}

// Replaces every '.' with the report locale's decimal point. With a comma locale, "1.230000E-04"
// becomes "1,230000E-04".
QString withSeparator(QString text) {
    const QString separator = ReportNumberLocale().decimalPoint();
    if (separator != QStringLiteral("."))
        text.replace(QLatin1Char('.'), separator);
    return text;
}

} // namespace

// The upper-case path does not trim, and the other path trims but keeps case. Since contains()
// compares case-sensitively here, a lower-case "tcd" matches only in upper-case mode.
bool NoiseIsTcd(const QString& detector, bool upperCase) {
    const QString name = upperCase ? asciiUpper(detector) : detector.trimmed();
    return name.contains(tarvex::Pick(kTcd));
}

// Non-finite values are returned as QString::number gives them, with no separator change. Finite
// values use 'E' with six decimals, so 0.000123 gives "1.230000E-04".
QString NoiseScientific(double value) {
    if (!std::isfinite(value))
        return QString::number(value);
    return withSeparator(QString::number(value, 'E', 6));
}

// Example: -2.5 becomes "2.50", the point is at 1, one zero is prepended to give "02.50", and the
// sign makes "-02.50". 123.456 gives "123.46" unpadded.
QString NoiseInterval(double value) {
    if (!std::isfinite(value))
        return QString::number(value);
    QString digits = QString::number(std::fabs(value), 'f', 2);
    const qsizetype point = digits.indexOf(QLatin1Char('.'));
    // 'f' with two decimals always yields a '.', so point is at least 1 and the padding adds at
    // most one zero.
    if (point < 2)
        digits.prepend(QString(2 - point, QLatin1Char('0')));
    // A value that rounds to zero prints without a sign, as the pattern does.
    const bool negative = value < 0 && digits != QStringLiteral("00.00");
    return withSeparator((negative ? QStringLiteral("-") : QString()) + digits);
}

// bCalcKind 0, 1 or 2 shows exactly one page; any other kind shows none. N3 and N4 are exclusive
// on the detector test. N8 needs both propane calculation and kind 2.
void SetNoiseSections(ReportSession& data) {
    if (data.designMode)
        return;
    const NoiseRecord r = NoiseRecord::of(data.noiseRecord);
    const int kind = r.bCalcKind();
    const bool tcd = NoiseIsTcd(r.szNameDet(), true);
    data.showSection("NoisePrintPage1", kind == 0);
    data.showSection("NoisePrintPage2", kind == 1);
    data.showSection("NoisePrintPage3", kind == 2);
    data.showSection("NoisePrintN1", r.bPrintWorkNoise() != 0);
    data.showSection("NoisePrintN2", r.bPrintWorkSlope() != 0);
    data.showSection("NoisePrintN3", tcd);
    data.showSection("NoisePrintN4", !tcd);
    data.showSection("NoisePrintN5", r.bPrintLimitNoise() != 0);
    data.showSection("NoisePrintN6", r.bPrintLimitSlope() != 0);
    data.showSection("NoisePrintN7", r.bPrintManualNoise() != 0);
    data.showSection("NoisePrintN8", r.bPropaneCalc() != 0 && kind == 2);
    data.showSection("EZDInput", r.bPrintUECD() != 0);
}

void FillNoiseVariables(ReportSession& data) {
    if (data.designMode)
        return;
    const NoiseRecord r = NoiseRecord::of(data.noiseRecord);
    tarvex::engine::Report& report = data.noiseReport();
    const QLocale locale = ReportNumberLocale();
    auto text = [&](const char* name, const QString& value) { detail::setText(report, name, value); };
    auto fixed3 = [&](double v) {
        return std::isfinite(v) ? locale.toString(v, 'f', 3) : QString::number(v);
    };

    // Uses the trimmed, case-kept test, which can differ from the section test for lower-case
    // detector names.
    text("AmpOrVolt", NoiseIsTcd(r.szNameDet(), false) ? QStringLiteral("B") : QStringLiteral("A"));
    report.setVariable(QStringLiteral("bNum_Chrom"), QString::number(r.bNum_Chrom()));
    text("szNameChrom", r.szNameChrom());
    text("szNameFile", r.szNameFile());
    text("szNameDet", r.szNameDet());
    QString calcName;
    // Kinds up to 1 get the noise title and kind 2 the detection-limit title. Any other kind
    // leaves CalcName empty.
    if (r.bCalcKind() <= 1)
        calcName = QStringLiteral("Расчет флуктуационных шумов и дрейфа нулевой линии "
                                  "детектора\r\nCalculation of fluctuation noise");
    else if (r.bCalcKind() == 2)
        calcName = QStringLiteral("Расчет предела детектирования\r\nCalculation of detection limit");
    text("CalcName", calcName.isEmpty() ? QString() : tarvex::Pick(calcName));
    // The unit follows the section switch just made: g/ml for a thermal-conductivity detector.
    const auto* n3 = data.section(QStringLiteral("NoisePrintN3"));
    // Relies on SetNoiseSections having run. A missing section or a zero range count falls back to
    // the g/s unit.
    const bool tcdShown = n3 && n3->rangeEndCount() > 0;
    text("DTPRazm", tarvex::Pick(tcdShown ? QStringLiteral("г/мл\r\ng/ml") : QStringLiteral("г/c\r\ng/sm")));
    text("dWork_Noise", fixed3(r.dWork_Noise()));
    text("dWork_Slope", fixed3(r.dWork_Slope()));
    text("dLimit_Noise", NoiseScientific(r.dLimit_Noise()));
    text("dLimit_Slope", NoiseScientific(r.dLimit_Slope()));
    text("dLimit_NoiseDet", NoiseScientific(r.dLimit_NoiseDet()));
    text("dLimit_CN", NoiseScientific(r.dLimit_CN()));
    text("dLimit_C0", NoiseScientific(r.dLimit_C0()));
    text("dLimit", NoiseScientific(r.dLimit()));
    text("dInterval_Beg", NoiseInterval(r.dInterval_Beg()));
    text("dInterval_End", NoiseInterval(r.dInterval_End()));
    // The difference is taken before formatting: 1.25 and 3.5 give 2.25, printed "02.25".
    text("dInterval", NoiseInterval(r.dInterval_End() - r.dInterval_Beg()));
    text("dLimit_UECD", NoiseScientific(r.dLimit_UECD()));
    text("dLimit_Mol", NoiseScientific(r.dLimit_Mol()));
    text("dLimit_Percent", NoiseScientific(r.dLimit_Percent()));
    text("dLimit_Press", NoiseScientific(r.dLimit_Press()));
    text("dLimit_Temp", NoiseScientific(r.dLimit_Temp()));
    // An operator left empty gets a line to write the name on by hand.
    const QString op = r.szOperator();
    // 69 underscores stand in for an empty operator name.
    text("Operator", op.isEmpty() ? QString(69, QLatin1Char('_')) : op);
}

void noiseBeforePrint(ReportSession& data, tarvex::engine::Object& view) {
    if (data.designMode)
        return;
    data.AdjustView(view);
}

void PrintNoiseReport(ReportSession& data, const ResultWriter& writer) {
    data.applyPrinterSettings();
    // Sections come before variables because FillNoiseVariables reads NoisePrintN3 back.
    SetNoiseSections(data);
    FillNoiseVariables(data);
    data.noiseReport().onBeforePrint = [&data](tarvex::engine::Object& view) {
        noiseBeforePrint(data, view);
    };
    data.finish(ReportKind::Noise, data.noiseReport(), writer);
}

} // namespace tarvex::reports
