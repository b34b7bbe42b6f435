/*
 * Turns the peak-property record the host sent into report variables and runs the report:
 * PrintPeakPropertyReport pads the raw record, has FillPeakPropertyVariables set each field as
 * quoted text or fixed-point text from FixedNumber, installs the view hook, then hands the report
 * to the session's finish step.
 */
#include "PeakPropertyReport.h"

#include "PeakPropertyRecord.h"
#include "ReportSession.h"
#include "ValueFormat.h"

#include <cmath>

namespace tarvex::reports {

using namespace tarvex::intake;

QString FixedNumber(double value, int decimals, int precision, const QLocale& locale) {
    if (!std::isfinite(value))
        return QStringLiteral("0");
    // A magnitude with more integer digits than precision allows switches to the general form;
    // with precision 7, 12345678.9 goes there while 1234567.8 stays fixed.
    if (std::fabs(value) >= std::pow(10.0, precision))
        return GeneralNumber(value, precision, 0, locale);
    // Rounding to significant digits first keeps digits beyond precision out of the fixed text:
    // 12.3456789012 with precision 7 becomes 12.34568, and 2 decimals then give 12.35.
    const double rounded = QString::number(value, 'g', precision).toDouble();
    QString text = QString::number(rounded, 'f', decimals);
    if (text.startsWith(QLatin1Char('-')) && text.toDouble() == 0)
        text.remove(0, 1); // -0.00 is 0.00
    return text.replace(QLatin1Char('.'), locale.decimalPoint());
}

void FillPeakPropertyVariables(tarvex::engine::Report& r, const PeakPropertyRecord& p) {
    auto text = [&r](const char* name, const QString& value) {
        r.setVariable(QString::fromLatin1(name), QuoteText(value));
    };
    auto fixed = [&r](const char* name, double value, int decimals, int precision = 7) {
        r.setVariable(QString::fromLatin1(name), QuoteText(FixedNumber(value, decimals, precision)));
    };
    text("szNameFile", p.szNameFile());
    text("szComp_Name", p.szComp_Name());
    text("szNameDet", p.szNameDet());
    r.setVariable(QStringLiteral("wNumPeak"), QString::number(p.wNumPeak()));
    fixed("dTimeBeg", p.dTimeBeg(), 2);
    fixed("dTimeTop", p.dTimeTop(), 2);
    fixed("dTimeEnd", p.dTimeEnd(), 2);
    fixed("dBeg", p.dBeg(), 2);
    fixed("dTop", p.dTop(), 2);
    fixed("dEnd", p.dEnd(), 2);
    fixed("dWidthHalfHeigth", p.dWidthHalfHeigth(), 3);
    fixed("dLengthColumn", p.dLengthColumn(), 1);
    fixed("dDeadTime", p.dDeadTime(), 2);
    fixed("dNumTT", p.dNumTT(), 2);
    fixed("dNumET", p.dNumET(), 2);
    // The only field given ten significant digits, printed with eight decimals.
    fixed("dHeigthTT", p.dHeigthTT(), 8, 10);
    fixed("dNumTTOneM", p.dNumTTOneM(), 1);
    fixed("dNumETOneM", p.dNumETOneM(), 1);
    fixed("dResolve", p.dResolve(), 2);
    fixed("dAssimetry", p.dAssimetry(), 3);
}

void PrintPeakPropertyReport(ReportSession& data, const ResultWriter& writeResultFile) {
    data.applyPrinterSettings();
    tarvex::engine::Report& r = data.peakPropertyReport();
    // The record is kept at its full size, zero past what the host sent.
    data.peakPropertyRecord.resize(PeakPropertyRecord::kSize, 0);
    // In design mode the template's own variables are left untouched.
    if (!data.designMode)
        FillPeakPropertyVariables(r, PeakPropertyRecord(data.peakPropertyRecord.data()));
    // Set before finish so every printed view passes through the session's view adjustment.
    r.onBeforePrint = [&data](tarvex::engine::Object& view) { data.AdjustView(view); };
    data.finish(ReportKind::PeakProperty, r, writeResultFile);
}

} // namespace tarvex::reports
