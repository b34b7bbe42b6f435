#include "AndiImport.h"

#include <netcdf.h>

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <limits>

namespace host {

namespace {

constexpr double kMissing = std::numeric_limits<double>::quiet_NaN();

/// Closes the file on every way out of readAndi.
class NcFile {
public:
    ~NcFile() {
        if (open_)
            nc_close(id_);
    }
    int open(const QString& path) {
        const int status = nc_open(QFile::encodeName(path).constData(), NC_NOWRITE, &id_);
        open_ = status == NC_NOERR;
        return status;
    }
    int id() const { return id_; }

private:
    int id_ = -1;
    bool open_ = false;
};

QString textOf(const std::vector<char>& bytes) {
    std::size_t n = bytes.size();
    while (n > 0 && (bytes[n - 1] == '\0' || bytes[n - 1] == ' '))
        --n;
    std::size_t zero = 0;
    while (zero < n && bytes[zero] != '\0')
        ++zero;
    const QByteArray raw(bytes.data(), static_cast<qsizetype>(zero));
    const QString utf8 = QString::fromUtf8(raw);
    // Older writers use Latin-1; a byte sequence that is not UTF-8 decodes to U+FFFD.
    return utf8.contains(QChar(0xFFFD)) ? QString::fromLatin1(raw).trimmed() : utf8.trimmed();
}

/// A global text attribute, empty when absent or not text.
QString globalText(int nc, const char* name) {
    nc_type type = NC_NAT;
    std::size_t len = 0;
    if (nc_inq_att(nc, NC_GLOBAL, name, &type, &len) != NC_NOERR || type != NC_CHAR || len == 0)
        return {};
    std::vector<char> bytes(len);
    if (nc_get_att_text(nc, NC_GLOBAL, name, bytes.data()) != NC_NOERR)
        return {};
    return textOf(bytes);
}

bool hasGlobal(int nc, const char* name) {
    nc_type type = NC_NAT;
    std::size_t len = 0;
    return nc_inq_att(nc, NC_GLOBAL, name, &type, &len) == NC_NOERR;
}

int varId(int nc, const char* name) {
    int id = -1;
    return nc_inq_varid(nc, name, &id) == NC_NOERR ? id : -1;
}

/// Number of values of a numeric variable (1 for a scalar); -1 when absent or textual.
long long valueCount(int nc, int var) {
    nc_type type = NC_NAT;
    int dims = 0;
    if (var < 0 || nc_inq_var(nc, var, nullptr, &type, &dims, nullptr, nullptr) != NC_NOERR ||
        type == NC_CHAR)
        return -1;
    std::vector<int> dimIds(static_cast<std::size_t>(std::max(dims, 1)));
    nc_inq_vardimid(nc, var, dimIds.data());
    long long n = 1;
    for (int d = 0; d < dims; ++d) {
        std::size_t len = 0;
        nc_inq_dimlen(nc, dimIds[static_cast<std::size_t>(d)], &len);
        n *= static_cast<long long>(len);
    }
    return n;
}

std::vector<double> numbers(int nc, const char* name) {
    const int var = varId(nc, name);
    const long long n = valueCount(nc, var);
    if (n <= 0)
        return {};
    std::vector<double> out(static_cast<std::size_t>(n));
    if (nc_get_var_double(nc, var, out.data()) != NC_NOERR)
        return {};
    return out;
}

double scalar(int nc, const char* name, double fallback) {
    const auto v = numbers(nc, name);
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
    std::vector<char> all(rows * width);
    if (all.empty() || nc_get_var_text(nc, var, all.data()) != NC_NOERR)
        return {};
    std::vector<QString> out;
    for (std::size_t r = 0; r < rows; ++r)
        out.push_back(textOf(std::vector<char>(all.begin() + static_cast<long>(r * width),
                                               all.begin() + static_cast<long>((r + 1) * width))));
    return out;
}

/// A peak-table value, or NaN for the conventions writers use to leave one out.
double valueOr(const std::vector<double>& column, std::size_t row) {
    if (row >= column.size())
        return kMissing;
    const double v = column[row];
    if (!std::isfinite(v) || v == -1 || std::fabs(v) >= 9.9e36)
        return kMissing;
    return v;
}

/// Millivolts per declared detector unit; 0 when the unit is not a voltage.
double millivoltsPer(const QString& unit) {
    const QString u = unit.trimmed().toLower();
    if (u.isEmpty() || u == QLatin1String("mv") || u.startsWith(QLatin1String("millivolt")))
        return 1;
    if (u == QLatin1String("uv") || u == QStringLiteral("\u00b5v") || u == QStringLiteral("\u03bcv") ||
        u.startsWith(QLatin1String("microvolt")))
        return 1e-3;
    if (u == QLatin1String("nv") || u.startsWith(QLatin1String("nanovolt")))
        return 1e-6;
    if (u == QLatin1String("v") || u.startsWith(QLatin1String("volt")))
        return 1e3;
    return 0;
}

double medianOf(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

/// The power of ten `ratio` is close to; 0 unless it is at least ten times away.
int powerOf(double ratio) {
    if (!(ratio > 0) || !std::isfinite(ratio))
        return 0;
    const double l = std::log10(ratio);
    const double p = std::round(l);
    return std::fabs(l - p) <= 0.3 ? static_cast<int>(p) : 0;
}

} // namespace

bool readAndi(const QString& path, AndiRun* run, QString* error) {
    *run = AndiRun{};
    run->path = path;
    const QString name = QFileInfo(path).fileName();
    if (!QFileInfo(path).isFile()) {
        *error = QStringLiteral("%1: no such file").arg(path);
        return false;
    }
    NcFile file;
    if (const int status = file.open(path); status != NC_NOERR) {
        *error =
            QStringLiteral("%1: not a netCDF file (%2)").arg(name, QString::fromUtf8(nc_strerror(status)));
        return false;
    }
    const int nc = file.id();
    if (hasGlobal(nc, "ms_template_revision") && varId(nc, "ordinate_values") < 0) {
        *error = QStringLiteral("%1: an ANDI mass-spectrometry file, not ANDI chromatography "
                                "(no ordinate_values)")
                     .arg(name);
        return false;
    }
    const bool andi = hasGlobal(nc, "aia_template_revision") || hasGlobal(nc, "dataset_completeness") ||
                      varId(nc, "ordinate_values") >= 0 || varId(nc, "peak_retention_time") >= 0;
    if (!andi) {
        *error = QStringLiteral("%1: a netCDF file, but not ANDI chromatography (no aia_template_revision, "
                                "dataset_completeness, ordinate_values or peak_retention_time)")
                     .arg(name);
        return false;
    }
    const std::vector<double> raw = numbers(nc, "ordinate_values");
    if (raw.empty()) {
        *error = QStringLiteral("%1: ANDI chromatography without a signal (no ordinate_values)").arg(name);
        return false;
    }
    run->interval = scalar(nc, "actual_sampling_interval", 0);
    if (!(run->interval > 0)) {
        *error = QStringLiteral("%1: the signal has no sampling interval (actual_sampling_interval missing "
                                "or not above 0)")
                     .arg(name);
        return false;
    }
    run->delay = scalar(nc, "actual_delay_time", 0);

    run->sampleName = globalText(nc, "sample_name");
    run->sampleId = globalText(nc, "sample_id");
    run->operatorName = globalText(nc, "operator_name");
    run->injectionStamp = globalText(nc, "injection_date_time_stamp");
    run->methodName = globalText(nc, "company_method_name");
    if (run->methodName.isEmpty())
        run->methodName = globalText(nc, "detection_method_name");
    run->detectorName = globalText(nc, "detector_name");
    run->origin = globalText(nc, "dataset_origin");
    run->owner = globalText(nc, "dataset_owner");
    run->title = globalText(nc, "experiment_title");
    run->amountUnit = globalText(nc, "peak_amount_unit");
    nc_type volumeType = NC_NAT;
    std::size_t volumeLen = 0;
    if (double volume = 0;
        nc_inq_att(nc, NC_GLOBAL, "sample_injection_volume", &volumeType, &volumeLen) == NC_NOERR &&
        volumeLen == 1 && volumeType != NC_CHAR &&
        nc_get_att_double(nc, NC_GLOBAL, "sample_injection_volume", &volume) == NC_NOERR)
        run->injectionVolume = volume;
    run->detectorUnit = globalText(nc, "detector_unit");
    double toMv = millivoltsPer(run->detectorUnit);
    run->unitKnown = toMv > 0;
    if (!run->unitKnown)
        toMv = 1;
    const QString retention = globalText(nc, "retention_unit").toLower();
    const double toMinutes = retention.startsWith(QLatin1String("min")) ? 1.0 : 1.0 / 60.0;

    // Point 0 of the trace is the injection.
    const long long shift = std::llround(run->delay / run->interval);
    std::size_t first =
        shift < 0 ? static_cast<std::size_t>(std::min<long long>(-shift, static_cast<long long>(raw.size())))
                  : 0;
    if (shift > 0)
        run->trace.assign(static_cast<std::size_t>(std::min<long long>(shift, 10'000'000)), raw[0] * toMv);
    for (std::size_t i = first; i < raw.size(); ++i)
        run->trace.push_back(std::isfinite(raw[i]) ? raw[i] * toMv : 0);
    if (run->trace.empty()) {
        *error =
            QStringLiteral("%1: every point of the signal lies before the injection (actual_delay_time %2 s)")
                .arg(name)
                .arg(run->delay);
        return false;
    }

    const std::vector<double> times = numbers(nc, "peak_retention_time");
    run->hasPeakTable = !times.empty();
    const auto areas = numbers(nc, "peak_area");
    const auto heights = numbers(nc, "peak_height");
    const auto amounts = numbers(nc, "peak_amount");
    const auto starts = numbers(nc, "peak_start_time");
    const auto ends = numbers(nc, "peak_end_time");
    const auto names = texts(nc, "peak_name");
    for (std::size_t k = 0; k < times.size(); ++k) {
        AndiPeak p;
        p.time = valueOr(times, k) * toMinutes;
        if (!std::isfinite(p.time))
            continue; // a peak without a retention time cannot be placed
        p.start = valueOr(starts, k) * toMinutes;
        p.end = valueOr(ends, k) * toMinutes;
        p.area = valueOr(areas, k) * toMv * toMinutes;
        p.height = valueOr(heights, k) * toMv;
        p.amount = valueOr(amounts, k);
        p.name = k < names.size() ? names[k] : QString();
        run->peaks.push_back(p);
    }
    return true;
}

AndiUnitCheck checkAndiUnits(const AndiRun& run) {
    AndiUnitCheck out;
    const double perMinute = 60.0 / run.interval;
    std::vector<double> heightRatios, areaRatios;
    const auto point = [&](double minutes) {
        return std::clamp(static_cast<long long>(std::llround(minutes * perMinute)), 0LL,
                          static_cast<long long>(run.trace.size()) - 1);
    };
    for (const AndiPeak& p : run.peaks) {
        if (!std::isfinite(p.start) || !std::isfinite(p.end) || p.end <= p.start)
            continue;
        const long long a = point(p.start), b = point(p.end);
        if (b - a < 2)
            continue;
        const double ya = run.trace[static_cast<std::size_t>(a)], yb = run.trace[static_cast<std::size_t>(b)];
        double apex = 0, integral = 0;
        for (long long i = a; i <= b; ++i) {
            const double base = ya + (yb - ya) * static_cast<double>(i - a) / static_cast<double>(b - a);
            const double y = run.trace[static_cast<std::size_t>(i)] - base;
            apex = std::max(apex, y);
            integral += (i == a || i == b ? 0.5 : 1.0) * y;
        }
        integral *= run.interval / 60.0; // mV·min
        if (apex <= 0)
            continue;
        ++out.peaksCompared;
        if (std::isfinite(p.height) && p.height > 0)
            heightRatios.push_back(apex / p.height);
        if (std::isfinite(p.area) && p.area > 0 && integral > 0)
            areaRatios.push_back(integral / p.area);
    }
    if (!heightRatios.empty())
        out.heightPower = powerOf(medianOf(heightRatios));
    if (!areaRatios.empty())
        out.areaPower = powerOf(medianOf(areaRatios));
    return out;
}

void rescaleAndiPeaks(AndiRun* run, const AndiUnitCheck& by) {
    const double h = std::pow(10.0, by.heightPower), a = std::pow(10.0, by.areaPower);
    for (AndiPeak& p : run->peaks) {
        p.height *= h;
        p.area *= a;
    }
}

} // namespace host
