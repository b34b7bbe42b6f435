/*
 * Turns a JSON print job into the host's byte blocks: method, chromatogram with signal and tables,
 * print settings, picture and calibration graphs. Each record starts zeroed and takes the job's
 * fields through the WireArea tables, where every key must name a field. Counts and record sizes
 * the job omits are derived from its rows and the layout, and records are then cut or padded to
 * those sizes. Any rejection throws JobError, and only jobSignal and encodeJob catch it and turn
 * it into false plus a message.
 */
#include "JobEncoder.h"

#include "BmpPainter.h"
#include "CalibGraphPainter.h"
#include "ChromPicture.h"
#include "CodePage.h"
#include "MethodEncoder.h"
#include "WireLayout.h"

#include <QJsonArray>
#include <QStringList>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace tarvex::host {

namespace {

/// A job that cannot be written; the message says which field and why.
struct JobError : std::runtime_error {
    explicit JobError(const QString& text) : std::runtime_error(text.toStdString()) {}
};

[[noreturn]] void refuse(const QString& text) {
    throw JobError(text);
}

void putElement(QByteArray& rec, const WireField& f, int i, const QJsonValue& v, const QString& where) {
    // Element i of an array field sits i widths after the field's offset: at offset 20 with width
    // 4, element 2 lands at byte 28.
    const int at = f.offset + i * f.width;
    // Text is converted to CP1251 and must fit the width in bytes. It is copied without a
    // terminator, so shorter text ends on the record's zeros and text of exactly the width has
    // none.
    if (f.type == WireType::Text) {
        if (!v.isString())
            refuse(QStringLiteral("%1: %2 is a text").arg(where, f.name));
        const QByteArray text = tarvex::toCp1251(v.toString());
        if (text.size() > f.width)
            refuse(QStringLiteral("%1: %2 is %3 bytes long, the field holds %4")
                       .arg(where, f.name)
                       .arg(text.size())
                       .arg(f.width));
        std::memcpy(rec.data() + at, text.constData(), static_cast<std::size_t>(text.size()));
        return;
    }
    // A string in a one-byte character field stores its first CP1251 byte, or zero when the string
    // is empty.
    if (f.type == WireType::Char && v.isString()) {
        const QByteArray text = tarvex::toCp1251(v.toString());
        rec[at] = text.isEmpty() ? '\0' : text[0];
        return;
    }
    // null: a value the host does not have, sent as NaN in the real-number fields.
    if (v.isNull() && (f.type == WireType::F32 || f.type == WireType::F64)) {
        if (f.type == WireType::F32)
            putRaw<float>(rec, at, std::numeric_limits<float>::quiet_NaN());
        else
            putRaw<double>(rec, at, std::numeric_limits<double>::quiet_NaN());
        return;
    }
    // Null is accepted only in the real-number fields above; in every other field a null, a string
    // or an array is refused. Booleans store 1 or 0.
    if (!v.isDouble() && !v.isBool())
        refuse(QStringLiteral("%1: %2 is a number").arg(where, f.name));
    const double d = v.isBool() ? (v.toBool() ? 1 : 0) : v.toDouble();
    // Integer fields truncate toward zero through a 64-bit integer and keep the low bytes, so 300
    // in U8 stores 44 and -1 in U16 stores 65535.
    switch (f.type) {
    case WireType::U8:
    case WireType::Char:
        putRaw<std::uint8_t>(rec, at, static_cast<std::uint8_t>(static_cast<std::int64_t>(d)));
        break;
    case WireType::U16:
        putRaw<std::uint16_t>(rec, at, static_cast<std::uint16_t>(static_cast<std::int64_t>(d)));
        break;
    case WireType::I16: putRaw<std::int16_t>(rec, at, static_cast<std::int16_t>(d)); break;
    case WireType::I32:
        putRaw<std::int32_t>(rec, at, static_cast<std::int32_t>(static_cast<std::int64_t>(d)));
        break;
    case WireType::F32: putRaw<float>(rec, at, static_cast<float>(d)); break;
    case WireType::F64: putRaw<double>(rec, at, d); break;
    case WireType::Text: break;
    }
}

/// Writes one field (a scalar, or an array for an array field) into a record of its area.
void putField(QByteArray& rec, const WireField& f, const QJsonValue& v, const QString& where) {
    // A field with count 1 takes the value itself. Larger counts need an array of at most count
    // elements, and missing trailing elements stay zero.
    if (f.count == 1) {
        putElement(rec, f, 0, v, where);
        return;
    }
    if (!v.isArray())
        refuse(QStringLiteral("%1: %2 is an array of %3").arg(where, f.name).arg(f.count));
    const QJsonArray a = v.toArray();
    if (a.size() > f.count)
        refuse(QStringLiteral("%1: %2 has %3 elements, the field holds %4")
                   .arg(where, f.name)
                   .arg(a.size())
                   .arg(f.count));
    for (int i = 0; i < a.size(); ++i)
        putElement(rec, f, i, a[i], where);
}

/// A zeroed record of `area` with the fields of `object` that belong to it. Keys found in none
/// of `areas` and not in `extra` are refused, so that a misspelt field never goes unnoticed.
std::vector<QByteArray> fillRecords(const std::vector<const WireArea*>& areas, const QJsonObject& object,
                                    const QString& where, const QStringList& extra = {}) {
    std::vector<QByteArray> recs;
    for (const WireArea* a : areas)
        recs.emplace_back(a->size, '\0');
    // Each key goes to the first area, in list order, that has a field of that name, so when two
    // areas share a name the earlier one wins. Keys in extra are skipped unwritten, because the
    // caller handles them.
    for (auto it = object.begin(); it != object.end(); ++it) {
        bool placed = false;
        for (std::size_t k = 0; k < areas.size() && !placed; ++k)
            if (const WireField* f = areas[k]->find(it.key())) {
                putField(recs[k], *f, it.value(), where);
                placed = true;
            }
        if (!placed && !extra.contains(it.key()))
            refuse(QStringLiteral("%1: no field %2").arg(where, it.key()));
    }
    return recs;
}

/// Rows of a table area: an array of row objects, or one object of per-row arrays.
std::vector<QJsonObject> rowsOf(const QJsonValue& value, const QString& where) {
    std::vector<QJsonObject> rows;
    // Absent and null give no rows. In the column form the row count is the longest column: {"a":
    // [1, 2, 3], "b": [5]} gives three rows, and only the first has b, so b stays zero in the
    // other two records.
    if (value.isUndefined() || value.isNull())
        return rows;
    if (value.isArray()) {
        for (const QJsonValue& row : value.toArray()) {
            if (!row.isObject())
                refuse(QStringLiteral("%1: every row is an object").arg(where));
            rows.push_back(row.toObject());
        }
        return rows;
    }
    if (!value.isObject())
        refuse(QStringLiteral("%1: rows are an array of objects or an object of arrays").arg(where));
    const QJsonObject columns = value.toObject();
    qsizetype n = 0;
    for (auto it = columns.begin(); it != columns.end(); ++it) {
        if (!it.value().isArray())
            refuse(QStringLiteral("%1: column %2 is an array, one value per row").arg(where, it.key()));
        n = std::max(n, it.value().toArray().size());
    }
    rows.resize(static_cast<std::size_t>(n));
    for (auto it = columns.begin(); it != columns.end(); ++it) {
        const QJsonArray column = it.value().toArray();
        for (qsizetype i = 0; i < column.size(); ++i)
            rows[static_cast<std::size_t>(i)].insert(it.key(), column[i]);
    }
    return rows;
}

void capacity(qsizetype count, qsizetype most, const QString& what, const EncodeOptions& options) {
    // Counts over the limit are refused only when refuseOverCapacity is set; otherwise they are
    // encoded in full.
    if (options.refuseOverCapacity && count > most)
        refuse(QStringLiteral("job refused: %1 %2, the print job holds at most %3")
                   .arg(count)
                   .arg(what)
                   .arg(most));
}

/// `rec` cut or zero-padded to the host's record size.
QByteArray sized(QByteArray rec, int size) {
    // Host sizes come from the job's fields, so a record can end up shorter or longer than its
    // layout area; a negative size gives an empty record.
    if (size < 0)
        size = 0;
    rec.resize(size, '\0');
    return rec;
}

template <class T> void setDefault(QJsonObject& object, const char* key, T value) {
    // Only a key the job leaves out is filled, so a job can override any derived count or size,
    // for example to send records of another length.
    if (!object.contains(QLatin1String(key)))
        object.insert(QLatin1String(key), value);
}

QByteArray encodeMethod(const QJsonObject& job, const EncodeOptions& options) {
    const WireArea& header = wireArea(Area::MethodHeader);
    QJsonObject fields = job.value(QStringLiteral("method")).toObject();
    QString eventError;
    // Events are expanded into method fields before filling, so what they produce goes through the
    // same key check.
    if (!expandMethodEvents(fields, &eventError))
        refuse(eventError);
    const auto comps = rowsOf(job.value(QStringLiteral("components")), QStringLiteral("components"));
    const auto groups = rowsOf(job.value(QStringLiteral("groups")), QStringLiteral("groups"));
    capacity(static_cast<qsizetype>(comps.size()), 1000, QStringLiteral("components"), options);
    capacity(static_cast<qsizetype>(groups.size()), 600, QStringLiteral("groups"), options);
    setDefault(fields, "iMeth_HeaderSize", header.size);
    setDefault(fields, "iMeth_CompRecSize", wireArea(Area::Comp).size);
    setDefault(fields, "iMeth_GroupRecSize", wireArea(Area::Group).size);
    setDefault(fields, "iMeth_CompCalibSize", wireArea(Area::Calib).size);
    setDefault(fields, "iMeth_GroupCalibSize", wireArea(Area::Calib).size);
    setDefault(fields, "iMeth_CompItemSize", wireArea(Area::CalibPoint).size);
    setDefault(fields, "iMeth_GroupItemSize", wireArea(Area::CalibPoint).size);
    setDefault(fields, "iMax_Comp", static_cast<int>(comps.size()));
    setDefault(fields, "iMax_Group", static_cast<int>(groups.size()));

    // The header is sized by iMeth_HeaderSize after the defaults, which is the job's own value
    // when it gave one.
    QByteArray out = sized(fillRecords({&header}, fields, QStringLiteral("method"))[0],
                           fields.value(QStringLiteral("iMeth_HeaderSize")).toInt());
    // For each row this appends the part record, then its calibration record, then one record per
    // calibration point, each sized to the host sizes. The block therefore reads: header, every
    // component with its points, then every group with its points.
    const auto writeItems = [&](const std::vector<QJsonObject>& rows, Area partA, const char* sizeA,
                                const char* sizeB, const char* sizeItem, const QString& what) {
        const int hostA = fields.value(QLatin1String(sizeA)).toInt();
        const int hostB = fields.value(QLatin1String(sizeB)).toInt();
        const int hostItem = fields.value(QLatin1String(sizeItem)).toInt();
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const QString where = QStringLiteral("%1[%2]").arg(what).arg(i);
            QJsonObject row = rows[i];
            const auto points =
                rowsOf(row.value(QStringLiteral("points")), where + QStringLiteral(".points"));
            capacity(static_cast<qsizetype>(points.size()), 100, QStringLiteral("calibration points"),
                     options);
            // The point count defaults to the rows found in points, and "points" is passed as
            // extra so the key check lets it through.
            setDefault(row, "iCalib_PointCount", static_cast<int>(points.size()));
            // A row key present in both areas lands in the part record, because that area comes
            // first.
            const auto recs = fillRecords({&wireArea(partA), &wireArea(Area::Calib)}, row, where,
                                          {QStringLiteral("points")});
            out += sized(recs[0], hostA);
            out += sized(recs[1], hostB);
            for (const QJsonObject& point : points)
                out += sized(
                    fillRecords({&wireArea(Area::CalibPoint)}, point, where + QStringLiteral(".points"))[0],
                    hostItem);
        }
    };
    writeItems(comps, Area::Comp, "iMeth_CompRecSize", "iMeth_CompCalibSize", "iMeth_CompItemSize",
               QStringLiteral("components"));
    writeItems(groups, Area::Group, "iMeth_GroupRecSize", "iMeth_GroupCalibSize", "iMeth_GroupItemSize",
               QStringLiteral("groups"));
    return out;
}

