#pragma once
// The report data module: the eight report components with their built-in templates, the row
// sources, the run-time state every report driver shares, and the auxiliary report records.

#include "JobFlags.h"
#include "PrintSettings.h"
#include "PrinterSetup.h"
#include "Report.h"
#include "ReportKinds.h"
#include "UserDataSet.h"
#include "VectorPicture.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace tarvex::reports {

class SectionSwitches;
struct TemplateAssignments;

} // namespace tarvex::reports

namespace tarvex::engine {
class PreparedReport;
}

namespace tarvex::reports {

struct RowSourceInfo;

/// Writes a filled report as the export-mode result file; false when nothing was written. The
/// program installs it, since the result-file writers sit above the reports.
using ResultWriter = std::function<bool(tarvex::engine::Report&)>;

/// A report component: an engine report and what the module keeps about it.
struct ReportComponent {
    QString name;             ///< "CommonReport", ...
    QString builtInFile;      ///< the built-in template's file name ("CommonReport.fr3", ...)
    unsigned reportKinds = 0; ///< the ReportKind bits this component prints
    int templateKind = 0;     ///< external template kind, 0 for none
    unsigned previewButtons = 0;
    bool silentMode = false;
    QString printerName; ///< chosen by ApplyPrinterSettings; empty: the system default
    PageSetup pageSetup; ///< the parameters passed with the printer
    std::unique_ptr<tarvex::engine::Report> report;
    /// The template's own bytes when `report` holds a built-in one: its texts as written, before
    /// the dictionary translated them for printing in English. The designer edits these, so
    /// that a saved template keeps the texts it was given. Empty for an external template.
    QByteArray ownTemplate;
};

class ReportSession {
public:
    ReportSession();
    ~ReportSession();
    ReportSession(const ReportSession&) = delete;
    ReportSession& operator=(const ReportSession&) = delete;

    // --- report components
    tarvex::engine::Report& report(ReportComponentId id) { return *component(id).report; }
    tarvex::engine::Report& commonReport() { return report(ReportComponentId::Common); }
    tarvex::engine::Report& noiseReport() { return report(ReportComponentId::Noise); }
    tarvex::engine::Report& statisticsReport() { return report(ReportComponentId::Statistics); }
    tarvex::engine::Report& rtlReport() { return report(ReportComponentId::Rtl); }
    tarvex::engine::Report& graduationReport() { return report(ReportComponentId::Graduation); }
    tarvex::engine::Report& packetReport() { return report(ReportComponentId::Packet); }
    tarvex::engine::Report& repeatabilityReport() { return report(ReportComponentId::Repeatability); }
    tarvex::engine::Report& peakPropertyReport() { return report(ReportComponentId::PeakProperty); }
    static constexpr int kComponentCount = 8;
    ReportComponent& component(int i) { return components_[static_cast<std::size_t>(i)]; }
    ReportComponent& component(ReportComponentId id) { return component(static_cast<int>(id)); }
    /// The component that prints a report kind (Chromatogram and Method: CommonReport, ...); null
    /// for the protocol, which has none.
    ReportComponent* componentFor(ReportKind kind);

    /// Replaces a component's template with a built-in one (translated when English is active).
    bool SetBuiltInTemplate(tarvex::engine::Report& report, const QByteArray& fr3);

    // --- run-time state shared by the drivers
    bool designMode = false;
    bool exportFlag = false;
    bool monochrome = false;
    bool methodMode = false;
    bool chromMode = false;
    int pageWidth = 630;
    PageSetup workingPageSetup;
    std::array<std::int32_t, 51> columnWidths{}; ///< entry 0 the coefficient count, 1 to 50 the columns
    QString headerText, footerText;
    QImage chromPicture, chromStrip;
    /// The chromatogram drawn from the signal, when asked for; then it prints instead of the
    /// host's picture, and the strip is its part of the current strip index.
    tarvex::engine::VectorPicturePtr chromVector, chromStripVector;
    std::array<QImage, 3> rtlPictures;
    std::vector<QImage> compGradPictures, groupGradPictures;
    int internalStandardDetector = -1;
    /// The additional-calculation coefficients to print (name, value), at most 10; their count is
    /// also kept in columnWidths[0].
    std::vector<std::pair<QString, double>> addCalcCoefs;
    JobFlags flags; ///< the job, as the dispatch decoded it
    /// When set, runReport hands the prepared pages here instead of previewing or printing them:
    /// the designer's preview of a template filled with the job as printing fills it.
    std::function<void(ReportComponent&, tarvex::engine::PreparedReport&)> preparedSink;

