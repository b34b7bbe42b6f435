#pragma once
// Reads a chromatography run from an ANDI/AIA netCDF file (the exchange format nearly every
// chromatography data system exports) into plain values in the units the print job uses:
// minutes, millivolts and millivolt-minutes.

#include <QString>
#include <vector>

namespace host {

/// One row of the file's peak table. A value the file leaves out (absent variable, -1, the
/// netCDF fill value) is NaN.
struct AndiPeak {
    double time = 0;   // retention time at the apex, minutes
    double start = 0;  // peak start, minutes (NaN: not given)
    double end = 0;    // peak end, minutes (NaN: not given)
    double area = 0;   // mV·min in the declared unit
    double height = 0; // mV in the declared unit
    double amount = 0; // in the file's amount unit
    QString name;
};

struct AndiRun {
    QString path;
    QString sampleName, sampleId, operatorName, injectionStamp, methodName, detectorName;
    QString origin, owner, title, amountUnit;
    QString detectorUnit;       // as the file declares it
    bool unitKnown = true;      // false: the declared unit is not one of volts; the trace is taken as mV
    double interval = 0;        // seconds between points
    double delay = 0;           // seconds from injection to the first point, as declared
    double injectionVolume = 0; // as declared (sample_injection_volume), 0 when absent
    std::vector<double> trace;  // mV, first point at injection time (see readAndi)
    bool hasPeakTable = false;
    std::vector<AndiPeak> peaks;
};

/// Reads `path`. The trace starts at injection: a negative delay drops the points recorded
/// before it, a positive one repeats the first point until the recording began. False, with
/// one message naming what is missing, for a file that is not netCDF, not ANDI
/// chromatography, or has no usable signal.
bool readAndi(const QString& path, AndiRun* run, QString* error);

/// How far the declared area and height units are from what the trace shows: the power of
/// ten (0 when they agree) by which the peak table's values differ from the apex height above
/// the peak's baseline and the integral between its start and end.
struct AndiUnitCheck {
    int heightPower = 0;
    int areaPower = 0;
    int peaksCompared = 0;
};
AndiUnitCheck checkAndiUnits(const AndiRun& run);

/// Multiplies the heights by 10^heightPower and the areas by 10^areaPower.
void rescaleAndiPeaks(AndiRun* run, const AndiUnitCheck& by);

} // namespace host
