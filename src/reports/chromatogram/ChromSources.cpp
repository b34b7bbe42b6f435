// Installs the refill routines of the chromatogram report's row sources.

#include "ChromHooks.h"
#include "ChromTables_p.h"

namespace tarvex::reports {

using namespace tarvex::intake;

void InstallChromatogramSources(ReportSession& data, JobRecord& chrom) {
    detail::InstallPeakSources(data, chrom);
    detail::InstallIdentSources(data, chrom);
    detail::InstallGroupSources(data, chrom);
    detail::InstallJournalStatSources(data, chrom);
    detail::InstallAddCalcSources(data, chrom);
}

} // namespace tarvex::reports
