/*
 * Holds one process-wide flag; markRunFailed sets it and nothing here clears it.
 */
#include "RunStatus.h"

namespace tarvex {

namespace {
bool failed = false;
}

void markRunFailed() {
    failed = true;
}

bool runFailed() {
    return failed;
}

} // namespace tarvex
