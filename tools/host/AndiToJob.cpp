#include "AndiToJob.h"

#include "CodePage.h"

#include <QDate>
#include <QFileInfo>
#include <QJsonArray>
#include <QRegularExpression>
#include <cmath>

namespace host {

namespace {

/// `text` cut so that its Windows-1251 form, with the closing zero, fits `width` bytes.
QString fit(QString text, int width, bool terminated = true) {
    const int room = terminated ? width - 1 : width;
    while (tarvex::toCp1251(text).size() > room)
        text.chop(1);
    return text;
}

QJsonValue number(double v) {
    return std::isfinite(v) ? QJsonValue(v) : QJsonValue(QJsonValue::Null);
}

/// "YYYYMMDDhhmmss" (with an optional zone, ignored: the report shows the laboratory's clock)
/// as days since 30 December 1899; 0 when the stamp is absent or unreadable.
double stampDays(const QString& stamp) {
    static const QRegularExpression form(QStringLiteral("^(\\d{4})(\\d{2})(\\d{2})(\\d{2})(\\d{2})(\\d{2})"));
    const auto m = form.match(stamp);
    if (!m.hasMatch())
        return 0;
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    const int h = m.captured(4).toInt(), min = m.captured(5).toInt(), s = m.captured(6).toInt();
    if (!date.isValid() || h > 23 || min > 59 || s > 60)
        return 0;
    return static_cast<double>(QDate(1899, 12, 30).daysTo(date)) + (h * 3600 + min * 60 + s) / 86400.0;
}

/// Millivolts per converter count: a power of ten that keeps the largest sample well inside
/// int32 while leaving nine or so significant digits to the rest.
double adcScale(const std::vector<double>& mv) {
    double most = 0;
    for (const double v : mv)
        most = std::max(most, std::fabs(v));
    if (most <= 0)
        return 1e-6;
    return std::max(1e-9, std::pow(10.0, std::ceil(std::log10(most / 1e9))));
}

QJsonArray repeat(int value, int count) {
    QJsonArray a;
    for (int i = 0; i < count; ++i)
        a.append(value);
    return a;
}

} // namespace

QJsonObject andiJob(const AndiRun& run) {
    const QString fileName = QFileInfo(run.path).fileName();
    const double rate = 1.0 / run.interval;
    const double scale = adcScale(run.trace);

    // Peaks, with the sums of what the file gives (a missing value is left out of them).
    double areaSum = 0, heightSum = 0, identArea = 0, identHeight = 0, amountSum = 0;
    for (const AndiPeak& p : run.peaks) {
        areaSum += std::isfinite(p.area) ? p.area : 0;
        heightSum += std::isfinite(p.height) ? p.height : 0;
    }
    QJsonArray peaks, ident, components, bounds;
    bool anyAmount = false, anyHeight = false;
    for (std::size_t k = 0; k < run.peaks.size(); ++k) {
        const AndiPeak& p = run.peaks[k];
        QJsonObject row;
        const double start = std::isfinite(p.start) ? p.start : p.time;
        row.insert(QStringLiteral("iPeak_StartPoint"), static_cast<double>(std::llround(start * 60 * rate)));
        row.insert(QStringLiteral("fPeak_Time"), p.time);
        row.insert(QStringLiteral("fPeak_Area"), number(p.area));
        row.insert(QStringLiteral("fPeak_Height"), number(p.height));
        row.insert(QStringLiteral("fPeak_AreaPct"), number(areaSum > 0 ? p.area / areaSum * 100 : NAN));
        row.insert(QStringLiteral("fPeak_HeightPct"),
                   number(heightSum > 0 ? p.height / heightSum * 100 : NAN));
        anyHeight = anyHeight || std::isfinite(p.height);
        bounds.append(QJsonArray{number(p.start), number(p.end)});
        if (p.name.isEmpty()) {
            row.insert(QStringLiteral("iPeak_Comp"), -1);
            peaks.append(row);
            continue;
        }
        const int comp = static_cast<int>(components.size());
        row.insert(QStringLiteral("iPeak_Comp"), comp);
        peaks.append(row);
        components.append(QJsonObject{
            {QStringLiteral("szComp_Name"), fit(p.name, 51)},
            {QStringLiteral("dComp_Time"), p.time},
            {QStringLiteral("bComp_DetOn"), QJsonArray{1}},
        });
        ident.append(QJsonObject{
            {QStringLiteral("fIdent_Conc"), QJsonArray{number(p.amount), 0, 0}},
            {QStringLiteral("bIdent_PeakList"), 0},
            {QStringLiteral("iIdent_Peak"), static_cast<int>(k)},
            {QStringLiteral("iIdent_Comp"), comp},
        });
        anyAmount = anyAmount || std::isfinite(p.amount);
        amountSum += std::isfinite(p.amount) ? p.amount : 0;
        identArea += std::isfinite(p.area) ? p.area : 0;
        identHeight += std::isfinite(p.height) ? p.height : 0;
    }

    QJsonArray counts;
    for (const double v : run.trace)
        counts.append(static_cast<double>(std::llround(v / scale)));

    // A numeric sample id is the sample number; any other is added to the sample's name.
    bool numericId = false;
    const int sampleNumber = run.sampleId.toInt(&numericId);
    QString sample = run.sampleName;
    if (!numericId && !run.sampleId.isEmpty() && run.sampleId != run.sampleName)
        sample += (sample.isEmpty() ? QString() : QStringLiteral(", ")) + run.sampleId;
    QStringList about{QStringLiteral("ANDI file %1").arg(fileName)};
    for (const QString& part : {run.origin, run.owner})
        if (!part.isEmpty())
            about << part;
    if (!run.detectorName.isEmpty() || !run.detectorUnit.isEmpty())
        about << QStringLiteral("detector %1 (%2)")
                     .arg(run.detectorName,
                          run.detectorUnit.isEmpty() ? QStringLiteral("mV") : run.detectorUnit);
    if (!run.hasPeakTable)
        about << QStringLiteral("no peak table");

    QJsonArray peakLast = repeat(-1, 10);
    peakLast[0] = static_cast<int>(run.peaks.size()) - 1;
    const QString title = !run.title.isEmpty()        ? run.title
                          : !run.sampleName.isEmpty() ? run.sampleName
                                                      : QFileInfo(run.path).completeBaseName();
    QJsonObject chrom{
        {QStringLiteral("szNameChrom"), fit(title, 81)},
        {QStringLiteral("szFileMethod"), fit(run.methodName, 260)},
        {QStringLiteral("szNameMan"), fit(run.operatorName, 61)},
        {QStringLiteral("szChr_SampleName"), fit(sample, 244)},
        {QStringLiteral("szChromComment"), fit(about.join(QStringLiteral("; ")), 366)},
        {QStringLiteral("dChr_DateTime"), stampDays(run.injectionStamp)},
        {QStringLiteral("fChr_Rate"), rate},
        {QStringLiteral("dChr_AdcScale"), scale},
        {QStringLiteral("cChr_NamesMode"), QStringLiteral("2")},
        {QStringLiteral("szChr_DetName6"),
         QJsonArray{fit(run.detectorName.isEmpty() ? QStringLiteral("Det") : run.detectorName, 6, false)}},
        {QStringLiteral("iChr_PeakLast"), peakLast},
        {QStringLiteral("dPeakSum"), QJsonArray{areaSum, heightSum}},
        {QStringLiteral("dIdentSum"),
         QJsonArray{anyAmount ? QJsonValue(amountSum) : QJsonValue(QJsonValue::Null), 0, 0, identHeight,
                    identArea}},
        {QStringLiteral("szConc_Name1"),
         fit(run.amountUnit.isEmpty() ? QStringLiteral("Amount")
                                      : QStringLiteral("Amount, ") + run.amountUnit,
             61)},
    };
    if (numericId)
        chrom.insert(QStringLiteral("iNumProba"), sampleNumber);
    if (std::isfinite(run.injectionVolume) && run.injectionVolume > 0)
        chrom.insert(QStringLiteral("dVolume"), run.injectionVolume);
    const bool hasPeaks = !run.peaks.empty();
    QJsonObject method{
        {QStringLiteral("szNameMethod"), fit(run.methodName, 71)},
        {QStringLiteral("bMeth_DetOn"), QJsonArray{1}},
        {QStringLiteral("bMeth_DetPeakList"), QJsonArray{0}},
        {QStringLiteral("bDet_PrintFlag"), QJsonArray{1}},
        {QStringLiteral("iReper_Index"), -1},
        {QStringLiteral("bPrn_ChromTitle"), 1},
        {QStringLiteral("bPrn_Operator"), 1},
        {QStringLiteral("bPrn_Comment"), 1},
        {QStringLiteral("bPrn_Sample"), 1},
        {QStringLiteral("bPrn_Picture"), 1},
        {QStringLiteral("bPrn_PictureWhole"), 1},
        {QStringLiteral("bPrn_Peaks"), hasPeaks ? 1 : 0},
        {QStringLiteral("bPrn_Ident"), ident.isEmpty() ? 0 : 1},
    };
    // Columns: number, time, component, height, area, height %, area %; the height columns
    // stay off when the file gives no height at all.
    const int h = anyHeight ? 1 : 0;
    QJsonObject settings{
        {QStringLiteral("iPrint_Version"), 8},
        {QStringLiteral("szNameFile"), fit(fileName, 61)},
        {QStringLiteral("bPeakCol_On"), QJsonArray{1, 1, 0, 0, 1, h, 1, h, 1, 0, 0, 0}},
        {QStringLiteral("fPeakCol_Width"), QJsonArray{4, 8, 8, 8, 24, 11, 13, 9, 9, 8, 6, 6}},
        {QStringLiteral("bPeakCol_Format"), QJsonArray{0, 2, 2, 0, 0, 3, 3, 2, 2, 1, 0, 0}},
        {QStringLiteral("bIdentCol_On"), QJsonArray{1, 1, 0, 1, 0, anyAmount ? 1 : 0, 0, 0, h, 1}},
        {QStringLiteral("fIdentCol_Width"), QJsonArray{4, 24, 8, 9, 6, 12, 10, 10, 11, 13}},
        {QStringLiteral("bIdentCol_Format"), QJsonArray{0, 0, 0, 2, 2, 3, 3, 3, 3, 3}},
    };
    return QJsonObject{
        {QStringLiteral("description"), QStringLiteral("Imported from the ANDI file %1").arg(fileName)},
        {QStringLiteral("chromatogram"), chrom},
        {QStringLiteral("method"), method},
        {QStringLiteral("components"), components},
        {QStringLiteral("peaks"), peaks},
        {QStringLiteral("ident"), ident},
        {QStringLiteral("signal"), QJsonArray{counts}},
        {QStringLiteral("picture"), QJsonObject{{QStringLiteral("width"), 620},
                                                {QStringLiteral("height"), 320},
                                                {QStringLiteral("peakBounds"), bounds}}},
        {QStringLiteral("printSettings"), settings},
    };
}

} // namespace host
