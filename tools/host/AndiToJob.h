#pragma once
// Makes a print job (the JSON that tarvex-host publishes) from a run read out of an ANDI file.

#include "AndiImport.h"

#include <QJsonObject>

namespace tarvex::host {

/**
 * The complete job of `run`: the passport (sample, operator, injection time, method, detector,
 * the file's origin in the comment), the signal in converter counts with its scale and rate,
 * the peak table, the named peaks as identified components, and print settings that show them.
 * A value the file leaves out is null in the job: the encoder writes it as a missing number
 * (NaN), the report prints it as missing, and the sums leave it out.
 */
QJsonObject andiJob(const AndiRun& run);

} // namespace tarvex::host
