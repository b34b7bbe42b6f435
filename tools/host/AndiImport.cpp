/*
 * Reads an ANDI chromatography run, from a file or from bytes in memory, into an AndiRun: a signal
 * trace in millivolts, a peak table in minutes and the header texts. Before the netCDF library
 * opens anything, measure inspects the first bytes. A classic file has its layout parsed, each
 * variable's count held against kLimits and its declared data checked against the file length; an
 * HDF5-based file is left to the library. readOpened then asks the library for the same limits,
 * refuses mass-spectrometry and other netCDF files, converts the signal by the detector unit's
 * factor and shifts it so point 0 is the injection. Each failure puts a message beginning with the
 * file name in *error and returns false, and NcFile closes the handle on every return.
 */
#include "AndiImport.h"

#include "NetcdfLayout.h"

#include <netcdf.h>
#include <netcdf_mem.h>

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <limits>

namespace tarvex::host {

namespace {

// NaN marks a value left out; every check uses isfinite, since NaN compares unequal to itself.
constexpr double kMissing = std::numeric_limits<double>::quiet_NaN();
/// The header must lie in the first bytes of the file (ANDI headers take a few kilobytes).
constexpr qint64 kMaxHeaderBytes = 16 << 20;
/// Largest text the importer reads from one attribute or text variable.
constexpr std::size_t kMaxTextBytes = 1 << 20;

/// Closes the file on every way out of the reader.
class NcFile {
public:
    // Closes only after an open succeeded, so a failed open never passes the -1 id to nc_close.
    ~NcFile() {
        if (open_)
            nc_close(id_);
    }
    int open(const QString& path) {
        const int status = nc_open(QFile::encodeName(path).constData(), NC_NOWRITE, &id_);
        open_ = status == NC_NOERR;
        return status;
    }
    // The library reads from the buffer as long as the handle is open, so the array must outlive
    // this object. readAndiBytes declares its copy before the NcFile so that it does.
    int openMemory(QByteArray& bytes) {
        const int status =
            nc_open_mem("memory.cdf", NC_NOWRITE, static_cast<std::size_t>(bytes.size()), bytes.data(), &id_);
        open_ = status == NC_NOERR;
        return status;
    }
    int id() const { return id_; }

private:
    int id_ = -1;
    bool open_ = false;
};

// First drops trailing NUL and space padding, then cuts at the first NUL left. For example, "AB\0C
// " of size 6 trims to 4 bytes and cuts at index 2, giving "AB".
QString textOf(const char* bytes, std::size_t size) {
    std::size_t n = size;
    while (n > 0 && (bytes[n - 1] == '\0' || bytes[n - 1] == ' '))
        --n;
    std::size_t zero = 0;
    while (zero < n && bytes[zero] != '\0')
        ++zero;
    const QByteArray raw(bytes, static_cast<qsizetype>(zero));
    const QString utf8 = QString::fromUtf8(raw);
    // Older writers use Latin-1; a byte sequence that is not UTF-8 decodes to U+FFFD.
    return utf8.contains(QChar(0xFFFD)) ? QString::fromLatin1(raw).trimmed() : utf8.trimmed();
}

/// A global text attribute, empty when absent, not text or unreasonably long.
QString globalText(int nc, const char* name) {
    nc_type type = NC_NAT;
    std::size_t len = 0;
    // The length is checked against kMaxTextBytes before anything is allocated, and non-text
    // attributes are refused.
    if (nc_inq_att(nc, NC_GLOBAL, name, &type, &len) != NC_NOERR || type != NC_CHAR || len == 0 ||
        len > kMaxTextBytes)
        return {};
    std::vector<char> bytes(len);
    if (nc_get_att_text(nc, NC_GLOBAL, name, bytes.data()) != NC_NOERR)
        return {};
    return textOf(bytes.data(), bytes.size());
}

/// The first of the attributes that is set.
QString firstText(int nc, std::initializer_list<const char*> names) {
    // An attribute that is present but blank after trimming falls through to the next name.
    for (const char* name : names)
        if (QString t = globalText(nc, name); !t.isEmpty())
            return t;
    return {};
}

// Asks only whether the attribute exists, of any type or length.
bool hasGlobal(int nc, const char* name) {
    nc_type type = NC_NAT;
    std::size_t len = 0;
    return nc_inq_att(nc, NC_GLOBAL, name, &type, &len) == NC_NOERR;
}

// -1 stands for an absent variable; declaredCount and valueCount return -1 for it in turn.
int varId(int nc, const char* name) {
    int id = -1;
    return nc_inq_varid(nc, name, &id) == NC_NOERR ? id : -1;
}

/// Number of values of a variable (1 for a scalar); -1 when absent; LLONG_MAX when the count
/// does not fit.
long long declaredCount(int nc, int var) {
    // Multiplies the dimension lengths, so a scalar with no dimensions gives 1 and any zero-length
    // dimension gives 0. For an unlimited dimension the library reports the records written so
    // far.
    int dims = 0;
    if (var < 0 || nc_inq_varndims(nc, var, &dims) != NC_NOERR || dims < 0 || dims > NC_MAX_VAR_DIMS)
        return -1;
    int dimIds[NC_MAX_VAR_DIMS] = {};
    if (nc_inq_vardimid(nc, var, dimIds) != NC_NOERR)
        return -1;
    long long n = 1;
    for (int d = 0; d < dims; ++d) {
        std::size_t len = 0;
        if (nc_inq_dimlen(nc, dimIds[d], &len) != NC_NOERR)
            return -1;
        // Dividing first detects overflow without performing it, and the saturated value is above
        // every limit, so callers refuse it.
        if (len != 0 && static_cast<unsigned long long>(n) > std::numeric_limits<long long>::max() / len)
            return std::numeric_limits<long long>::max();
        n *= static_cast<long long>(len);
    }
    return n;
}

/// Number of values of a numeric variable; -1 when absent or textual.
long long valueCount(int nc, int var) {
    // Text variables are excluded so that numbers never reads characters as doubles.
    nc_type type = NC_NAT;
    if (var < 0 || nc_inq_vartype(nc, var, &type) != NC_NOERR || type == NC_CHAR || type == NC_STRING)
        return -1;
    return declaredCount(nc, var);
}

// Empty when the variable is absent, textual, has no values or has more than limit values.
// nc_get_var_double converts whatever numeric type is stored to double.
std::vector<double> numbers(int nc, const char* name, long long limit) {
    const int var = varId(nc, name);
    const long long n = valueCount(nc, var);
    if (n <= 0 || n > limit)
        return {};
    std::vector<double> out(static_cast<std::size_t>(n));
    if (nc_get_var_double(nc, var, out.data()) != NC_NOERR)
        return {};
    return out;
}

// With limit 1 a variable holding more than one value falls back too, as do a missing and a
// non-finite value.
double scalar(int nc, const char* name, double fallback) {
    const auto v = numbers(nc, name, 1);
    return v.empty() || !std::isfinite(v[0]) ? fallback : v[0];
}

/// Rows of a two-dimensional text variable (peak_name: peak_number × string length).
std::vector<QString> texts(int nc, const char* name) {
    const int var = varId(nc, name);
    nc_type type = NC_NAT;
    int dims = 0;
    if (var < 0 || nc_inq_var(nc, var, nullptr, &type, &dims, nullptr, nullptr) != NC_NOERR ||
        type != NC_CHAR || dims != 2)
        return {};
    int dimIds[2] = {};
    std::size_t rows = 0, width = 0;
    nc_inq_vardimid(nc, var, dimIds);
    nc_inq_dimlen(nc, dimIds[0], &rows);
    nc_inq_dimlen(nc, dimIds[1], &width);
    // Width is capped at 4096 and rows at kAndiMaxPeaks, the same product the peak_name entry of
    // kLimits allows.
    if (rows == 0 || width == 0 || rows > static_cast<std::size_t>(kAndiMaxPeaks) || width > 4096)
        return {};
    std::vector<char> all(rows * width);
    if (nc_get_var_text(nc, var, all.data()) != NC_NOERR)
        return {};
    std::vector<QString> out;
    out.reserve(rows);
    // Each row is width bytes of the flat buffer; textOf removes its padding.
    for (std::size_t r = 0; r < rows; ++r)
        out.push_back(textOf(all.data() + r * width, width));
    return out;
}

/// A peak-table value, or NaN for the conventions writers use to leave one out.
double valueOr(const std::vector<double>& column, std::size_t row) {
    // A column shorter than the retention-time column yields NaN for the rows it lacks, so columns
    // of different lengths are accepted.
    if (row >= column.size())
        return kMissing;
    const double v = column[row];
    // Values of -1, values whose magnitude is at least 9.9e36, and non-finite values all count as
    // left out.
    if (!std::isfinite(v) || v == -1 || std::fabs(v) >= 9.9e36)
        return kMissing;
    return v;
}

/// The variables whose size the importer reads, with the most values it takes of each.
struct Limit {
    const char* name;
    // The largest value count accepted, counting the values of all records for a record variable.
    long long most;
    // The plural noun that tooMany puts in the message.
    const char* what;
};
// Used by both measureClassic and checkCounts. The peak_name limit is rows times the 4096-byte
// width that texts accepts, and the two timing values must be single values.
constexpr Limit kLimits[] = {
    {"ordinate_values", kAndiMaxPoints, "points"},
    {"peak_retention_time", kAndiMaxPeaks, "peaks"},
    {"peak_area", kAndiMaxPeaks, "peak areas"},
    {"peak_height", kAndiMaxPeaks, "peak heights"},
    {"peak_amount", kAndiMaxPeaks, "peak amounts"},
    {"peak_start_time", kAndiMaxPeaks, "peak starts"},
    {"peak_end_time", kAndiMaxPeaks, "peak ends"},
    {"baseline_start_time", kAndiMaxPeaks, "baseline starts"},
    {"baseline_stop_time", kAndiMaxPeaks, "baseline stops"},
    {"baseline_start_value", kAndiMaxPeaks, "baseline values"},
    {"baseline_stop_value", kAndiMaxPeaks, "baseline values"},
    {"peak_name", kAndiMaxPeaks * 4096, "peak name bytes"},
    {"actual_sampling_interval", 1, "sampling intervals"},
    {"actual_delay_time", 1, "delay times"},
};

// Builds a message such as "run.cdf: declares 5000000 points in ordinate_values, more than the N
// the importer reads".
QString tooMany(const QString& name, const Limit& limit, unsigned long long declared) {
    return QStringLiteral("%1: declares %2 %3 in %4, more than the %5 the importer reads")
        .arg(name)
        .arg(declared)
        .arg(QLatin1String(limit.what), QLatin1String(limit.name))
        .arg(limit.most);
}

/// Measures a classic netCDF file from its first bytes before the library reads it: a header
/// that is malformed, counts beyond the importer's limits, or data the file is too short to
/// hold are refused.
bool measureClassic(const QByteArray& head, std::uint64_t fileSize, const QString& name, QString* error) {
    NetcdfLayout layout;
    QString why;
    if (!parseNetcdfLayout(head, fileSize, &layout, &why)) {
        // When the head holds the whole file, the parse failed on complete data and the file is
        // damaged; otherwise the header may only reach past kMaxHeaderBytes.
        const bool cut = static_cast<std::uint64_t>(head.size()) >= fileSize;
        *error = cut ? QStringLiteral("%1: a damaged netCDF file (%2)").arg(name, why)
                     : QStringLiteral("%1: the netCDF header is larger than %2 bytes or damaged (%3)")
                           .arg(name)
                           .arg(kMaxHeaderBytes)
                           .arg(why);
        return false;
    }
    for (const Limit& limit : kLimits) {
        const NetcdfVariable* v = layout.find(QLatin1String(limit.name));
        if (!v)
            continue;
        // A record variable holds its per-record count times the number of records. The division
        // guards that product, and an overflow saturates to the maximum, which exceeds every
        // limit.
        const bool overflow =
            v->sizeOverflow || (v->record && layout.records != 0 &&
                                v->values > std::numeric_limits<std::uint64_t>::max() / layout.records);
        const std::uint64_t count = overflow ? std::numeric_limits<std::uint64_t>::max()
                                             : v->values * (v->record ? layout.records : 1);
        if (count > static_cast<std::uint64_t>(limit.most)) {
            *error = tooMany(name, limit, count);
            return false;
        }
    }
    // The end of the data the header declares. A shorter file is refused here, before the library
    // reads past its end.
    const std::uint64_t needed = layout.bytesNeeded();
    if (needed > fileSize) {
        *error = QStringLiteral("%1: the file is cut short: its header declares data up to byte %2, the file "
                                "has %3 bytes")
                     .arg(name)
                     .arg(needed)
                     .arg(fileSize);
        return false;
    }
    return true;
}

/// The same limits asked of the library, for netCDF-4 files (and as a second look at classic ones).
bool checkCounts(int nc, const QString& name, QString* error) {
    for (const Limit& limit : kLimits) {
        // An absent variable gives -1, which never exceeds a limit, so missing variables pass.
        const long long n = declaredCount(nc, varId(nc, limit.name));
        if (n > limit.most) {
            *error = tooMany(name, limit, static_cast<unsigned long long>(n));
            return false;
        }
    }
    return true;
}

/// Parses the leading number of a text such as "1.00" or "1 ul"; NaN when there is none.
double leadingNumber(const QString& text) {
    // Accepts an optional sign, digits with a '.' or ',' decimal part or a leading separator, and
    // an optional exponent. "1.00" and "1 ul" give 1, ",5" gives 0.5 once the comma is replaced,
    // and "ul" gives NaN.
    static const QRegularExpression number(
        QStringLiteral("^\\s*([-+]?(\\d+([.,]\\d*)?|[.,]\\d+)([eE][-+]?\\d+)?)"));
    const auto m = number.match(text);
    if (!m.hasMatch())
        return kMissing;
    bool ok = false;
    const double v = m.captured(1).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    return ok ? v : kMissing;
}

// A text attribute is read by its leading number. A numeric one must hold exactly one value, with
// the same left-out conventions as valueOr.
double injectionVolume(int nc) {
    nc_type type = NC_NAT;
    std::size_t len = 0;
    if (nc_inq_att(nc, NC_GLOBAL, "sample_injection_volume", &type, &len) != NC_NOERR || len == 0)
        return kMissing;
    if (type == NC_CHAR)
        return leadingNumber(globalText(nc, "sample_injection_volume"));
    double v = 0;
    if (len != 1 || nc_get_att_double(nc, NC_GLOBAL, "sample_injection_volume", &v) != NC_NOERR ||
        !std::isfinite(v) || v == -1 || std::fabs(v) >= 9.9e36)
        return kMissing;
    return v;
}

// Order matters: file type, then counts, then the signal and its timing, and only then the texts
// and peaks. Nothing large is read before the limits are known to hold.
bool readOpened(int nc, const QString& name, AndiRun* run, QString* error) {
    // The mass-spectrometry marker only refuses the file when there is no chromatography signal; a
    // file with ordinate_values goes on.
    if (hasGlobal(nc, "ms_template_revision") && varId(nc, "ordinate_values") < 0) {
        *error = QStringLiteral("%1: an ANDI mass-spectrometry file, not ANDI chromatography "
                                "(no ordinate_values)")
                     .arg(name);
        return false;
    }
    // Any one of the four markers is enough to treat the file as ANDI chromatography.
    const bool andi = hasGlobal(nc, "aia_template_revision") || hasGlobal(nc, "dataset_completeness") ||
                      varId(nc, "ordinate_values") >= 0 || varId(nc, "peak_retention_time") >= 0;
    if (!andi) {
        *error = QStringLiteral("%1: a netCDF file, but not ANDI chromatography (no aia_template_revision, "
                                "dataset_completeness, ordinate_values or peak_retention_time)")
                     .arg(name);
        return false;
    }
    if (!checkCounts(nc, name, error))
        return false;
    const std::vector<double> raw = numbers(nc, "ordinate_values", kAndiMaxPoints);
    if (raw.empty()) {
        *error = QStringLiteral("%1: ANDI chromatography without a signal (no ordinate_values)").arg(name);
        return false;
    }
    // Falls back to 0 when the interval is missing, not finite or not a single value, and the
    // check below refuses that.
    run->interval = scalar(nc, "actual_sampling_interval", 0);
    if (!(run->interval > 0)) {
        *error = QStringLiteral("%1: the signal has no sampling interval (actual_sampling_interval missing "
                                "or not above 0)")
                     .arg(name);
        return false;
    }
    run->delay = scalar(nc, "actual_delay_time", 0);
    // Point 0 of the trace is the injection. A delay may pad at most the run's own length.
    const double shiftPoints = run->delay / run->interval;
    const auto points = static_cast<double>(raw.size());
    if (shiftPoints > points) {
        *error = QStringLiteral("%1: actual_delay_time %2 s would put %3 points before a signal of %4 points "
                                "(sampling interval %5 s)")
                     .arg(name)
                     .arg(run->delay)
                     .arg(shiftPoints, 0, 'g', 6)
                     .arg(raw.size())
                     .arg(run->interval);
        return false;
    }
    if (-shiftPoints >= points) {
        *error =
            QStringLiteral("%1: every point of the signal lies before the injection (actual_delay_time %2 s)")
                .arg(name)
                .arg(run->delay);
        return false;
    }

    run->sampleName = globalText(nc, "sample_name");
    run->sampleId = globalText(nc, "sample_id");
    run->operatorName = globalText(nc, "operator_name");
    run->injectionStamp = globalText(nc, "injection_date_time_stamp");
    run->methodName = firstText(nc, {"company_method_name", "detection_method_name"});
    run->instrumentMethod = globalText(nc, "instrument_method_filename");
    run->processingMethod = firstText(nc, {"peak_processing_method_name", "peak_processing_method_filename"});
    run->detectorName = globalText(nc, "detector_name");
    run->origin = globalText(nc, "dataset_origin");
    run->owner = globalText(nc, "dataset_owner");
    run->title = globalText(nc, "experiment_title");
    run->amountUnit = globalText(nc, "peak_amount_unit");
    // Each comment attribute that is set becomes one line such as "sample: text", in this order.
    const std::pair<const char*, const char*> comments[] = {
        {"sample_id_comments", "sample"},
        {"detection_method_comments", "detector"},
        {"peak_processing_results_comments", "processing"},
        {"administrative_comments", "administration"},
    };
    for (const auto& [attribute, about] : comments)
        if (const QString text = globalText(nc, attribute); !text.isEmpty())
            run->comments << QStringLiteral("%1: %2").arg(QLatin1String(about), text);
    run->injectionVolume = injectionVolume(nc);
    run->detectorUnit = globalText(nc, "detector_unit");
    // unitReading records whether the unit was read exactly, found inside a longer text or
    // unknown; in the last case the factor is 1.
    const double toMv = andiMillivoltsPer(run->detectorUnit, &run->unitReading);
    run->millivoltsPerUnit = toMv;
    const QString retention = globalText(nc, "retention_unit").toLower();
    // Only a unit beginning with "min" is taken as minutes. Anything else, an absent unit
    // included, is taken as seconds and divided by 60.
    const double toMinutes = retention.startsWith(QLatin1String("min")) ? 1.0 : 1.0 / 60.0;

    // llround rounds halves away from zero, so 7.5 points become 8. A positive shift pads the
    // front of the trace, and a negative one skips the first -shift raw points.
    const long long shift = std::llround(shiftPoints);
    const std::size_t first = shift < 0 ? static_cast<std::size_t>(-shift) : 0;
    run->trace.reserve(static_cast<std::size_t>(std::max(0LL, shift)) + raw.size() - first);
    // The padding repeats the first point in mV, or NaN when that point is not finite.
    if (shift > 0)
        run->trace.assign(static_cast<std::size_t>(shift), std::isfinite(raw[0]) ? raw[0] * toMv : kMissing);
    // Gaps are counted over every raw point, the skipped ones included. firstGapMinutes is
    // measured from the start of the raw signal plus the delay: point 10 at 0.5 s with a 2 s delay
    // gives 7/60 minutes.
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const bool sample = std::isfinite(raw[i] * toMv); // a value past the range of doubles in mV too
        if (!sample && run->gapSamples++ == 0)
            run->firstGapMinutes = (static_cast<double>(i) * run->interval + run->delay) / 60.0;
        if (i >= first)
            run->trace.push_back(sample ? raw[i] * toMv : kMissing);
    }
    // This can happen despite the earlier check because of rounding. With 10 points and
    // shiftPoints -9.6 that check passes, but llround gives -10, so all 10 points are skipped.
    if (run->trace.empty()) {
        *error =
            QStringLiteral("%1: every point of the signal lies before the injection (actual_delay_time %2 s)")
                .arg(name)
                .arg(run->delay);
        return false;
    }