    // --- the blocks read straight into the module
    intake::PrintSettings printSettings;
    std::vector<std::uint8_t> noiseRecord, statisticsRecord, rtlRecord, repeatabilityRecord,
        peakPropertyRecord, graduationBlock, packetBlock;

    // --- template dictionary (line i of one matches line i of the other)
    QStringList russianLines, englishLines;
    /// Fills the two lists from the dictionary's columns (one entry per line).
    void LoadDictionary(const QString& russian, const QString& english);
    /// The English line for a Russian one (trimmed, any letter case); nullopt when not listed.
    std::optional<QString> Translate(const QString& line) const;

    // --- steps the dispatch and the drivers call
    /// Loads the external templates of the selected kinds; messages for missing or bad files.
    void LoadExternalTemplates(const JobFlags& job, const TemplateAssignments& settings);
    /// Reads block 10 into the print settings (without writing the header back).
    bool ReadPrintSettings();
    void applyPrinterSettings();
    /// Prepares the report of `kind`, then previews or prints it. False when nothing was shown or
    /// printed because of an error (already told to the user).
    bool runReport(ReportKind kind);
    /// The common adjustment of every object before it prints (monochrome, export).
    void AdjustView(tarvex::engine::Object& view);
    static bool HasObject(const tarvex::engine::Report& report, const QString& name);
    static void HandlePrintException();
    /// The monochrome choice for the selected report (the first step of runReport).
    void ChooseMonochrome();
    /// The page setup the selected reports ask for, with the page width it implies.
    PageSetup ChoosePrinterSettings();

    // --- auxiliary block reads (false when a block is missing)
    bool ReadNoiseBlock();
    bool ReadStatisticsBlock();
    bool ReadRtlBlock();
    bool ReadRtlPictures();
    bool ReadGraduationBlock();
    bool ReadPacketBlock();
    bool ReadRepeatabilityBlock();
    bool ReadPeakPropertyBlock();
    bool LoadChromPicture();

    // --- row sources
    tarvex::engine::UserDataSet* rowSource(const QString& name) const;
    int& rowIndex(const QString& name);
    /// The table refill of a row source; the report drivers install them.
    void setRefill(const QString& name, std::function<void()> refill);
    /// A master source's detail: on every step the detail's count becomes `count()` and the detail
    /// is rewound.
    void setDetail(const QString& master, const QString& detail, std::function<int()> count);

    /// A section switch of any of the four visibility modules; null when there is none.
    tarvex::engine::UserDataSet* section(const QString& name) const;

    /// Switches a section of any visibility module on (one row) or off (none).
    void showSection(const char* name, bool on);
    /// Gives a row source `count` rows; a negative count is 0, a huge one stops at INT32_MAX.
    void setRowCount(const char* name, long long count);
    /// The last step of every driver: in export mode with a writer the report goes to the result
    /// file; otherwise the report of `kind` is prepared and previewed or printed.
    bool finish(ReportKind kind, tarvex::engine::Report& report, const ResultWriter& write);

    /// Binds the section switches to the reports that list them (called once at start-up, after
    /// the four visibility modules exist).
    void BindVisibilityModules(const SectionSwitches& noise, const SectionSwitches& method,
                               const SectionSwitches& rtl, const SectionSwitches& report);

private:
    struct RowSource;
    void createRowSources();
    void step(RowSource& source, int how);
    RowSource* find(const QString& name) const;
    void loadTemplate(TemplateKind kind, ReportComponent& component, const TemplateAssignments& settings);

    std::array<ReportComponent, kComponentCount> components_;
    std::vector<std::unique_ptr<RowSource>> rows_;
    std::vector<int> indexSlots_;
    std::array<const SectionSwitches*, 4> visibles_{};
};

} // namespace tarvex::reports
