#pragma once
// The packet report: a named sequence of methods the host runs, each a given number of times.

namespace tarvex::reports {

class ReportSession;

} // namespace tarvex::reports

namespace tarvex::intake {
struct PacketBlock;
} // namespace tarvex::intake

namespace tarvex::reports {

/**
 * Decodes the packet block the dispatch read into the data module (a block that cannot be taken
 * whole is told to the user, and what was read still prints), fills PacketReport and previews or
 * prints it. Failures while filling or running go to the module's print-failure message.
 */
void PrintPacketReport(ReportSession& data);

/// The variables of method row `row`: its repeat count (a number) and its file name.
void FillPacketRow(ReportSession& data, const intake::PacketBlock& packet, int row);

} // namespace tarvex::reports