/// Deterministic noise in [-1, 1] (a linear congruential generator: the same job, the same bytes).
class Noise {
public:
    // The state advances by an unsigned 32-bit linear congruential step that wraps modulo 2^32, so
    // the same seed always yields the same sequence.
    explicit Noise(std::uint32_t seed) : state_(seed * 2654435761u + 1) {}
    double next() {
        state_ = state_ * 1664525u + 1013904223u;
        // The top 24 bits, 0 to 2^24 - 1, divided by 2^23 give 0 to just under 2, so the result
        // lies in [-1, 1); a top value of 2^23 gives 0.
        return static_cast<double>(state_ >> 8) / static_cast<double>(1u << 23) - 1.0;
    }

private:
    std::uint32_t state_;
};

std::vector<std::vector<std::int32_t>> signalOf(const QJsonObject& job) {
    std::vector<std::vector<std::int32_t>> channels;
    const QJsonValue signal = job.value(QStringLiteral("signal"));
    if (signal.isUndefined() || signal.isNull())
        return channels;
    // An array gives the samples as they stand, one inner array per channel, each value truncated
    // to int32 with non-numbers as 0. Channels may differ in length here; encodeChromatogram
    // refuses that. Any other non-null value is read as a recipe.
    if (signal.isArray()) {
        for (const QJsonValue& channel : signal.toArray()) {
            std::vector<std::int32_t> samples;
            for (const QJsonValue& v : channel.toArray())
                samples.push_back(static_cast<std::int32_t>(v.toDouble()));
            channels.push_back(std::move(samples));
        }
        return channels;
    }
    // The recipe: Gaussian peaks of the peak table on a drifting, noisy baseline, in millivolts,
    // sampled at fChr_Rate points per second and stored in converter units of dChr_AdcScale mV.
    const QJsonObject recipe = signal.toObject();
    const QJsonObject chrom = job.value(QStringLiteral("chromatogram")).toObject();
    // When the chromatogram omits them, the rate defaults to 10 points per second and the scale to
    // 1 mV per count.
    const double rate = chrom.value(QStringLiteral("fChr_Rate")).toDouble(10);
    const double scale = chrom.value(QStringLiteral("dChr_AdcScale")).toDouble(1);
    const int points = recipe.value(QStringLiteral("points")).toInt();
    if (points < 0 || rate <= 0 || scale <= 0)
        refuse(QStringLiteral("signal: the recipe needs points >= 0, fChr_Rate > 0 and dChr_AdcScale > 0"));
    const auto peaks = rowsOf(job.value(QStringLiteral("peaks")), QStringLiteral("peaks"));
    // One generator serves all channels in order, so adding or reordering a channel changes the
    // noise of every channel after it.
    Noise noise(static_cast<std::uint32_t>(recipe.value(QStringLiteral("seed")).toInt(1)));
    for (const QJsonValue& c : recipe.value(QStringLiteral("channels")).toArray()) {
        const QJsonObject ch = c.toObject();
        const double base = ch.value(QStringLiteral("baseline")).toDouble();
        const double drift = ch.value(QStringLiteral("drift")).toDouble();
        const double amplitude = ch.value(QStringLiteral("noise")).toDouble();
        const QJsonArray span = ch.value(QStringLiteral("peaks")).toArray();
        // peaks is [first, count], a range of indices into the job's peak table. A missing span
        // adds no peaks, and indices past the table's end are dropped.
        const int first = span.size() > 0 ? span[0].toInt() : 0;
        const int count = span.size() > 1 ? span[1].toInt() : 0;
        std::vector<double> mv(static_cast<std::size_t>(points));
        for (int p = 0; p < points; ++p)
            mv[static_cast<std::size_t>(p)] = base + drift * (p / rate / 60.0) + amplitude * noise.next();
        for (int k = first; k < first + count && k < static_cast<int>(peaks.size()); ++k) {
            const QJsonObject peak = peaks[static_cast<std::size_t>(k)];
            const double apex = peak.value(QStringLiteral("fPeak_Time")).toDouble();
            const double height = peak.value(QStringLiteral("fPeak_Height")).toDouble();
            const double area = peak.value(QStringLiteral("fPeak_Area")).toDouble();
            if (height <= 0 || area <= 0)
                continue;
            // A Gaussian of height h and width sigma has area h·sigma·√(2π), so sigma follows from
            // the area: height 100 and area 25.07 give sigma ≈ 0.1.
            const double sigma = area / (height * std::sqrt(2 * M_PI)); // minutes
            // Only samples within six sigma of the apex are touched, clamped to the trace. An apex
            // at 2 min, sigma 0.1 and 10 points per second cover samples 840 to about 1560.
            const int from = std::max(0, static_cast<int>((apex - 6 * sigma) * 60 * rate));
            const int to = std::min(points, static_cast<int>((apex + 6 * sigma) * 60 * rate) + 1);
            for (int p = from; p < to; ++p) {
                const double t = p / rate / 60.0;
                mv[static_cast<std::size_t>(p)] +=
                    height * std::exp(-(t - apex) * (t - apex) / (2 * sigma * sigma));
            }
        }
        std::vector<std::int32_t> samples(static_cast<std::size_t>(points));
        // Millivolts become counts rounded to the nearest whole number, so 2.5 mV at 0.001 mV per
        // count is 2500.
        for (int p = 0; p < points; ++p)
            samples[static_cast<std::size_t>(p)] =
                static_cast<std::int32_t>(std::lround(mv[static_cast<std::size_t>(p)] / scale));
        channels.push_back(std::move(samples));
    }
    return channels;
}

