#pragma once
// Whether the run failed in a way its caller must see in the exit status.

namespace tarvex {

/// Marks the run as failed: the program then ends with a non-zero exit status.
void markRunFailed();
bool runFailed();

} // namespace tarvex
