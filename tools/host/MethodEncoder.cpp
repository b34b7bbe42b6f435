/*
 * Rewrites the "events" key of a method area in place. Its per-detector lists become a count per
 * row and three fixed 500-slot arrays of types, times and values, laid out event-major. Slots that
 * no event reaches stay zero.
 */
#include "MethodEncoder.h"

#include <QJsonArray>

namespace tarvex::host {

bool expandMethodEvents(QJsonObject& method, QString* error) {
    // take() removes the key, so the raw lists never reach the record; an absent or null key
    // leaves the method as it was.
    const QJsonValue events = method.take(QStringLiteral("events"));
    if (events.isUndefined() || events.isNull())
        return true;
    const QJsonArray rows = events.toArray();
    if (!events.isArray() || rows.size() > 10) {
        *error = QStringLiteral("method.events: an array of at most 10 detector rows");
        return false;
    }
    QJsonArray counts, types, times, values;
    for (int i = 0; i < 500; ++i) {
        types.append(0);
        times.append(0.0);
        values.append(0.0);
    }
    for (qsizetype k = 0; k < rows.size(); ++k) {
        // A row that is not an array reads as empty and counts 0 events.
        const QJsonArray list = rows[k].toArray();
        if (list.size() > 50) {
            *error = QStringLiteral("method.events[%1]: at most 50 events").arg(k);
            return false;
        }
        counts.append(static_cast<int>(list.size()));
        for (qsizetype e = 0; e < list.size(); ++e) {
            const QJsonObject event = list[e].toObject();
            // Event e of row k goes to 10*e+k, so row 2's event 3 lands at slot 32; 10 rows of 50
            // events fill exactly the 500 slots.
            const qsizetype slot = 10 * e + k; // event-major, as the host keeps them
            types[slot] = event.value(QStringLiteral("type")).toInt();
            times[slot] = event.value(QStringLiteral("time")).toDouble();
            values[slot] = event.value(QStringLiteral("value")).toDouble();
        }
    }
    method.insert(QStringLiteral("iProc_EventCount"), counts);
    method.insert(QStringLiteral("bProc_TypeEvent"), types);
    method.insert(QStringLiteral("dProc_TimeEvent"), times);
    method.insert(QStringLiteral("dProc_ValueEvent"), values);
    return true;
}

} // namespace tarvex::host
