#pragma once
// Steps a row source of a report session the way the engine does while printing: through its data
// set, so a source whose count is 0 is never stepped.

#include "UserDataSet.h"

#include <QString>
#include <stdexcept>

namespace testjob {

template <class Session> tarvex::engine::UserDataSet& rows(const Session& session, const char* name) {
    tarvex::engine::UserDataSet* set = session.rowSource(QString::fromLatin1(name));
    if (!set)
        throw std::logic_error(std::string("no row source ") + name);
    return *set;
}

} // namespace testjob
