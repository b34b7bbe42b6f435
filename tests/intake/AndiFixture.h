#pragma once
// Writes small ANDI/AIA chromatography files with the netCDF library, so that the importer's
// tests need no third-party data: a Gaussian trace, its peak table and the passport attributes.

#include <QString>
#include <utility>
#include <vector>

struct AndiFixturePeak {
    double time = 0;   // seconds (or minutes with retention_unit "Minutes")
    double height = 0; // detector units; -1: not given
    double area = 0;   // detector units × retention units; -1: not given
    double sigma = 0;  // seconds, for the trace
    QString name;
    double amount = -1;
    bool inTable = true; // false: on the trace only (a solvent peak the table leaves out)
};

struct AndiFixture {
    int format = 0;        // 0: classic (CDF-1); NC_64BIT_OFFSET: CDF-2
    double interval = 0.1; // seconds
    double delay = 0;      // seconds
    int points = 3000;
    double baseline = 1; // detector units
    QString detectorUnit = QStringLiteral("mV");
    bool withPeakTable = true;
    bool withHeights = true;
    bool withSignal = true;
    std::vector<AndiFixturePeak> peaks;
    /// Trace values are these times the declared values (1000: the trace is in µV while the
    /// table claims mV, as some writers do).
    double traceFactor = 1;
    /// The table's heights and areas are these times the peaks' own (a writer's other unit).
    double heightFactor = 1, areaFactor = 1;
    bool withBounds = true; // peak_start_time and peak_end_time
    /// Global text attributes set after the usual ones (an empty value removes one).
    std::vector<std::pair<QString, QString>> texts;
    /// Trace points replaced by these values (NaN samples, say).
    std::vector<std::pair<int, double>> replaced;

    /// The sample run used by most tests: three peaks, two of them named, one height missing.
    static AndiFixture sample();
    /// Writes the file; false on any netCDF error.
    bool write(const QString& path) const;
};
