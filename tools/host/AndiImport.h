#pragma once
// Reads a chromatography run from an ANDI/AIA netCDF file (the exchange format nearly every
// chromatography data system exports) into plain values in the units the print job uses:
// minutes, millivolts and millivolt-minutes.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

namespace tarvex::host {

/// One row of the file's peak table. A value the file leaves out (absent variable, -1, the
/// netCDF fill value) is NaN.
struct AndiPeak {
    double time = 0;                   // retention time at the apex, minutes
    double start = 0;                  // peak start, minutes (NaN: not given)
    double end = 0;                    // peak end, minutes (NaN: not given)
    double baseStart = 0, baseEnd = 0; // the integration baseline at start and end, mV (NaN: not given)
    double area = 0;                   // mV·min in the declared unit
    double height = 0;                 // mV in the declared unit
    double amount = 0;                 // in the file's amount unit
    QString name;
};

/// Largest signal the importer reads; a file declaring more is refused before anything is read.
constexpr long long kAndiMaxPoints = 10'000'000;
/// Largest peak table.
constexpr long long kAndiMaxPeaks = 100'000;

struct AndiRun {
    QString path;
    QString sampleName, sampleId, operatorName, injectionStamp, detectorName;
    QString methodName;       // the acquisition method's name (company_method_name, ...)
    QString instrumentMethod; // the instrument method's file (instrument_method_filename)
    QString processingMethod; // the integration method (peak_processing_method_name or its file)
    QString origin, owner, title, amountUnit;
    QStringList comments; // the file's own comments, each with what it is about
    QString detectorUnit; // as the file declares it
    /// How the declared unit was read: Volt (a spelling of volts), Named (a text that names a
    /// voltage among other words, such as "counts/uV second"), Unknown (taken as mV).
    enum class UnitReading { Volt, Named, Unknown } unitReading = UnitReading::Volt;
    double millivoltsPerUnit = 1;
    double interval = 0;        // seconds between points
    double delay = 0;           // seconds from injection to the first point, as declared
    double injectionVolume = 0; // sample_injection_volume (a number or a text), NaN when absent
    std::vector<double> trace;  // mV, first point at injection time (see readAndi); NaN: no sample
    long long gapSamples = 0;   // samples of the file that are NaN or infinite
    double firstGapMinutes = 0; // where the first of them lies
    bool hasPeakTable = false;
    std::vector<AndiPeak> peaks;
};

/// Reads `path`. The trace starts at injection: a negative delay drops the points recorded
/// before it, a positive one repeats the first point until the recording began. False, with
/// one message naming what is wrong, for a file that is not netCDF, not ANDI chromatography,
/// has no usable signal, is cut short of what its header declares, or declares more than the
/// importer reads (kAndiMaxPoints, kAndiMaxPeaks); such a file is measured before any of its
/// data is read.
bool readAndi(const QString& path, AndiRun* run, QString* error);

/// The same for a file's bytes held in memory; `name` stands for the file in messages.
bool readAndiBytes(const QByteArray& bytes, const QString& name, AndiRun* run, QString* error);

/// The millivolts one declared detector unit is, and how the text was read.
double andiMillivoltsPer(const QString& unit, AndiRun::UnitReading* reading);

/// How far the peak table is from what the trace shows: the power of ten by which the
/// table's heights differ from the apexes above the local baseline, and its areas from the
/// trace's integral over the peak (between start and end, or over a few peak widths around
/// the apex that the trace itself shows when the file gives no start and end). A power is
/// set only when most compared peaks agree on it within a factor of three.
struct AndiUnitCheck {
    int heightPower = 0;
    int areaPower = 0;
    int peaksCompared = 0;
    int heightsCompared = 0, heightsAgree = 0;
    int areasCompared = 0, areasAgree = 0;
};
AndiUnitCheck checkAndiUnits(const AndiRun& run);

/// Multiplies the heights by 10^heightPower and the areas by 10^areaPower.
void rescaleAndiPeaks(AndiRun* run, const AndiUnitCheck& by);

} // namespace tarvex::host
