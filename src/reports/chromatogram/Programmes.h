#pragma once
// The time programmes of the method: the oven temperature steps, the two column pressure
// programmes and the programmable injector, printed as small tables in both the chromatogram and
// the method report.

namespace tarvex::intake {
class JobRecord;
} // namespace tarvex::intake

namespace tarvex::reports {

class ReportSession;

/// Sets the programme variables of CommonReport for the current programme row.
void FillProgrammeRow(ReportSession& data, const intake::JobRecord& chrom);
/// Installs FillProgrammeRow as the refill of both programme row sources.
void InstallProgrammeSources(ReportSession& data, const intake::JobRecord& chrom);

} // namespace tarvex::reports
