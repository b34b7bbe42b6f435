#include "TPrintModules.h"

#include "ReportDrivers.h"
#include "TLangModule.h"

TPrintModules::TPrintModules(bool readSettings) : dispatch(data) {
    data.LoadDictionary(TLangModule::translationList(0), TLangModule::translationList(1));
    data.BindVisibilityModules(noiseVisibles, methodVisibles, rtlVisibles, reportVisibles);
    if (readSettings)
        dispatch.ReadSettings();
    dispatch.AttachRecord(chrom);
    InstallReportDrivers(dispatch, data, chrom);
}
