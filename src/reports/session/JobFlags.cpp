/*
 * Turns the host's numeric job mask into one flag per meaningful bit, answers whether a report
 * kind is selected, and lists the set flags for traces. decodeJobMask fills the fields from the
 * mask bits. selected reads the same fields by ReportKind, whose values are those bits, so
 * ReportKind::Statistics (4) corresponds to bit 2.
 */
#include "JobFlags.h"

#include <QStringList>
#include <cstdint>

namespace tarvex::reports {

// Only report bits count here; export, printer dialog and preview alone do not make a job a report
// job.
bool JobFlags::anyReport() const {
    return chromatogram || method || statistics || noise || rtl || graduation || protocol || packet ||
           repeatability || peakProperty;
}

bool JobFlags::selected(ReportKind kind) const {
    switch (kind) {
    case ReportKind::Chromatogram: return chromatogram;
    case ReportKind::Method: return method;
    case ReportKind::Statistics: return statistics;
    case ReportKind::Noise: return noise;
    case ReportKind::Rtl: return rtl;
    case ReportKind::Graduation: return graduation;
    case ReportKind::Protocol: return protocol;
    case ReportKind::Packet: return packet;
    case ReportKind::Repeatability: return repeatability;
    case ReportKind::PeakProperty: return peakProperty;
    }
    // Reached only for a value that is not one of the listed enumerators, such as a cast
    // combination like 3, which selects nothing.
    return false;
}

JobFlags decodeJobMask(const QString& argument) {
    JobFlags flags;
    if (argument.isEmpty())
        return flags;
    bool ok = false;
    // Surrounding spaces are ignored. A number outside 32 bits or any non-digit text makes toInt
    // fail, and every flag stays clear.
    const std::int32_t value = argument.trimmed().toInt(&ok, 10);
    if (!ok || value == 0)
        return flags;
    // The cast keeps the bit pattern of negative numbers, so "-1" sets every flag. Example:
    // "65541" is 65536 + 4 + 1, which selects chromatogram, statistics and preview.
    const auto mask = static_cast<std::uint32_t>(value);
    auto bit = [mask](int n) { return (mask >> n) & 1U; };
    flags.chromatogram = bit(0);
    flags.method = bit(1);
    flags.statistics = bit(2);
    flags.noise = bit(3);
    flags.rtl = bit(4);
    flags.graduation = bit(5);
    flags.protocol = bit(6);
    flags.packet = bit(7);
    flags.repeatability = bit(8);
    flags.peakProperty = bit(9);
    flags.exportToFile = bit(13);
    flags.printerDialog = bit(15);
    flags.preview = bit(16);
    return flags;
}

QString DescribeJobFlags(const JobFlags& f) {
    QStringList names;
    // The order of this list fixes the order of names in the trace.
    const std::pair<bool, const char*> all[] = {{f.chromatogram, "chromatogram"},
                                                {f.method, "method"},
                                                {f.statistics, "statistics"},
                                                {f.noise, "noise"},
                                                {f.rtl, "rtl"},
                                                {f.graduation, "graduation"},
                                                {f.protocol, "protocol"},
                                                {f.packet, "packet"},
                                                {f.repeatability, "repeatability"},
                                                {f.peakProperty, "peak-property"},
                                                {f.exportToFile, "export"},
                                                {f.printerDialog, "printer-dialog"},
                                                {f.preview, "preview"}};
    for (const auto& [set, name] : all)
        if (set)
            names << QString::fromLatin1(name);
    // A job with no flag set is traced as "nothing", not as an empty text.
    return names.isEmpty() ? QStringLiteral("nothing") : names.join(QStringLiteral(", "));
}

} // namespace tarvex::reports
