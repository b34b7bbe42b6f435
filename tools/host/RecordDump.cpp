/*
 * Turns a print-job record decoded by the program's own readers, and optionally its print
 * settings, into JSON. Wire field lists drive addFields and element, which read each field at its
 * offset plus index times width, and rowOf applies them to a record view, giving an empty object
 * for a null view. dumpRecord walks each table of the record by the record's own counts and adds
 * the detector table and texts derived from the record. inspectPublished reads the shared blocks,
 * each with a fresh reader that fetches the header block first. It decodes the print settings
 * first so the add-calc-graph flag is set before the chromatogram is decoded, then the
 * chromatogram or else the method, and finally reports the picture's size.
 */
#include "RecordDump.h"

#include "JobRecord.h"
#include "PrintSettings.h"
#include "SharedBlockReader.h"

#include <QJsonArray>
#include <algorithm>
#include <charconv>
#include <cstring>

using namespace tarvex::intake;

namespace tarvex::host {

namespace {

using tarvex::wire::FieldInfo;
using tarvex::wire::FieldList;
using tarvex::wire::Kind;

/// A float as its shortest decimal form, so that 0.52f prints as 0.52 and not 0.519999980926.
double shortest(float value) {
    char text[32];
    // For a float, to_chars writes the shortest text that reads back to the same float, and
    // from_chars then takes the double nearest that text.
    const auto result = std::to_chars(text, text + sizeof text, value);
    double out = 0;
    std::from_chars(text, result.ptr, out);
    return out;
}

QJsonValue element(const std::uint8_t* base, const FieldInfo& f, int i) {
    // `width` is the stride between elements of an array field as well as an element's size.
    const std::uint8_t* at = base + f.offset + i * f.width;
    switch (f.kind) {
    case Kind::U8: return static_cast<int>(tarvex::wire::load<std::uint8_t>(at, 0));
    case Kind::Char: {
        const char c = tarvex::wire::load<char>(at, 0);
        // A zero character becomes an empty string, not a one-character string.
        return c == 0 ? QString() : tarvex::decodeText(&c, 1);
    }
    case Kind::U16: return static_cast<int>(tarvex::wire::load<std::uint16_t>(at, 0));
    case Kind::I16: return static_cast<int>(tarvex::wire::load<std::int16_t>(at, 0));
    case Kind::I32: return tarvex::wire::load<std::int32_t>(at, 0);
    case Kind::F32: return shortest(tarvex::wire::load<float>(at, 0));
    case Kind::F64: return tarvex::wire::load<double>(at, 0);
    case Kind::Text: return tarvex::wire::text(at, 0, f.width);
    }
    return {};
}

void addFields(QJsonObject& out, const std::uint8_t* base, FieldList fields) {
    for (const FieldInfo& f : fields) {
        // A field with a count of 1 is stored as a scalar, others as an array of exactly `count`
        // elements.
        if (f.count == 1) {
            out.insert(QLatin1String(f.name), element(base, f, 0));
            continue;
        }
        QJsonArray values;
        for (int i = 0; i < f.count; ++i)
            values.append(element(base, f, i));
        out.insert(QLatin1String(f.name), values);
    }
}

template <class View> QJsonObject rowOf(const View& view) {
    QJsonObject row;
    // A null view still yields a row, so arrays keep their length with {} in its place.
    if (!view.isNull())
        addFields(row, view.bytes(), View::fields());
    return row;
}

template <class View>
QJsonArray pointsOf(const JobRecord& rec, int count, View (JobRecord::*point)(int, int) const, int i) {
    QJsonArray points;
    for (int p = 0; p < count; ++p)
        points.append(rowOf((rec.*point)(i, p)));
    return points;
}

} // namespace

QJsonObject dumpRecord(const JobRecord& rec, const PrintSettings* settings) {
    QJsonObject out;
    QJsonObject chrom;
    addFields(chrom, rec.chromHeaderBytes(), ChromatogramHeader::fields());
    out.insert(QStringLiteral("chromatogram"), chrom);
    QJsonObject method;
    addFields(method, rec.methodHeaderBytes(), MethodHeader::fields());
    // The integration events also as a job file writes them: per detector row its list.
    QJsonArray events;
    // Trailing detector rows without events are dropped, but empty rows in between are kept as
    // empty lists: events in rows 0 and 3 give four lists, with rows 1 and 2 empty.
    int rows = 0; // up to the last detector row with events
    for (int k = 0; k < 10; ++k)
        if (rec.iProc_EventCount(k) > 0)
            rows = k + 1;
    for (int k = 0; k < rows; ++k) {
        QJsonArray list;
        // The count is clamped to 0 to 50 before reading, and EventSlot maps (event, row) to the
        // flat slot the time, value and type arrays share.
        for (int e = 0; e < std::clamp(rec.iProc_EventCount(k), 0, 50); ++e) {
            const int slot = JobRecord::EventSlot(e, k);
            list.append(QJsonObject{{QStringLiteral("time"), rec.dProc_TimeEvent(slot)},
                                    {QStringLiteral("value"), rec.dProc_ValueEvent(slot)},
                                    {QStringLiteral("type"), rec.bProc_TypeEvent(slot)}});
        }
        events.append(list);
    }
    method.insert(QStringLiteral("events"), events);
    out.insert(QStringLiteral("method"), method);

    QJsonArray comps;
    for (int c = 0; c < rec.iMax_Comp(); ++c) {
        QJsonObject row = rowOf(rec.component(c));
        // The calibration row is merged into the component row, and a key present in both takes
        // the calibration's value.
        const QJsonObject calib = rowOf(rec.componentCalibration(c));
        for (auto it = calib.begin(); it != calib.end(); ++it)
            row.insert(it.key(), it.value());
        row.insert(QStringLiteral("points"),
                   pointsOf(rec, rec.componentCalibration(c).iCalib_PointCount(), &JobRecord::CompPoint, c));
        comps.append(row);
    }
    out.insert(QStringLiteral("components"), comps);
    QJsonArray groups;
    for (int g = 0; g < rec.iMax_Group(); ++g) {
        QJsonObject row = rowOf(rec.group(g));
        const QJsonObject calib = rowOf(rec.groupCalibration(g));
        for (auto it = calib.begin(); it != calib.end(); ++it)
            row.insert(it.key(), it.value());
        row.insert(QStringLiteral("points"),
                   pointsOf(rec, rec.groupCalibration(g).iCalib_PointCount(), &JobRecord::GroupPoint, g));
        groups.append(row);
    }
    out.insert(QStringLiteral("groups"), groups);

    QJsonArray peaks;
    for (int p = 0; p < rec.PeakCount(); ++p)
        peaks.append(rowOf(rec.peak(p)));
    out.insert(QStringLiteral("peaks"), peaks);
    QJsonArray ident, compStat;
    // iIdent_Last is an index, hence <=; the component statistics share that index and are added
    // only when the record says it has them, otherwise compStat stays empty.
    for (int i = 0; i <= rec.iIdent_Last(); ++i) {
        ident.append(rowOf(rec.ident(i)));
        if (rec.bChr_HasCompStat())
            compStat.append(rowOf(rec.componentStat(i)));
    }
    out.insert(QStringLiteral("ident"), ident);
    out.insert(QStringLiteral("compStat"), compStat);
    QJsonArray groupRes;
    for (int i = 0; i <= rec.iGroupRes_Last(); ++i)
        groupRes.append(rowOf(rec.groupResult(i)));
    out.insert(QStringLiteral("groupResults"), groupRes);
    QJsonArray journal; // the rows the reports print
    // iJournal_Count is a count, so this loop is exclusive, unlike the ident and group-result
    // loops.
    for (int i = 0; i < rec.iJournal_Count(); ++i)
        journal.append(rowOf(rec.journalEntry(i)));
    out.insert(QStringLiteral("journal"), journal);
    QJsonArray graphs;
    for (int g = 0; g < rec.iAddCalcGraph_Count(); ++g) {
        QJsonObject row = rowOf(rec.addCalcGraph(g));
        QJsonArray points;
        for (int p = 0; p < rec.addCalcGraph(g).iGraph_PointCount(); ++p)
            points.append(
                QJsonArray{rec.AddCalcGraphPoint(g, p).dGraph_X(), rec.AddCalcGraphPoint(g, p).dGraph_Y()});
        row.insert(QStringLiteral("points"), points);
        graphs.append(row);
    }
    out.insert(QStringLiteral("graphs"), graphs);
    out.insert(QStringLiteral("comment"), rec.szChr_Comment());

    QJsonArray signal;
    for (int c = 0; c < rec.bChr_ChannelCount(); ++c) {
        QJsonArray samples;
        for (const std::int32_t v : rec.SignalChannel(c))
            samples.append(v);
        signal.append(samples);
    }
    out.insert(QStringLiteral("signal"), signal);

    QJsonArray detectors;
    for (int k = 0; k < rec.iDet_Count(); ++k) {
        // The detector table is written field by field rather than from a wire field list.
        const DetectorEntry& e = rec.detector(k);
        detectors.append(QJsonObject{
            {QStringLiteral("szDet_Name"), e.szDet_Name},
            {QStringLiteral("iDet_Channel"), e.iDet_Channel},
            {QStringLiteral("iDet_PeakList"), e.iDet_PeakList},
            {QStringLiteral("iDet_FirstPeak"), e.iDet_FirstPeak},
            {QStringLiteral("iDet_PeakCount"), e.iDet_PeakCount},
            {QStringLiteral("bDet_Print"), e.bDet_Print},
            {QStringLiteral("bDet_On"), e.bDet_On},
        });
    }
    out.insert(QStringLiteral("detectors"), detectors);
    // Texts and counts computed by the record's own methods, called here with an empty string and
    // true as arguments.
    out.insert(QStringLiteral("derived"),
               QJsonObject{
                   {QStringLiteral("channelNames"), QJsonArray::fromStringList(rec.ChannelNames())},
                   {QStringLiteral("joinedDetectorNames"), rec.JoinedDetectorNames()},
                   {QStringLiteral("calcMethodName"), rec.CalcMethodName(QString())},
                   {QStringLiteral("deviceTypeName"), rec.DeviceTypeName(true)},
                   {QStringLiteral("detectorSetName"), rec.DetectorSetName()},
                   {QStringLiteral("peakCount"), rec.PeakCount()},
                   {QStringLiteral("printedPeakCount"), rec.PrintedPeakCount()},
               });
    // The print-settings area appears only when settings were read.
    if (settings) {
        QJsonObject ps;
        addFields(ps, settings->bytes(), PrintSettings::fields());
        out.insert(QStringLiteral("printSettings"), ps);
    }
    return out;
}

bool inspectPublished(JobRecord& rec, QJsonObject* out, QString* error) {
    PrintSettings settings;
    bool haveSettings = false;
    {
        // Each block is read by its own reader in its own scope, and each reader fetches the
        // header block before the block it wants.
        SharedBlockReader worker;
        if (worker.readBlock(SharedBlockReader::kHeaderKind) && worker.readBlock(10)) {
            settings.assign(worker.buffer().data(), worker.buffer().size());
            // Setting the add-calc-graph flag before the chromatogram is decoded lets that decode
            // depend on it.
            rec.SetHasAddCalcGraphs(settings.bPrint_AddCalcGraphs());
            haveSettings = true;
        }
    }
    bool decoded = false;
    // Stays true when only a method is decoded, so outdatedFormat is false in that case.
    bool current = true;
    {
        SharedBlockReader worker;
        if (worker.readBlock(SharedBlockReader::kHeaderKind) && worker.readBlock(1)) {
            // The decoder's result is kept as whether the chromatogram was in the current format.
            current = rec.DecodeChromatogram(worker.buffer(), true, true);
            decoded = true;
        }
    }
    // The method block 2 is read only when no chromatogram block 1 was decoded.
    if (!decoded) {
        SharedBlockReader worker;
        if (worker.readBlock(SharedBlockReader::kHeaderKind) && worker.readBlock(2)) {
            rec.DecodeMethod(worker.buffer());
            decoded = true;
        }
    }
    if (!decoded) {
        *error = QStringLiteral("neither a chromatogram nor a method is published");
        return false;
    }
    *out = dumpRecord(rec, haveSettings ? &settings : nullptr);
    out->insert(QStringLiteral("outdatedFormat"), !current);
    SharedBlockReader worker;
    if (worker.readBlock(SharedBlockReader::kHeaderKind) && worker.readBlock(9)) {
        const BlockBuffer& bmp = worker.buffer();
        // The byte size is reported for any picture block; width and height only for a BMP.
        QJsonObject picture{{QStringLiteral("bytes"), static_cast<qint64>(bmp.size())}};
        // A BMP begins with "BM" and a 14-byte file header, so the info header's width and height
        // lie at 18 and 22 and need at least 26 bytes; a negative height is the standard marker of
        // a top-down bitmap.
        if (bmp.size() >= 26 && bmp.data()[0] == 'B' && bmp.data()[1] == 'M') {
            std::int32_t w = 0, h = 0;
            std::memcpy(&w, bmp.data() + 18, 4);
            std::memcpy(&h, bmp.data() + 22, 4);
            picture.insert(QStringLiteral("width"), w);
            picture.insert(QStringLiteral("height"), h);
        }
        out->insert(QStringLiteral("picture"), picture);
    }
    return true;
}

} // namespace tarvex::host
