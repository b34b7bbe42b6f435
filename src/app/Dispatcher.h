#pragma once
// The print side of a run: decodes the job mask, checks that the host left what the selected
// report needs, and runs that one report.

#include "JobFlags.h"
#include "TemplateAssignments.h"

#include <QString>
#include <functional>

namespace tarvex::intake {
class JobRecord;
} // namespace tarvex::intake

namespace tarvex::reports {
class ReportSession;
} // namespace tarvex::reports

namespace tarvex::app {

class Dispatcher {
public:
    explicit Dispatcher(reports::ReportSession& data) : data_(data) {}
    /// The print-job record module, created later in start-up.
    void AttachRecord(intake::JobRecord& chrom) { chrom_ = &chrom; }

    /// Decodes `argument` into the job flags; the first step of the dispatch.
    void decodeJobMask(const QString& argument);
    const reports::JobFlags& flags() const { return flags_; }

    /// The template settings, read once at start-up and saved after the assignment dialog.
    void ReadSettings() { reports::loadTemplateAssignments(templates_); }
    bool SaveSettings() { return reports::saveTemplateAssignments(templates_); }
    reports::TemplateAssignments& templateSettings() { return templates_; }

    /// Runs once per print-mode run, after start-up: the first selected report, if its data are there.
    void Dispatch(const QString& argument);

    /// Reads the print settings and checks their version; tells the user when they are missing or
    /// of another version.
    bool CheckPrintSettings();

    /// The report drivers, installed by the modules that print each report. A branch whose driver
    /// is not installed ends after its checks. A driver returns false when it found its data
    /// missing (the report's refusal is then shown); a fault inside one is reported, not fatal.
    struct Drivers {
        std::function<bool()> chromatogram, method, noise, statistics, rtl, graduation, protocol, packet,
            repeatability, peakProperty;
    };
    Drivers drivers;

private:
    /// Runs `step`; false when it raised (traced).
    static bool guarded(const std::function<void()>& step);

    reports::ReportSession& data_;
    intake::JobRecord* chrom_ = nullptr;
    reports::JobFlags flags_;
    reports::TemplateAssignments templates_;
};

} // namespace tarvex::app