QByteArray encodeChromatogram(const QJsonObject& job, const QByteArray& method,
                              const std::vector<std::vector<std::int32_t>>& signal,
                              const EncodeOptions& options) {
    const WireArea& header = wireArea(Area::ChromHeader);
    QJsonObject fields = job.value(QStringLiteral("chromatogram")).toObject();
    const auto peaks = rowsOf(job.value(QStringLiteral("peaks")), QStringLiteral("peaks"));
    const auto ident = rowsOf(job.value(QStringLiteral("ident")), QStringLiteral("ident"));
    const auto groupRes = rowsOf(job.value(QStringLiteral("groupResults")), QStringLiteral("groupResults"));
    const auto compStat = rowsOf(job.value(QStringLiteral("compStat")), QStringLiteral("compStat"));
    const auto journal = rowsOf(job.value(QStringLiteral("journal")), QStringLiteral("journal"));
    const auto graphs = rowsOf(job.value(QStringLiteral("graphs")), QStringLiteral("graphs"));
    const QByteArray comment = tarvex::toCp1251(job.value(QStringLiteral("comment")).toString());
    capacity(static_cast<qsizetype>(peaks.size()), 1000, QStringLiteral("peaks"), options);
    capacity(static_cast<qsizetype>(ident.size()), 1000, QStringLiteral("identification records"), options);
    capacity(static_cast<qsizetype>(groupRes.size()), 600, QStringLiteral("group results"), options);
    capacity(static_cast<qsizetype>(journal.size()), 1000, QStringLiteral("journal events"), options);
    capacity(static_cast<qsizetype>(graphs.size()), 100, QStringLiteral("graphs"), options);
    capacity(static_cast<qsizetype>(signal.size()), 10, QStringLiteral("channels"), options);
    capacity(comment.size(), 15000, QStringLiteral("bytes of comment"), options);
    // compStat records pair with identification records, so there may be fewer but not more; the
    // missing ones are written below as empty records.
    if (compStat.size() > ident.size())
        refuse(QStringLiteral("compStat: one record per identification record, not more"));
    // Every channel must match the first channel's length, and no channels at all means zero
    // points.
    std::size_t points = signal.empty() ? 0 : signal[0].size();
    for (const auto& channel : signal)
        if (channel.size() != points)
            refuse(QStringLiteral("signal: every channel has the same number of points"));

    setDefault(fields, "iChr_HeaderSize", header.size);
    setDefault(fields, "iChr_PeakRecSize", wireArea(Area::Peak).size);
    setDefault(fields, "iChr_IdentRecSize", wireArea(Area::Ident).size);
    setDefault(fields, "iChr_GroupResRecSize", wireArea(Area::GroupRes).size);
    setDefault(fields, "iChr_CompStatRecSize", wireArea(Area::CompStat).size);
    setDefault(fields, "iChr_JournalRecSize", wireArea(Area::Journal).size);
    // The comment length counts CP1251 bytes, not characters.
    setDefault(fields, "iChr_CommentLen", static_cast<int>(comment.size()));
    setDefault(fields, "bChr_ChannelCount", static_cast<int>(signal.size()));
    setDefault(fields, "iChr_PointCount", static_cast<int>(points));
    setDefault(fields, "iChr_MethodPartSize", static_cast<int>(method.size()));
    // The last indices are count - 1, so an empty table gives -1.
    setDefault(fields, "iIdent_Last", static_cast<int>(ident.size()) - 1);
    setDefault(fields, "iGroupRes_Last", static_cast<int>(groupRes.size()) - 1);
    setDefault(fields, "iJournal_Count", static_cast<int>(journal.size()));
    setDefault(fields, "bChr_HasCompStat", compStat.empty() ? 0 : 1);

    QByteArray out = sized(fillRecords({&header}, fields, QStringLiteral("chromatogram"))[0],
                           fields.value(QStringLiteral("iChr_HeaderSize")).toInt());
    // The signal: point by point, every channel in turn.
    QByteArray samples(static_cast<qsizetype>(points * signal.size() * 4), '\0');
    // Samples are interleaved point by point: two channels of three points give 24 bytes ordered
    // p0c0, p0c1, p1c0, p1c1, p2c0, p2c1. Each value is copied in the machine's byte order.
    char* at = samples.data();
    for (std::size_t p = 0; p < points; ++p)
        for (const auto& channel : signal) {
            std::memcpy(at, &channel[p], 4);
            at += 4;
        }
    // Block order: header, samples, method, comment, then peaks, ident, group results, compStat,
    // journal and graphs.
    out += samples;
    out += method;
    out += comment;

    const auto table = [&](const std::vector<QJsonObject>& rows, Area area, const char* sizeField,
                           std::size_t count, const QString& what) {
        const int host = fields.value(QLatin1String(sizeField)).toInt();
        for (std::size_t i = 0; i < count; ++i) {
            // count may exceed the rows given; the extra positions are written as empty, zeroed
            // records.
            const QJsonObject row = i < rows.size() ? rows[i] : QJsonObject();
            out += sized(fillRecords({&wireArea(area)}, row, QStringLiteral("%1[%2]").arg(what).arg(i))[0],
                         host);
        }
    };
    table(peaks, Area::Peak, "iChr_PeakRecSize", peaks.size(), QStringLiteral("peaks"));
    table(ident, Area::Ident, "iChr_IdentRecSize", ident.size(), QStringLiteral("ident"));
    table(groupRes, Area::GroupRes, "iChr_GroupResRecSize", groupRes.size(), QStringLiteral("groupResults"));
    // This follows the flag after the defaults, so a job can suppress or force the table. When
    // written, it always has as many records as ident.
    if (fields.value(QStringLiteral("bChr_HasCompStat")).toInt() != 0)
        table(compStat, Area::CompStat, "iChr_CompStatRecSize", ident.size(), QStringLiteral("compStat"));
    // The reader takes one journal record more than the reports print: a closing empty record.
    if (!journal.empty())
        table(journal, Area::Journal, "iChr_JournalRecSize", journal.size() + 1, QStringLiteral("journal"));

    for (std::size_t g = 0; g < graphs.size(); ++g) {
        const QString where = QStringLiteral("graphs[%1]").arg(g);
        QJsonObject graph = graphs[g];
        const QJsonArray graphPoints = graph.value(QStringLiteral("points")).toArray();
        capacity(graphPoints.size(), 1001, QStringLiteral("points in a graph"), options);
        setDefault(graph, "iGraph_PointCount", static_cast<int>(graphPoints.size()));
        // Only the last graph gets bGraph_End 1 by default.
        setDefault(graph, "bGraph_End", g + 1 == graphs.size() ? 1 : 0);
        // Graph records keep the layout size and are not cut to a host size. Their x, y points
        // follow as pairs of 8-byte doubles in machine byte order.
        out += fillRecords({&wireArea(Area::Graph)}, graph, where, {QStringLiteral("points")})[0];
        for (const QJsonValue& point : graphPoints) {
            const QJsonArray xy = point.toArray();
            // Each point must be an array of exactly two values; a point that is not an array
            // reads as empty and is refused.
            if (xy.size() != 2)
                refuse(QStringLiteral("%1: a point is [x, y]").arg(where));
            const double x = xy[0].toDouble();
            const double y = xy[1].toDouble();
            out.append(reinterpret_cast<const char*>(&x), 8);
            out.append(reinterpret_cast<const char*>(&y), 8);
        }
    }
    return out;
}

