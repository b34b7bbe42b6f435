#pragma once
// Writes small ANDI/AIA chromatography files with the netCDF library, so that the importer's
// tests need no third-party data: a Gaussian trace, its peak table and the passport attributes.

#include <QString>
#include <vector>

struct AndiFixturePeak {
    double time = 0;   // seconds (or minutes with retention_unit "Minutes")
    double height = 0; // detector units; -1: not given
    double area = 0;   // detector units × retention units; -1: not given
    double sigma = 0;  // seconds, for the trace
    QString name;
    double amount = -1;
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

    /// The sample run used by most tests: three peaks, two of them named, one height missing.
    static AndiFixture sample();
    /// Writes the file; false on any netCDF error.
    bool write(const QString& path) const;
};
