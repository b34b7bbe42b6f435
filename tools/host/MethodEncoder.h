#pragma once
// The method's integration events as a job file writes them: per detector row a list of events,
// turned into the host's event-major arrays of the method header.

#include <QJsonObject>
#include <QString>

namespace tarvex::host {

/**
 * Moves the key "events" of the method area (an array per detector row of {"time", "value",
 * "type"} objects, at most 10 rows of 50 events) into iProc_EventCount, bProc_TypeEvent,
 * dProc_TimeEvent and dProc_ValueEvent. False with a message for a list it cannot hold.
 */
bool expandMethodEvents(QJsonObject& method, QString* error);

} // namespace tarvex::host
