/*
 * Reads the header and protocol blocks through SharedBlockReader, passes a decoded gasoline record
 * to the installed printer, and writes the header back once either kind has been handled; a
 * missing block returns false before anything is written back.
 */
#include "ProtocolReport.h"

#include "GasolineRecord.h"
#include "Prompt.h"
#include "SharedBlockReader.h"

#include <cstring>

namespace tarvex::reports {

using namespace tarvex::intake;

bool PrintProtocolReport(const GasolineProtocolPrinter& print) {
    SharedBlockReader worker;
    if (!worker.readBlock(BlockKind::Header) || !worker.readBlock(BlockKind::Protocol))
        return false;
    std::int32_t kind = 0;
    std::memcpy(&kind, worker.header().data() + kProtocolKindOffset, sizeof kind);
    if (kind == kGasolineProtocol) {
        const BlockBuffer& block = worker.buffer();
        const auto record = ReadGasolineRecord(block.data(), block.size());
        // An empty printer still counts as handled: nothing prints, yet the header is written back
        // and true returned.
        if (print)
            print(GasolineRecord(record.data()));
    } else {
        // The host may send protocols of other kinds; they have no report here.
        tarvex::prompt().log(
            QStringLiteral("protocol kind %1 has no report in this program; nothing printed").arg(kind));
    }
    worker.writeHeaderBack();
    return true;
}

} // namespace tarvex::reports
