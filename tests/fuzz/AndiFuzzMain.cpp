// libFuzzer program over the ANDI importer: a file's bytes are measured, read, checked against
// the trace and made into a job, as tarvex-host import does with a file.

#include "AndiImport.h"
#include "AndiToJob.h"
#include "ChromPicture.h"

#include <QJsonArray>
#include <algorithm>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    tarvex::host::AndiRun run;
    QString error;
    if (!tarvex::host::readAndiBytes(bytes, QStringLiteral("fuzz.cdf"), &run, &error))
        return 0;
    tarvex::host::rescaleAndiPeaks(&run, tarvex::host::checkAndiUnits(run));
    const QJsonObject job = tarvex::host::andiJob(run);
    // The picture the job would carry, from its converter counts.
    std::vector<std::vector<std::int32_t>> signal(1);
    for (const QJsonValue v : job.value(QStringLiteral("signal")).toArray().at(0).toArray())
        signal[0].push_back(static_cast<std::int32_t>(std::clamp(v.toDouble(), -2e9, 2e9)));
    (void)tarvex::host::drawChromatogram(job, signal, job.value(QStringLiteral("picture")).toObject());
    return 0;
}
