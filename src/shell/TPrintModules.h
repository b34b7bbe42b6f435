#pragma once
// The modules one print run works with, created and wired in the order the program starts them:
// the report data module with its dictionary and visibility modules, the dispatch with its
// print-job record, and the report drivers. The program holds one set for its run; the
// designer's job preview builds a set of its own for each preview.

#include "TChromModule.h"
#include "TDataModule1.h"
#include "TReportPrintModule.h"
#include "TVisibilityModule.h"

struct TPrintModules {
    /// `readSettings`: read the user's settings (assigned templates among them) into the dispatch.
    explicit TPrintModules(bool readSettings);
    TPrintModules(const TPrintModules&) = delete;
    TPrintModules& operator=(const TPrintModules&) = delete;

    TDataModule1 data;
    TNoiseReportVisiblesModule noiseVisibles;
    TMethodReportVisibles methodVisibles;
    TRTLVisibles rtlVisibles;
    TReportVisibles reportVisibles;
    TReportPrintModule dispatch;
    TChromModule chrom; ///< the print-job record of the run
};
