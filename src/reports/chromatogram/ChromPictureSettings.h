#pragma once
// How the chromatogram picture is printed: the host's bitmap, or drawn from the job's signal as
// vector graphics. Kept in the program's settings file, group [Picture].

#include <QString>

#include <optional>
#include <utility>

namespace tarvex::reports {

struct ChromPictureSettings {
    bool vector = false;                            ///< key Vector: true or false
    bool scaleAll = false;                          ///< key Scale: "all" never cuts the largest peak
    std::optional<std::pair<double, double>> range; ///< key Range: "low high", signal of the first trace
};

/// Reads group [Picture] of TarvexPrint.conf (organisation Orlend). A missing or unreadable
/// Vector is written as false, so the file shows the switch; the other keys are only read.
ChromPictureSettings readChromPictureSettings();

/// Writes the Vector key. False (with the reason in *error) when it could not be stored.
bool saveChromPictureVector(bool vector, QString* error = nullptr);

} // namespace tarvex::reports
