// libFuzzer program over the ANDI importer: a file's bytes are measured, read, checked against
// the trace and made into a job, as tarvex-host import does with a file.

#include "AndiImport.h"
#include "AndiToJob.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    host::AndiRun run;
    QString error;
    if (!host::readAndiBytes(bytes, QStringLiteral("fuzz.cdf"), &run, &error))
        return 0;
    host::rescaleAndiPeaks(&run, host::checkAndiUnits(run));
    (void)host::andiJob(run);
    return 0;
}
