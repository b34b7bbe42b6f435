#pragma once
// Reads the peak table of a GAML file (the XML interchange format some data systems export
// beside or instead of ANDI) into the importer's peaks, so that a run's trace from an ANDI file
// can print with the table its data system wrote to GAML.

#include "AndiImport.h"

#include <QString>
#include <vector>

namespace tarvex::host {

/**
 * The peaks of the first peak table in `path`, in minutes, mV and mV·min. The GAML peak gives
 * its apex (peakXvalue, peakYvalue) and baseline (startXvalue ... endYvalue); area, height,
 * amount and name come from its parameters whose names say so ("Area", "Height", "Amount" or
 * "Concentration", "Name" or "Component"), in the units of the trace's Xdata and Ydata. A height
 * the file does not give is the apex above the baseline. False with one message for a file
 * that is not GAML, holds no peak table, or is larger than the importer reads.
 */
bool readGamlPeaks(const QString& path, std::vector<AndiPeak>* peaks, QString* error);

} // namespace tarvex::host
