/*
 * Reads the header and block 7 through TMemoryWorker, prints a gasoline protocol through the given
 * callback and writes the header back once the block has been handled.
 */
#include "ProtocolDriver.h"

#include "Prompt.h"
#include "TGasolineRecord.h"
#include "TMemoryWorker.h"

#include <cstring>

bool PrintProtocolReport(const TGasolinePrinter& print) {
    TMemoryWorker worker;
    if (!worker.readBlock(TMemoryWorker::kHeaderKind) || !worker.readBlock(7))
        return false;
    std::int32_t kind = 0;
    // memcpy avoids an unaligned int32 read from the raw header bytes.
    std::memcpy(&kind, worker.header().data() + kProtocolKindOffset, sizeof kind);
    if (kind == kGasolineProtocol) {
        const TMemoryBuffer& block = worker.buffer();
        const auto record = ReadGasolineRecord(block.data(), block.size());
        if (print)
            print(TGasolineRecord(record.data()));
    } else {
        // The host may send protocols of other kinds; they have no report here.
        tarvex::prompt().log(
            QStringLiteral("protocol kind %1 has no report in this program; nothing printed").arg(kind));
    }
    // Runs for every protocol kind, including those with no report.
    worker.writeHeaderBack();
    return true;
}