QByteArray encodePrintSettings(const QJsonObject& job, bool hasGraphs) {
    const QJsonValue value = job.value(QStringLiteral("printSettings"));
    // Without a printSettings object the block stays empty.
    if (!value.isObject())
        return {};
    QJsonObject fields = value.toObject();
    // Adding calculation graphs defaults to whether the job has any graphs rows.
    setDefault(fields, "bPrint_AddCalcGraphs", hasGraphs ? 1 : 0);
    return fillRecords({&wireArea(Area::PrintSettings)}, fields, QStringLiteral("printSettings"))[0];
}

} // namespace

bool jobSignal(const QJsonObject& job, std::vector<std::vector<std::int32_t>>* channels, QString* error) {
    // Only JobError is caught, so a recipe refusal becomes false plus its message.
    try {
        *channels = signalOf(job);
        return true;
    } catch (const JobError& e) {
        *error = QString::fromStdString(e.what());
        return false;
    }
}

bool encodeJob(const QJsonObject& job, EncodedJob* out, QString* error, const EncodeOptions& options) {
    static const QStringList kKnown = {
        QStringLiteral("chromatogram"), QStringLiteral("method"),  QStringLiteral("printSettings"),
        QStringLiteral("peaks"),        QStringLiteral("ident"),   QStringLiteral("groupResults"),
        QStringLiteral("compStat"),     QStringLiteral("journal"), QStringLiteral("graphs"),
        QStringLiteral("components"),   QStringLiteral("groups"),  QStringLiteral("comment"),
        QStringLiteral("signal"),       QStringLiteral("picture"), QStringLiteral("description"),
        QStringLiteral("calibGraphs"),
    };
    try {
        // Unknown top-level keys are refused before any encoding. "description" is accepted, but
        // nothing here encodes it.
        for (auto it = job.begin(); it != job.end(); ++it)
            if (!kKnown.contains(it.key()))
                refuse(QStringLiteral("no area %1 in a job").arg(it.key()));
        // The signal comes first because both the chromatogram block and the picture use it. The
        // method comes before the chromatogram because the chromatogram embeds the method bytes.
        const auto signal = signalOf(job);
        out->method = encodeMethod(job, options);
        out->chromatogram = encodeChromatogram(job, out->method, signal, options);
        const bool hasGraphs = !rowsOf(job.value(QStringLiteral("graphs")), QStringLiteral("graphs")).empty();
        out->printSettings = encodePrintSettings(job, hasGraphs);
        // When a later step throws, blocks already stored in out stay set, so out is complete only
        // when true is returned.
        out->picture.clear();
        const QJsonValue picture = job.value(QStringLiteral("picture"));
        // Only an explicit false skips the picture. An absent value becomes an empty options
        // object, so the picture uses its defaults.
        if (!(picture.isBool() && !picture.toBool()))
            out->picture = drawChromatogram(job, signal, picture.toObject());
        // The calibration graphs of blocks 11 and 12, one per component and group.
        out->compGraphs.clear();
        out->groupGraphs.clear();
        const QJsonValue graphs = job.value(QStringLiteral("calibGraphs"));
        if (!(graphs.isBool() && !graphs.toBool())) {
            const QJsonObject graphOptions = graphs.toObject();
            // "width" and "height" beside the two lists size both kinds of graph.
            const auto optionsOf = [&graphOptions](const char* kind) {
                QJsonObject o = graphOptions.value(QLatin1String(kind)).toObject();
                for (const char* key : {"width", "height"})
                    if (!o.contains(QLatin1String(key)) && graphOptions.contains(QLatin1String(key)))
                        o.insert(QLatin1String(key), graphOptions.value(QLatin1String(key)));
                return o;
            };
            out->compGraphs =
                drawCalibGraphs(rowsOf(job.value(QStringLiteral("components")), QStringLiteral("components")),
                                optionsOf("components"));
            out->groupGraphs = drawCalibGraphs(
                rowsOf(job.value(QStringLiteral("groups")), QStringLiteral("groups")), optionsOf("groups"));
        }
        return true;
    } catch (const JobError& e) {
        *error = QString::fromStdString(e.what());
        return false;
    }
}

} // namespace tarvex::host