    // Retention times decide the rows of the peak table; without them there are no peaks and
    // hasPeakTable is false.
    const std::vector<double> times = numbers(nc, "peak_retention_time", kAndiMaxPeaks);
    run->hasPeakTable = !times.empty();
    // A column that is missing or too long reads as empty, so valueOr gives NaN for every row of
    // it.
    const auto column = [&](const char* variable) { return numbers(nc, variable, kAndiMaxPeaks); };
    const auto areas = column("peak_area"), heights = column("peak_height"), amounts = column("peak_amount");
    const auto starts = column("peak_start_time"), ends = column("peak_end_time");
    const auto baseStarts = column("baseline_start_time"), baseStops = column("baseline_stop_time");
    const auto baseStartValues = column("baseline_start_value"),
               baseStopValues = column("baseline_stop_value");
    const auto names = texts(nc, "peak_name");
    for (std::size_t k = 0; k < times.size(); ++k) {
        AndiPeak p;
        p.time = valueOr(times, k) * toMinutes;
        if (!std::isfinite(p.time))
            continue; // a peak without a retention time cannot be placed
        // Where the file gives no peak start or end, its baseline's start and stop are the same points.
        p.start =
            (std::isfinite(valueOr(starts, k)) ? valueOr(starts, k) : valueOr(baseStarts, k)) * toMinutes;
        p.end = (std::isfinite(valueOr(ends, k)) ? valueOr(ends, k) : valueOr(baseStops, k)) * toMinutes;
        p.baseStart = valueOr(baseStartValues, k) * toMv;
        p.baseEnd = valueOr(baseStopValues, k) * toMv;
        // Area is signal times time, so both factors apply; for example, µV·s becomes mV·min
        // through 1e-3 × 1/60.
        p.area = valueOr(areas, k) * toMv * toMinutes;
        p.height = valueOr(heights, k) * toMv;
        // The amount is kept as stored, in the unit given by amountUnit.
        p.amount = valueOr(amounts, k);
        p.name = k < names.size() ? names[k] : QString();
        run->peaks.push_back(p);
    }
    return true;
}

/// The checks of a file's first bytes: what it is, and for a classic file its measure.
bool measure(const QByteArray& head, std::uint64_t fileSize, const QString& name, QString* error) {
    switch (netcdfKind(head)) {
    case NetcdfKind::Classic: return measureClassic(head, fileSize, name, error);
    case NetcdfKind::Hdf5: return true; // the library checks its own structures; checkCounts the sizes
    case NetcdfKind::Other: break;
    }
    *error =
        QStringLiteral("%1: not a netCDF file (it does not begin with CDF or the HDF5 signature)").arg(name);
    return false;
}

} // namespace

