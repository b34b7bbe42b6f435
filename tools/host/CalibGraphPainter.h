#pragma once
// The calibration graphs the host hands over in blocks 11 (components) and 12 (groups): one BMP
// file image per row, one after another, drawn from the row's calibration points and function.

#include <QByteArray>
#include <QJsonObject>
#include <vector>

namespace tarvex::host {

/**
 * One graph per row of `rows` (components or groups as in a job file), concatenated. Each shows
 * the points of the main detector (amount against area or height), rejected points as crosses,
 * and the calibration function through them. `options` may give "width" and "height" (default
 * 640 x 400) and "damaged": row numbers (from 0) whose image is written with a broken pixel
 * header, as a faulty host would.
 */
QByteArray drawCalibGraphs(const std::vector<QJsonObject>& rows, const QJsonObject& options);

} // namespace tarvex::host
