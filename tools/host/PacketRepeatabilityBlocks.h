#pragma once
// The host's side of the gasoline protocol (kind 7), packet (14), repeatability (15) and
// peak-property (16) blocks: a job's "protocol", "packet", "repeatability" and "peakProperty"
// areas encoded from the wire layout, apart from the program's readers.

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <utility>
#include <vector>

namespace tarvex::host {

/**
 * The blocks of the areas a job holds, as (kind, bytes). Fields are named as the records name
 * them; a field not given is zero. Rows: "packet.items" ({iMet_Repeat, szMet_Name}),
 * "repeatability.chromatograms" (file names) and "repeatability.components" ({ComponentName,
 * dShod_Value}). Counts and the packet's header and item sizes follow the rows unless given, so
 * a job can declare more rows than it holds, or host records of another size.
 */
std::vector<std::pair<int, QByteArray>> encodeReportBlocks(const QJsonObject& job);

/// `job` without the areas encodeReportBlocks reads (the chromatogram encoder knows none of them).
QJsonObject withoutReportAreas(QJsonObject job);
/// True for a job of these reports alone: no chromatogram or method area, so the host publishes
/// only the print settings beside the report's block.
bool isReportOnlyJob(const QJsonObject& job);

/// The protocol kind the header carries (offset 56): "protocol.iProtocol_Kind", 1 by default
/// when the job has a protocol area; nullopt-like -1 when it has none.
int protocolKind(const QJsonObject& job);

/// Publishes the blocks of encodeReportBlocks and the protocol kind. False with `error` set when
/// a block could not be published.
bool publishReportBlocks(const QJsonObject& job, QString* error);

} // namespace tarvex::host