// First tries the whole text as a voltage unit (reading Volt), then looks for a unit word inside a
// longer text (reading Named), and otherwise gives 1 with reading Unknown. "mV" gives 1, "uV"
// 1e-3, "Volts" 1e3 and "nV" 1e-6, while "counts" gives 1 with Unknown.
double andiMillivoltsPer(const QString& unit, AndiRun::UnitReading* reading) {
    // A voltage in any of the spellings writers use: "mV", "millivolts", "uV", "uVolts",
    // "µV", "microvolts", "V", "Volts", "nV".
    static const QRegularExpression volt(
        QStringLiteral("^(m|milli|u|\\x{00b5}|\\x{03bc}|micro|n|nano)?\\s*-?\\s*(v|volt|volts)$"));
    static const QRegularExpression named(
        QStringLiteral("(?:^|[^a-z])(mv|millivolts?|uv|\\x{00b5}v|\\x{03bc}v|uvolts?|microvolts?|nv|"
                       "nanovolts?|volts?)(?:$|[^a-z])"));
    const QString u = unit.trimmed().toLower();
    // Maps the prefix to millivolts per unit. An empty prefix means volts, so 1e3. "micro" also
    // begins with 'm', which is why it is excluded from the milli test.
    const auto per = [](const QString& prefix) {
        if (prefix.isEmpty())
            return 1e3;
        if (prefix.startsWith(QLatin1Char('m')) && prefix != QLatin1String("micro"))
            return 1.0;
        if (prefix.startsWith(QLatin1Char('n')))
            return 1e-6;
        return 1e-3; // u, µ, μ, micro
    };
    *reading = AndiRun::UnitReading::Volt;
    if (u.isEmpty())
        return 1; // no unit declared: the trace is taken as mV, as most writers store it
    if (const auto m = volt.match(u); m.hasMatch())
        return per(m.captured(1));
    if (const auto m = named.match(u); m.hasMatch()) {
        *reading = AndiRun::UnitReading::Named;
        QString word = m.captured(1);
        // Removing the trailing v, volt or volts leaves only the prefix: "millivolts" becomes
        // "milli", giving 1, "uv" becomes "u", giving 1e-3, and "volts" becomes empty, giving 1e3.
        word.remove(QRegularExpression(QStringLiteral("v(olts?)?$")));
        return per(word);
    }
    *reading = AndiRun::UnitReading::Unknown;
    return 1;
}

