/*
 * Wires the modules of one run in start-up order: the dictionary and visibility modules into the
 * session, the optional saved settings, the job record and then every report driver.
 */
#include "PrintRun.h"

#include "HostLanguage.h"
#include "ReportDrivers.h"

namespace tarvex::app {

PrintRun::PrintRun(bool readSettings) : dispatch(data) {
    data.LoadDictionary(HostLanguage::translationList(0), HostLanguage::translationList(1));
    data.BindVisibilityModules(noiseVisibles, methodVisibles, rtlVisibles, reportVisibles);
    if (readSettings)
        dispatch.ReadSettings();
    dispatch.AttachRecord(chrom);
    InstallReportDrivers(dispatch, data, chrom);
}

} // namespace tarvex::app
