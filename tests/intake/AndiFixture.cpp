/*
 * Builds ANDI/AIA netCDF chromatography files for the importer's tests from an AndiFixture's
 * settings. sample() fills in three peaks. write() then puts the global text and volume
 * attributes, defines the scalar timing variables, the optional trace and the optional peak table,
 * leaves define mode and fills in the values. The trace sums every peak, listed or not, while the
 * table holds only peaks marked inTable, so a test can hide a peak from the table. Each netCDF
 * status feeds one flag, so after the first failure the later calls are skipped, but the file is
 * still closed.
 */
#include "AndiFixture.h"

#include <netcdf.h>

#include <QFile>
#include <cmath>
#include <cstring>

AndiFixture AndiFixture::sample() {
    AndiFixture f;
    // Areas are height × sigma × sqrt(2π) in mV·s; the second height is left out (-1).
    const double root = std::sqrt(2 * M_PI);
    f.peaks = {
        {30.0, 120.0, 120.0 * 1.5 * root, 1.5, QStringLiteral("Methane"), 12.5},
        {90.0, -1, 40.0 * 2.0 * root, 2.0, QStringLiteral("Ethane"), -1},
        {180.0, 15.0, 15.0 * 2.5 * root, 2.5, QString(), -1},
    };
    f.peaks[1].height = -1;
    return f;
}

namespace {

bool ok(int status) {
    return status == NC_NOERR;
}

// Stores the UTF-8 bytes with their byte count, not the character count, so a non-ASCII unit such
// as a micro sign keeps its full length; no terminating zero is written.
bool text(int nc, const char* name, const QString& value) {
    const QByteArray bytes = value.toUtf8();
    return ok(
        nc_put_att_text(nc, NC_GLOBAL, name, static_cast<std::size_t>(bytes.size()), bytes.constData()));
}

} // namespace