// Resets the run first, so no values from an earlier read remain after any return.
bool readAndi(const QString& path, AndiRun* run, QString* error) {
    *run = AndiRun{};
    run->path = path;
    const QString name = QFileInfo(path).fileName();
    if (!QFileInfo(path).isFile()) {
        *error = QStringLiteral("%1: no such file").arg(path);
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("%1: cannot read: %2").arg(path, file.errorString());
        return false;
    }
    // Only the first kMaxHeaderBytes are read for the checks, but the whole file's size is passed
    // so a truncated file is recognised.
    const QByteArray head = file.read(kMaxHeaderBytes);
    if (!measure(head, static_cast<std::uint64_t>(file.size()), name, error))
        return false;
    // The Qt handle is closed before the library opens the path on its own.
    file.close();
    NcFile nc;
    if (const int status = nc.open(path); status != NC_NOERR) {
        *error = QStringLiteral("%1: not a readable netCDF file (%2)")
                     .arg(name, QString::fromUtf8(nc_strerror(status)));
        return false;
    }
    return readOpened(nc.id(), name, run, error);
}

bool readAndiBytes(const QByteArray& bytes, const QString& name, AndiRun* run, QString* error) {
    *run = AndiRun{};
    run->path = name;
    if (!measure(bytes.left(kMaxHeaderBytes), static_cast<std::uint64_t>(bytes.size()), name, error))
        return false;
    // Only classic files are opened from memory (the library's HDF5 reader needs a file).
    if (netcdfKind(bytes) != NetcdfKind::Classic) {
        *error = QStringLiteral("%1: a netCDF-4 file is read from a file only").arg(name);
        return false;
    }
    // nc_open_mem needs a writable buffer, while bytes is const. The copy is declared before nc,
    // so the library's handle is closed before the buffer goes away.
    QByteArray copy = bytes;
    NcFile nc;
    if (const int status = nc.openMemory(copy); status != NC_NOERR) {
        *error = QStringLiteral("%1: not a readable netCDF file (%2)")
                     .arg(name, QString::fromUtf8(nc_strerror(status)));
        return false;
    }
    return readOpened(nc.id(), name, run, error);
}

} // namespace tarvex::host
