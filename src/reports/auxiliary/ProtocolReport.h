#pragma once
// The protocol report: reads the protocol block and has the gasoline protocol form print it.

#include <functional>

namespace tarvex::intake {
class GasolineRecord;
} // namespace tarvex::intake

namespace tarvex::reports {

/// Prints the gasoline protocol of a decoded record; the program installs the protocol form.
using GasolineProtocolPrinter = std::function<void(const intake::GasolineRecord&)>;

/**
 * Reads the header and the protocol block (kind 7); for a gasoline protocol (header protocol
 * kind 1) decodes the gasoline record and hands it to `print`. The header is written back
 * afterwards, marking the block consumed. False, with nothing printed and the header left
 * alone, when either block is missing; true otherwise, also for a protocol kind this program
 * does not print (that is noted on standard error).
 */
bool PrintProtocolReport(const GasolineProtocolPrinter& print);

} // namespace tarvex::reports
