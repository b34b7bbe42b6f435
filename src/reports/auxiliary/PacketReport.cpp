/*
 * Prints the packet report from the session's packet bytes. They decode into a heap PacketBlock
 * whose items are the report's rows. The header sets the row count, the sections, the comment memo
 * and the device names. A refill fills the repeat count and method name of the current row on each
 * step. A scope guard removes that refill when printing ends, so no step can reach the block after
 * it is freed.
 */
#include "PacketReport.h"

#include "Bilingual.h"
#include "DeviceNames.h"
#include "MemoView.h"
#include "PacketBlock.h"
#include "Prompt.h"
#include "ReportSession.h"
#include "SectionSwitches.h"
#include "ValueFormat.h"

#include <memory>

namespace tarvex::reports {

using namespace tarvex::intake;

namespace {
// One row-source name shared by the count, the refill and rowIndex.
const QString kRows = QStringLiteral("PacketDataSet");

} // namespace

// The repeat count is set unquoted as a number. The method name goes through MethodFileName and is
// then quoted.
void FillPacketRow(ReportSession& data, const PacketBlock& packet, int row) {
    if (data.designMode)
        return;
    tarvex::engine::Report& r = data.packetReport();
    const PacketItem item = packet.Item(row);
    r.setVariable(QStringLiteral("iMet_Repeat"), QString::number(item.iMet_Repeat()));
    r.setVariable(QStringLiteral("szMet_Name"), QuoteText(MethodFileName(item.szMet_Name())));
}

void PrintPacketReport(ReportSession& data) {
    auto packet = std::make_unique<PacketBlock>();
    // A decode failure shows an error but printing goes on with whatever the block holds.
    if (!decodePacketBlock(data.packetBlock.data(), data.packetBlock.size(), packet.get()))
        tarvex::prompt().error(
            tarvex::Pick(QStringLiteral("Ошибка передачи пакета\r\nError of transfer of packet")));
    tarvex::engine::Report& r = data.packetReport();
    // The row refill reads the block decoded here: it must not outlive this call, however it ends.
    struct DropRefill {
        ReportSession& data;
        ~DropRefill() { data.setRefill(kRows, {}); }
    } dropRefill{data};
    data.applyPrinterSettings();
    const PacketHeader header = packet->Header();
    // If the session has no such row source, no count is set.
    if (auto* rows = data.rowSource(kRows))
        rows->setRangeEndCount(packet->count);
    // The unlimited-repeat section is always hidden by this report.
    data.showSection("PacketUnlimRepeat", false);
    data.showSection("PacketDetector", header.bPacket_ShowDevice() != 0);
    const QString comment = header.szPacket_Comment();
    // A comment of only whitespace hides the comment section, though the memo still gets the raw
    // text.
    data.showSection("PacketComment", !comment.trimmed().isEmpty());
    if (auto* memo = r.findObject<tarvex::engine::MemoView>(QStringLiteral("Memo7")))
        memo->text = comment;
    // The packet names its own instrument; it stands for the job's device for this report.
    const int device = header.bPacket_TypeDevice();
    r.setVariable(QStringLiteral("szName"), QuoteText(header.szName()));
    r.setVariable(QStringLiteral("bType_Device"), QuoteText(DeviceNames::DeviceTypeName(device)));
    r.setVariable(QStringLiteral("bType_MultiDet"),
                  QuoteText(DeviceNames::DetectorSetName(device, header.bPacket_TypeMultiDet())));
    const PacketBlock& rows = *packet;
    // The row index is read at each call, so every step fills the row it moved to.
    data.setRefill(kRows, [&data, &rows] { FillPacketRow(data, rows, data.rowIndex(kRows)); });
    r.onBeforePrint = [&data](tarvex::engine::Object& view) { data.AdjustView(view); };
    // Runs the report directly; this path takes no export writer.
    data.runReport(ReportKind::Packet);
}

} // namespace tarvex::reports
