#pragma once
// A module of section switches: one one-row data set per optional section, bound to reports
// by user name.

#include "SectionSwitchTable.h"
#include "UserDataSet.h"

#include <QString>
#include <memory>
#include <span>
#include <vector>

namespace tarvex::engine {
class Report;
}

namespace tarvex::reports {

class SectionSwitches {
public:
    explicit SectionSwitches(std::span<const SectionSwitchInfo> sources);
    ~SectionSwitches();
    SectionSwitches(const SectionSwitches&) = delete;
    SectionSwitches& operator=(const SectionSwitches&) = delete;

    /// The switch of that name; null when the module has none.
    tarvex::engine::UserDataSet* source(const QString& name) const;
    /// Binds the named switches (or all, when `names` is empty) to `report`.
    void bindTo(tarvex::engine::Report& report, std::span<const char* const> names = {}) const;
    const std::vector<std::unique_ptr<tarvex::engine::UserDataSet>>& sources() const { return sources_; }

private:
    std::vector<const SectionSwitchInfo*> infos_;
    std::vector<std::unique_ptr<tarvex::engine::UserDataSet>> sources_;
};

/// Chromatogram, method and packet sections.
class ChromatogramSwitches : public SectionSwitches {
public:
    ChromatogramSwitches() : SectionSwitches(ReportVisiblesSources()) {}
};
/// Method sections and the method tables' per-row switches.
class MethodSwitches : public SectionSwitches {
public:
    MethodSwitches() : SectionSwitches(MethodReportVisiblesSources()) {}
};
/// Noise pages and the statistics report's sections.
class NoiseSwitches : public SectionSwitches {
public:
    NoiseSwitches() : SectionSwitches(NoiseReportVisiblesSources()) {}
};
/// Retention-time-lock calibration sections.
class RtlSwitches : public SectionSwitches {
public:
    RtlSwitches() : SectionSwitches(RTLVisiblesSources()) {}
};

/// A section prints when its switch holds one row: 1 for a non-zero flag, else 0.
void setSection(tarvex::engine::UserDataSet* source, int flag);

} // namespace tarvex::reports
