#pragma once
// The modules one print run works with, created and wired in the order the program starts them:
// the report data module with its dictionary and visibility modules, the dispatch with its
// print-job record, and the report drivers. The program holds one set for its run; the
// designer's job preview builds a set of its own for each preview.

#include "Dispatcher.h"
#include "JobRecord.h"
#include "ReportSession.h"
#include "SectionSwitches.h"

namespace tarvex::app {

struct PrintRun {
    /// `readSettings`: read the user's settings (assigned templates among them) into the dispatch.
    explicit PrintRun(bool readSettings);
    PrintRun(const PrintRun&) = delete;
    PrintRun& operator=(const PrintRun&) = delete;

    reports::ReportSession data;
    reports::NoiseSwitches noiseVisibles;
    reports::MethodSwitches methodVisibles;
    reports::RtlSwitches rtlVisibles;
    reports::ChromatogramSwitches reportVisibles;
    Dispatcher dispatch;
    intake::JobRecord chrom; ///< the print-job record of the run
};

} // namespace tarvex::app
