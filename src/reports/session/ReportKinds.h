#pragma once
// The numbers a job and the stored settings use to name a report, as enums.

namespace tarvex::reports {

/// The reports of a job, valued as the host's mask bits (bits 0 to 9).
enum class ReportKind : unsigned {
    Chromatogram = 1,
    Method = 2,
    Statistics = 4,
    Noise = 8,
    Rtl = 16,
    Graduation = 32,
    Protocol = 64,
    Packet = 128,
    Repeatability = 256,
    PeakProperty = 512,
};

/// The eight engine reports of a session, in creation order.
enum class ReportComponentId : int {
    Common,
    Noise,
    Statistics,
    Rtl,
    Graduation,
    Packet,
    Repeatability,
    PeakProperty,
};

/// The templates a user may assign a file of their own to, valued as the suffix of the stored
/// settings keys TemplateCheckN and TemplateFileN. The chromatogram and the method report share
/// CommonReport.
enum class TemplateKind : int {
    CommonReport = 1,
    Noise,
    Statistics,
    Rtl,
    Graduation,
    Packet,
};

} // namespace tarvex::reports
