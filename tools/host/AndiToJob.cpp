#include "AndiToJob.h"

#include "CodePage.h"
#include "JobRecord.h"

#include <QDate>
#include <QFileInfo>
#include <QJsonArray>
#include <QRegularExpression>
#include <cmath>

using namespace tarvex::intake;

namespace tarvex::host {

namespace {

// The picture the import draws fits the chromatogram report's picture slot: the widest picture a
// portrait page prints upright (its print width, 630, and 20 to spare; a wider one is turned
// sideways), in the slot's proportions (718 x 371).
constexpr int kPictureWidth = 650;
constexpr int kPictureHeight = 336;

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

/// Sample ids that stand for none.
bool placeholderId(const QString& id) {
    static const QStringList none{QStringLiteral("none"), QStringLiteral("n/a"),     QStringLiteral("na"),
                                  QStringLiteral("-"),    QStringLiteral("unknown"), QStringLiteral("null"),
                                  QStringLiteral("?")};
    return id.isEmpty() || none.contains(id.trimmed().toLower());
}

/// Titles some writers put in every file; they name nothing.
bool genericTitle(const QString& title) {
    static const QStringList generic{QStringLiteral("analysis"),     QStringLiteral("experiment"),
                                     QStringLiteral("run"),          QStringLiteral("sample"),
                                     QStringLiteral("chromatogram"), QStringLiteral("untitled"),
                                     QStringLiteral("test")};
    return title.isEmpty() || generic.contains(title.trimmed().toLower());
}

/// Converter counts of the trace: a sample the file does not have (NaN) holds the one before
/// it (the first one there is, at the start), since counts have no missing value; the picture
/// leaves such stretches out.
QJsonArray countsOf(const std::vector<double>& mv, double scale, QJsonArray* gaps) {
    QJsonArray counts;
    double held = 0;
    for (const double v : mv)
        if (std::isfinite(v)) {
            held = v;
            break;
        }
    long long gapStart = -1;
    for (std::size_t i = 0; i < mv.size(); ++i) {
        const bool sample = std::isfinite(mv[i]);
        if (sample)
            held = mv[i];
        if (!sample && gapStart < 0)
            gapStart = static_cast<long long>(i);
        if (sample && gapStart >= 0) {
            gaps->append(QJsonArray{gapStart, static_cast<long long>(i) - 1});
            gapStart = -1;
        }
        counts.append(static_cast<double>(std::llround(held / scale)));
    }
    if (gapStart >= 0)
        gaps->append(QJsonArray{gapStart, static_cast<long long>(mv.size()) - 1});
    return counts;
}

QJsonObject andiJob(const AndiRun& run) {
    const QString fileName = QFileInfo(run.path).fileName();
    const double rate = 1.0 / run.interval;
    const double scale = adcScale(run.trace);

    // Peaks, with the sums of what the file gives (a missing value is left out of them, and a
    // column the file gives for no peak has no sum at all).
    double areaSum = 0, heightSum = 0, identArea = 0, identHeight = 0, amountSum = 0;
    bool anyArea = false, anyHeight = false, anyAmount = false, anyIdentArea = false, anyIdentHeight = false;
    bool allStarts = !run.peaks.empty();
    for (const AndiPeak& p : run.peaks) {
        anyArea = anyArea || std::isfinite(p.area);
        anyHeight = anyHeight || std::isfinite(p.height);
        areaSum += std::isfinite(p.area) ? p.area : 0;
        heightSum += std::isfinite(p.height) ? p.height : 0;
        allStarts = allStarts && std::isfinite(p.start);
    }
    QJsonArray peaks, ident, components, bounds;
    for (std::size_t k = 0; k < run.peaks.size(); ++k) {
        const AndiPeak& p = run.peaks[k];
        QJsonObject row;
        // A start the file does not give is a negative point: its width prints as missing.
        // (A start beyond what a point index holds is not known either.)
        const double startPoint = p.start * 60 * rate;
        row.insert(QStringLiteral("iPeak_StartPoint"),
                   std::isfinite(startPoint) && std::fabs(startPoint) < 2e9
                       ? static_cast<double>(std::llround(startPoint))
                       : -1.0);
        row.insert(QStringLiteral("fPeak_Time"), p.time);
        row.insert(QStringLiteral("fPeak_Area"), number(p.area));
        row.insert(QStringLiteral("fPeak_Height"), number(p.height));
        row.insert(QStringLiteral("fPeak_AreaPct"), number(areaSum > 0 ? p.area / areaSum * 100 : NAN));
        row.insert(QStringLiteral("fPeak_HeightPct"),
                   number(heightSum > 0 ? p.height / heightSum * 100 : NAN));
        QJsonArray bound{number(p.start), number(p.end)};
        if (std::isfinite(p.baseStart) && std::isfinite(p.baseEnd)) {
            bound.append(p.baseStart);
            bound.append(p.baseEnd);
        }
        bounds.append(bound);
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
        anyIdentArea = anyIdentArea || std::isfinite(p.area);
        anyIdentHeight = anyIdentHeight || std::isfinite(p.height);
        amountSum += std::isfinite(p.amount) ? p.amount : 0;
        identArea += std::isfinite(p.area) ? p.area : 0;
        identHeight += std::isfinite(p.height) ? p.height : 0;
    }
    const auto sumOr = [](bool any, double sum) {
        return any ? QJsonValue(sum) : QJsonValue(QJsonValue::Null);
    };

    QJsonArray gaps;
    const QJsonArray counts = countsOf(run.trace, scale, &gaps);

    // A numeric sample id is the sample number; any other is added to the sample's name, and a
    // placeholder ("none") is left out. Without a number the sample number is none.
    const QString id = placeholderId(run.sampleId) ? QString() : run.sampleId.trimmed();
    bool numericId = false;
    const int sampleNumber = id.toInt(&numericId);
    numericId = numericId && sampleNumber >= 0;
    QString sample = run.sampleName;
    if (!numericId && !id.isEmpty() && id != run.sampleName)
        sample += (sample.isEmpty() ? QString() : QStringLiteral(", ")) + id;
    QStringList about{QStringLiteral("ANDI file %1").arg(fileName)};
    for (const QString& part : {run.origin, run.owner})
        if (!part.isEmpty())
            about << part;
    if (!run.detectorName.isEmpty() || !run.detectorUnit.isEmpty())
        about << QStringLiteral("detector %1%2")
                     .arg(run.detectorName.isEmpty() ? QStringLiteral("-") : run.detectorName,
                          run.detectorUnit.isEmpty() ? QString()
                                                     : QStringLiteral(" (%1)").arg(run.detectorUnit));
    if (!run.processingMethod.isEmpty())
        about << QStringLiteral("processing method %1").arg(run.processingMethod);
    about << run.comments;
    if (!run.hasPeakTable)
        about << QStringLiteral("no peak table");

    QJsonArray peakLast = repeat(-1, 10);
    peakLast[0] = static_cast<int>(run.peaks.size()) - 1;
    const QString title = !genericTitle(run.title)    ? run.title
                          : !run.sampleName.isEmpty() ? run.sampleName
                                                      : QFileInfo(run.path).completeBaseName();
    const QString methodFile = !run.instrumentMethod.isEmpty() ? run.instrumentMethod : run.methodName;
    const QString methodName = !run.methodName.isEmpty() ? run.methodName : run.instrumentMethod;
    const bool volume = std::isfinite(run.injectionVolume) && run.injectionVolume > 0;
    QJsonObject chrom{
        {QStringLiteral("szNameChrom"), fit(title, 81)},
        {QStringLiteral("szFileMethod"), fit(methodFile, 260)},
        {QStringLiteral("szNameMan"), fit(run.operatorName, 61)},
        {QStringLiteral("szChr_SampleName"), fit(sample, 244)},
        {QStringLiteral("szChromComment"), fit(about.join(QStringLiteral("; ")), 366)},
        {QStringLiteral("dChr_DateTime"), stampDays(run.injectionStamp)},
        {QStringLiteral("fChr_Rate"), rate},
        {QStringLiteral("dChr_AdcScale"), scale},
        // Not an instrument of ours: no device name, no detector set.
        {QStringLiteral("bChr_TypeDevice"), 255},
        {QStringLiteral("iNumProba"), numericId ? sampleNumber : JobRecord::kNoSampleNumber},
        {QStringLiteral("dVolume"), volume ? QJsonValue(run.injectionVolume) : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("cChr_NamesMode"), QStringLiteral("2")},
        {QStringLiteral("szChr_DetName6"), QJsonArray{fit(run.detectorName, 6, false)}},
        {QStringLiteral("iChr_PeakLast"), peakLast},
        {QStringLiteral("dPeakSum"), QJsonArray{sumOr(anyArea, areaSum), sumOr(anyHeight, heightSum)}},
        {QStringLiteral("dIdentSum"),
         QJsonArray{sumOr(anyAmount, amountSum), 0, 0, sumOr(anyIdentHeight, identHeight),
                    sumOr(anyIdentArea, identArea)}},
        {QStringLiteral("szConc_Name1"),
         fit(run.amountUnit.isEmpty() ? QStringLiteral("Amount")
                                      : QStringLiteral("Amount, ") + run.amountUnit,
             61)},
    };
    const bool hasPeaks = !run.peaks.empty();
    QJsonObject method{
        {QStringLiteral("szNameMethod"), fit(methodName, 71)},
        {QStringLiteral("bType_Device"), 255},
        // The analysis time is the run's own length.
        {QStringLiteral("dContr_Times"),
         run.trace.empty() ? 0.0 : static_cast<double>(run.trace.size() - 1) * run.interval / 60},
        // The file holds the other system's results, not a calculation of ours.
        {QStringLiteral("bMeth_CalcMethod"), 255},
        // The injection volume of an ANDI file is in microlitres; without one, no unit either.
        {QStringLiteral("bSize_Volume"), volume ? 0 : 255},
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
    // Columns: number, time, component, height, area, height %, area %, and the width when the
    // file gives every peak's start; the height columns stay off when it gives no height at all.
    const int h = anyHeight ? 1 : 0, a = anyArea ? 1 : 0, w = allStarts ? 1 : 0;
    QJsonObject settings{
        {QStringLiteral("iPrint_Version"), 8},
        {QStringLiteral("szNameFile"), fit(fileName, 61)},
        {QStringLiteral("bPeakCol_On"), QJsonArray{1, 1, 0, 0, 1, h, a, h, a, w, 0, 0}},
        {QStringLiteral("fPeakCol_Width"), QJsonArray{4, 8, 8, 8, 24, 11, 13, 9, 9, 8, 6, 6}},
        {QStringLiteral("bPeakCol_Format"), QJsonArray{0, 2, 2, 0, 0, 3, 3, 2, 2, 1, 0, 0}},
        {QStringLiteral("bIdentCol_On"), QJsonArray{1, 1, 0, 1, 0, anyAmount ? 1 : 0, 0, 0, h, a}},
        {QStringLiteral("fIdentCol_Width"), QJsonArray{4, 24, 8, 9, 6, 12, 10, 10, 11, 13}},
        {QStringLiteral("bIdentCol_Format"), QJsonArray{0, 0, 0, 2, 2, 3, 3, 3, 3, 3}},
    };
    QJsonObject picture{{QStringLiteral("width"), kPictureWidth},
                        {QStringLiteral("height"), kPictureHeight},
                        {QStringLiteral("peakBounds"), bounds}};
    if (!gaps.isEmpty())
        picture.insert(QStringLiteral("gaps"), gaps);
    return QJsonObject{
        {QStringLiteral("description"), QStringLiteral("Imported from the ANDI file %1").arg(fileName)},
        {QStringLiteral("chromatogram"), chrom},
        {QStringLiteral("method"), method},
        {QStringLiteral("components"), components},
        {QStringLiteral("peaks"), peaks},
        {QStringLiteral("ident"), ident},
        {QStringLiteral("signal"), QJsonArray{counts}},
        {QStringLiteral("picture"), picture},
        {QStringLiteral("printSettings"), settings},
    };
}

} // namespace tarvex::host
