/*
 * Builds the fixed-width plain-text listing of a result and saves it in CP866. TextExportLines
 * assembles the header lines (sample, dates, method, file, reference channel and calculation
 * method) through Join, Fit, Short and BaseName. appendTable then lays out one row per
 * identification and a totals row under a rule. WriteTextExport joins the lines with CR LF and
 * saves the converted bytes in one piece.
 */
#include "TextExportWriter.h"

#include "Bilingual.h"
#include "CodePage.h"
#include "JobRecord.h"
#include "OutputFile.h"
#include "PrintSettings.h"
#include "ResultPassport.h"
#include "ValueFormat.h"

#include <algorithm>
#include <array>
#include <cmath>

using namespace tarvex::reports;

namespace tarvex::outputs {

using namespace tarvex::intake;

namespace textexport {

// Every line, including an empty one between two breaks, gets one trailing blank, and a final
// break adds nothing more. So "a\r\nb\n" becomes "a b ", and an empty text stays empty.
QString Join(const QString& text) {
    QString joined;
    QString line;
    bool open = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        if (ch == QLatin1Char('\r') || ch == QLatin1Char('\n')) {
            if (ch == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
                ++i;
            joined += line + QLatin1Char(' ');
            line.clear();
            open = false;
        } else {
            line += ch;
            open = true;
        }
    }
    if (open)
        joined += line + QLatin1Char(' ');
    return joined;
}

// The padded case yields width + 1 characters, so a short field always ends with at least one
// blank, while an exact fit has none. For example, Fit("abc", 5) gives "abc" and three blanks.
FitResult Fit(const QString& text, int width) {
    if (text.size() > width)
        return {text.left(width), text.mid(width)};
    if (text.size() < width)
        return {text.leftJustified(width + 1, QLatin1Char(' ')), {}};
    return {text, {}};
}

QString Short(const QString& text, int n) {
    return text.left(n);
}

// For example "C:\DATA\RUN.1.MET" keeps "RUN.1.MET" and drops only the last extension, giving
// "RUN.1". A name without a dot comes back whole.
QString BaseName(const QString& path) {
    // Host paths are Windows paths: a drive colon or either slash ends the directory part.
    qsizetype start = 0;
    for (qsizetype i = 0; i < path.size(); ++i)
        if (path[i] == QLatin1Char('\\') || path[i] == QLatin1Char('/') || path[i] == QLatin1Char(':'))
            start = i + 1;
    const QString name = path.mid(start);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

} // namespace textexport

namespace {

using namespace textexport;

// The sample prefix: three characters of the method header that no field accessor reads as
// one text, since a blank slot (a zero) may stand before a used one.
constexpr int kSamplePrefixOffset = 11980;
constexpr int kSamplePrefixLength = 3;
// The reference channel is looked for among the first nine channels only.
constexpr int kReferenceChannels = 9;
constexpr int kRuleLength = 63;

// The C locale without group separators, so numbers carry a point and no thousands separator
// whatever the user's settings.
QLocale pointLocale() {
    QLocale locale = QLocale::c();
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale;
}

// Fixed point with `decimals` decimals (12 significant digits at most), "." as separator.
QString fixed(double value, int decimals) {
    return FormatByCode(decimals - 1, false, value, pointLocale());
}

// Exponent form with 4 significant digits and a two-digit exponent: 1.000E+00.
QString exponent(double value) {
    if (value == 0)
        return QStringLiteral("0.000E+00");
    return FormatByCode(7, false, value, pointLocale());
}

// An invalid host date gives an empty text, so the date lines then end right after their labels.
// The form is day, month, four-digit year, then 24-hour time.
QString dateText(double hostDate) {
    const QDateTime when = HostDateTime(hostDate);
    if (!when.isValid())
        return {};
    return when.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")).replace(QLatin1Char('.'), QLatin1Char('/'));
}

// Only bytes of value 20 or more become characters, each followed by a dash. Lower bytes, blank
// slots included, are skipped, so a used slot after a blank still shows. Each byte is decoded on
// its own.
QString samplePrefix(const JobRecord& rec) {
    QString prefix;
    const std::uint8_t* bytes = rec.methodHeaderBytes() + kSamplePrefixOffset;
    for (int i = 0; i < kSamplePrefixLength; ++i)
        if (bytes[i] >= 20)
            prefix += tarvex::decodeText(reinterpret_cast<const char*>(bytes + i), 1) + QLatin1Char('-');
    return prefix;
}

// The result counts from 1: the first of the nine channels whose detector is on, or channel 1 when
// none is.
int referenceChannel(const JobRecord& rec) {
    for (int c = 0; c < kReferenceChannels; ++c)
        if (rec.bMeth_DetOn(c))
            return c + 1;
    return 1;
}

// The calculation method picks which of the component's three additional coefficients is shown.
// With method 0 the coefficient column is left out of the lines anyway.
double correctionCoefficient(const JobRecord& rec, int comp) {
    const CalibrationRecord calib = rec.componentCalibration(comp);
    switch (rec.bMeth_CalcMethod()) {
    case 1: return calib.dCalib_CoefAdd1();
    case 2: return calib.dCalib_CoefAdd2();
    case 3: return calib.dCalib_CoefAdd3();
    case 0: return 1;
    default: return NAN; // a calculation this listing does not know has no coefficient to show
    }
}

// The index of the detector entry holding peak list `list` (the last such); -1 for none.
int detectorOfPeakList(const JobRecord& rec, int list) {
    int found = -1;
    for (int k = 0; k < rec.iDet_Count(); ++k)
        if (rec.detector(k).iDet_PeakList == list)
            found = k;
    return found;
}

// Cells are collected column by column first, so each number column's width is known from all its
// rows before any line is built. The rows are the header, a blank spacer, one row per
// identification, and the totals.
void appendTable(QStringList& lines, const JobRecord& rec) {
    enum Column { Number, Time, Height, Area, Coefficient, Concentration, Name, ColumnCount };
    // One least width for each column before Name; the name column has none.
    constexpr std::array<int, Name> kMinWidth = {3, 9, 10, 10, 10, 10};
    std::array<QStringList, ColumnCount> cells;
    const auto row = [&cells](const QStringList& values) {
        for (int c = 0; c < ColumnCount; ++c)
            cells[static_cast<std::size_t>(c)] << values.value(c);
    };
    row({QStringLiteral("N"), QStringLiteral("Время"), QStringLiteral("Высота"), QStringLiteral("Площадь"),
         QStringLiteral("Коэф."), QStringLiteral("Конц.%"), QStringLiteral("    Название")});
    row({QString(), QString(), QString(), QString(), QString(), QString(), QStringLiteral("    ")});
    // Bounded by kMaxIdent as well as by the record's last index, so a larger stored index does
    // not read past the identification table.
    const int last = std::min(rec.iIdent_Last(), JobRecord::kMaxIdent - 1);
    for (int i = 0; i <= last; ++i) {
        const IdentRecord ident = rec.ident(i);
        // The peak is found through the detector that owns the identification's peak list: that
        // detector's first peak plus the peak number within the list. An index outside 0 to
        // kMaxPeaks - 1 is passed as -1.
        const DetectorEntry& entry = rec.detector(detectorOfPeakList(rec, ident.bIdent_PeakList()));
        const std::int64_t peakIndex = static_cast<std::int64_t>(entry.iDet_FirstPeak) + ident.iIdent_Peak();
        const PeakRecord peak =
            rec.peak(peakIndex >= 0 && peakIndex < JobRecord::kMaxPeaks ? static_cast<int>(peakIndex) : -1);
        // The N column shows the peak's number within its list, counted from 1, not the
        // identification row.
        row({QString::number(static_cast<std::int64_t>(ident.iIdent_Peak()) + 1), fixed(peak.fPeak_Time(), 2),
             fixed(peak.fPeak_Height(), 3), fixed(peak.fPeak_Area(), 3),
             exponent(correctionCoefficient(rec, ident.iIdent_Comp())), fixed(ident.fIdent_Conc(0), 2),
             QStringLiteral("    ") + Short(rec.component(ident.iIdent_Comp()).szComp_Name(), 15)});
    }
    // The totals row puts the control time under Time and the sums under Height, Area and
    // Concentration. The extra blank before the concentration sum makes that cell one character
    // longer, which can widen the column.
    row({QString(), fixed(rec.dContr_Times(), 2), fixed(rec.dChr_HeightSum(), 3),
         fixed(rec.dChr_AreaSum(), 3), QString(), QStringLiteral(" ") + fixed(rec.dChr_ConcSum(), 2),
         QString()});

    // Right-align the number columns to their longest cell; the name column stays as it is. A
    // cell that fills its column's least width gets a blank before it, so that it never runs
    // into the column on its left.
    for (int c = 0; c < Name; ++c) {
        QStringList& column = cells[static_cast<std::size_t>(c)];
        qsizetype width = kMinWidth[static_cast<std::size_t>(c)];
        for (const QString& cell : column)
            width = std::max(width, c == Number ? cell.size() : cell.size() + 1);
        for (QString& cell : column)
            cell = cell.rightJustified(width, QLatin1Char(' '));
    }
    // Calculation method 0 drops the coefficient column from every line, header and totals
    // included.
    const bool withCoefficient = rec.bMeth_CalcMethod() != 0;
    const qsizetype rows = cells[0].size();
    for (qsizetype r = 0; r < rows; ++r) {
        // The underscore rule goes in just before the last row, separating the identifications
        // from the totals.
        if (r == rows - 1)
            lines << QString(kRuleLength, QLatin1Char('_'));
        QString line;
        for (int c = 0; c < ColumnCount; ++c)
            if (c != Coefficient || withCoefficient)
                line += cells[static_cast<std::size_t>(c)][r];
        lines << line;
    }
}

} // namespace

QStringList TextExportLines(const JobRecord& rec, const PrintSettings& settings) {
    QStringList lines;
    lines << QString();

    // The sample line is cut at 56 characters. The rest goes on one continuation line indented by
    // nine blanks, and anything beyond that line's 56 characters is dropped.
    const FitResult sample =
        Fit(QStringLiteral("ПРОБА:   ") + Join(samplePrefix(rec) + rec.szChr_SampleName()), 56);
    lines << sample.line;
    if (!sample.rest.isEmpty())
        lines << Fit(QString(9, QLatin1Char(' ')) + Join(sample.rest), 56).line;

    // The same recording date is printed on both the sampling line and the file line.
    const QString date = dateText(rec.dChr_DateTime());
    lines << Fit(QStringLiteral("Дата/время отбора: ") + date, 56).line;
    // The name is cut to eight characters plus a fixed extension. The inner Fit keeps the field at
    // 12 characters, or 13 when shorter.
    lines << Fit(QStringLiteral("MЕТОД: ") +
                     Fit(Short(BaseName(rec.szFileMethod()), 8) + QStringLiteral(".MET"), 12).line +
                     QStringLiteral(";  Оператор: ") + rec.szNameMan(),
                 56)
                 .line;
    lines << Fit(QStringLiteral("Файл ") +
                     Fit(Short(BaseName(settings.szNameFile()), 8) + QStringLiteral(".CHR"), 12).line +
                     QStringLiteral(" дата/время записи ") + date,
                 56)
                 .line;
    lines << QStringLiteral("Опорный канал: ") + QString::number(referenceChannel(rec));
    lines << QStringLiteral(" ");
    lines << QStringLiteral("Метод расчета: ") + rec.CalcMethodNameShort(QString());
    lines << QStringLiteral(" ");

    // With no identifications the whole table, header included, is left out.
    if (rec.iIdent_Last() >= 0)
        appendTable(lines, rec);
    lines << QString();
    return lines;
}

bool WriteTextExport(const QString& fileName, const JobRecord& rec, const PrintSettings& settings) {
    // Every line, the final empty one included, ends with CR LF before the text is converted to
    // CP866.
    const QString text = TextExportLines(rec, settings).join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    return SaveWholeFile(fileName, tarvex::toCp866(text));
}

} // namespace tarvex::outputs