bool AndiFixture::write(const QString& path) const {
    int nc = -1;
    // NC_CLOBBER overwrites a file already at the path; format adds either nothing (classic) or
    // the 64-bit-offset flag.
    if (!ok(nc_create(QFile::encodeName(path).constData(), NC_CLOBBER | format, &nc)))
        return false;
    bool good = text(nc, "dataset_completeness", QStringLiteral("C1+C2")) &&
                text(nc, "aia_template_revision", QStringLiteral("1.0")) &&
                text(nc, "dataset_origin", QStringLiteral("Test Lab GC-7")) &&
                text(nc, "sample_name", QStringLiteral("Refinery gas")) &&
                text(nc, "sample_id", QStringLiteral("42")) &&
                text(nc, "operator_name", QStringLiteral("J. Smith")) &&
                text(nc, "injection_date_time_stamp", QStringLiteral("20250412103000+0200")) &&
                text(nc, "company_method_name", QStringLiteral("RGA-3")) &&
                text(nc, "detector_name", QStringLiteral("FID1A")) &&
                text(nc, "detector_unit", detectorUnit) &&
                text(nc, "retention_unit", QStringLiteral("Seconds")) &&
                text(nc, "peak_amount_unit", QStringLiteral("%"));
    const float volume = 0.5F;
    // A one-element float attribute; an entry of texts with the same name later rewrites it as
    // text.
    good = good && ok(nc_put_att_float(nc, NC_GLOBAL, "sample_injection_volume", NC_FLOAT, 1, &volume));
    // Applied after the defaults so an entry replaces a same-named attribute; an empty value
    // deletes it, and the delete's status is not counted, so removing an absent attribute does not
    // fail write().
    for (const auto& [name, value] : texts) {
        const QByteArray key = name.toUtf8();
        if (value.isEmpty())
            nc_del_att(nc, NC_GLOBAL, key.constData());
        else
            good = good && text(nc, key.constData(), value);
    }
    // -1 marks a dimension or variable that was not defined; the filling steps test vTime, vStart
    // and vHeight against it.
    int pointDim = -1, peakDim = -1, nameDim = -1;
    int vInterval = -1, vDelay = -1, vOrdinate = -1, vTime = -1, vArea = -1, vHeight = -1, vName = -1,
        vAmount = -1, vStart = -1, vEnd = -1;
    good = good && ok(nc_def_var(nc, "actual_sampling_interval", NC_FLOAT, 0, nullptr, &vInterval)) &&
           ok(nc_def_var(nc, "actual_delay_time", NC_FLOAT, 0, nullptr, &vDelay));
    // Without the signal the file has no ordinate_values, which is the case the importer refuses.
    if (withSignal)
        good = good && ok(nc_def_dim(nc, "point_number", static_cast<std::size_t>(points), &pointDim)) &&
               ok(nc_def_var(nc, "ordinate_values", NC_FLOAT, 1, &pointDim, &vOrdinate));
    std::vector<AndiFixturePeak> listed;
    for (const AndiFixturePeak& k : peaks)
        if (k.inTable)
            listed.push_back(k);
    const std::size_t n = listed.size();
    // A netCDF dimension of length 0 would be the unlimited one, so an empty list writes no table
    // at all.
    if (withPeakTable && n > 0) {
        good = good && ok(nc_def_dim(nc, "peak_number", n, &peakDim)) &&
               ok(nc_def_dim(nc, "_30_byte_string", 30, &nameDim));
        const int dims[2] = {peakDim, nameDim};
        good = good && ok(nc_def_var(nc, "peak_retention_time", NC_FLOAT, 1, &peakDim, &vTime)) &&
               ok(nc_def_var(nc, "peak_area", NC_FLOAT, 1, &peakDim, &vArea)) &&
               ok(nc_def_var(nc, "peak_amount", NC_FLOAT, 1, &peakDim, &vAmount)) &&
               ok(nc_def_var(nc, "peak_name", NC_CHAR, 2, dims, &vName));
        if (withBounds)
            good = good && ok(nc_def_var(nc, "peak_start_time", NC_FLOAT, 1, &peakDim, &vStart)) &&
                   ok(nc_def_var(nc, "peak_end_time", NC_FLOAT, 1, &peakDim, &vEnd));
        if (withHeights)
            good = good && ok(nc_def_var(nc, "peak_height", NC_FLOAT, 1, &peakDim, &vHeight));
    }
    // Values can only be written after define mode ends.
    good = good && ok(nc_enddef(nc));
    // Stored as floats, so 0.1 s reads back as the nearest float, which the import test's expected
    // rate reflects.
    const float interval32 = static_cast<float>(interval), delay32 = static_cast<float>(delay);
    good = good && ok(nc_put_var_float(nc, vInterval, &interval32)) &&
           ok(nc_put_var_float(nc, vDelay, &delay32));
    if (withSignal) {
        std::vector<float> trace(static_cast<std::size_t>(points));
        for (int p = 0; p < points; ++p) {
            // Sample p lies delay + p × interval seconds from injection; with the defaults point
            // 300 is 30 s, the first apex.
            const double t = delay + p * interval;
            double y = baseline;
            for (const AndiFixturePeak& k : peaks) {
                const double h = k.height >= 0 ? k.height : k.area / (k.sigma * std::sqrt(2 * M_PI));
                // At point 300 the first peak adds 120, the others far less than 1e-3, so with the
                // baseline the sample is 121 before traceFactor.
                y += h * std::exp(-(t - k.time) * (t - k.time) / (2 * k.sigma * k.sigma));
            }
            trace[static_cast<std::size_t>(p)] = static_cast<float>(y * traceFactor);
        }
        // Replacements come after scaling, so a NaN or infinity is stored as given; each point
        // must lie in 0 to points − 1.
        for (const auto& [point, value] : replaced)
            trace[static_cast<std::size_t>(point)] = static_cast<float>(value);
        good = good && ok(nc_put_var_float(nc, vOrdinate, trace.data()));
    }
    if (vTime >= 0) {
        std::vector<float> t, a, h, am, s, e;
        std::vector<char> names(n * 30, '\0');
        for (std::size_t i = 0; i < n; ++i) {
            const AndiFixturePeak& k = listed[i];
            t.push_back(static_cast<float>(k.time));
            // The -1 marker for a missing value stays unscaled; other values are multiplied into
            // the writer's unit.
            a.push_back(static_cast<float>(k.area < 0 ? k.area : k.area * areaFactor));
            h.push_back(static_cast<float>(k.height < 0 ? k.height : k.height * heightFactor));
            am.push_back(static_cast<float>(k.amount));
            // Bounds at ±5σ: the first peak spans 30 ± 7.5 s, points 225 to 375 at 0.1 s.
            s.push_back(static_cast<float>(k.time - 5 * k.sigma));
            e.push_back(static_cast<float>(k.time + 5 * k.sigma));
            // Names are cut at 30 bytes; shorter ones stay zero-padded by the buffer's initial
            // fill.
            const QByteArray name = k.name.toUtf8().left(30);
            std::memcpy(names.data() + i * 30, name.constData(), static_cast<std::size_t>(name.size()));
        }
        good = good && ok(nc_put_var_float(nc, vTime, t.data())) &&
               ok(nc_put_var_float(nc, vArea, a.data())) && ok(nc_put_var_float(nc, vAmount, am.data())) &&
               ok(nc_put_var_text(nc, vName, names.data()));
        if (vStart >= 0)
            good = good && ok(nc_put_var_float(nc, vStart, s.data())) &&
                   ok(nc_put_var_float(nc, vEnd, e.data()));
        if (vHeight >= 0)
            good = good && ok(nc_put_var_float(nc, vHeight, h.data()));
    }
    // nc_close runs first so the file is closed even after a failure; a failed close also makes
    // write() false.
    return ok(nc_close(nc)) && good;
}
