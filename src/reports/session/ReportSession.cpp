#include "ReportSession_p.h"

#include "Bilingual.h"
#include "BlockCopy.h"
#include "NoiseRecord.h"
#include "PeakPropertyRecord.h"
#include "PreviewWindow.h"
#include "Prompt.h"
#include "RepeatabilityBlock.h"
#include "ReportOutput.h"
#include "RtlRecord.h"
#include "SharedBlockReader.h"
#include "StatisticsRecord.h"
#include "TemplateAssignments.h"

#include <QFileInfo>
#include <QPainter>
#include <QRegularExpression>
#include <cstring>

namespace tarvex::reports {

using namespace tarvex::intake;

namespace {

struct ComponentSpec {
    const char* name;
    const char* builtInFile; ///< the built-in template it starts with
    unsigned reportKinds;    ///< the ReportKind bits it prints
    int templateKind;        ///< a TemplateKind value, 0 for none
    unsigned buttons;
    bool silent;
    bool doublePass;
};

using enum tarvex::engine::PreviewButton;
constexpr unsigned kCommonButtons = PreviewPrint | PreviewLoad | PreviewSave | PreviewExport | PreviewZoom |
                                    PreviewFind | PreviewTools | PreviewEdit | PreviewNavigator;
constexpr unsigned kAuxButtons = kCommonButtons | PreviewOutline | PreviewPageSetup;
constexpr unsigned kShodButtons = kCommonButtons | PreviewExportQuick;

constexpr unsigned bits(ReportKind kind) {
    return static_cast<unsigned>(kind);
}

// The eight components in creation order: the one place that says which report kind prints with
// which component, template kind and built-in template. The gasoline protocol has none of its
// own (its dialog prints it).
constexpr ComponentSpec kComponents[ReportSession::kComponentCount] = {
    {"CommonReport", "CommonReport.fr3", bits(ReportKind::Chromatogram) | bits(ReportKind::Method),
     int(TemplateKind::CommonReport), kCommonButtons, false, true},
    {"NoiseReport", "NoiseReport.fr3", bits(ReportKind::Noise), int(TemplateKind::Noise), kAuxButtons, true,
     true},
    {"StaticReport", "StaticReport.fr3", bits(ReportKind::Statistics), int(TemplateKind::Statistics),
     kAuxButtons, true, true},
    {"RTLReport", "RTLReport.fr3", bits(ReportKind::Rtl), int(TemplateKind::Rtl), kAuxButtons, true, true},
    {"GRAD1Report", "GRAD1Report.fr3", bits(ReportKind::Graduation), int(TemplateKind::Graduation),
     kAuxButtons, false, true},
    {"PacketReport", "PacketReport.fr3", bits(ReportKind::Packet), int(TemplateKind::Packet), kAuxButtons,
     false, true},
    {"ShodReport", "ShodReport.fr3", bits(ReportKind::Repeatability), 0, kShodButtons, true, true},
    {"PeakPropertyReport", "PeakPropertyReport.fr3", bits(ReportKind::PeakProperty), 0, kShodButtons, true,
     true},
};

QImage whitePicture() {
    QImage image(10, 10, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

} // namespace

ReportSession::ReportSession() {
    for (int i = 0; i < kComponentCount; ++i) {
        ReportComponent& c = component(i);
        c.name = QString::fromLatin1(kComponents[i].name);
        c.builtInFile = QString::fromLatin1(kComponents[i].builtInFile);
        c.reportKinds = kComponents[i].reportKinds;
        c.templateKind = kComponents[i].templateKind;
        c.previewButtons = kComponents[i].buttons;
        c.silentMode = kComponents[i].silent;
        c.report = std::make_unique<tarvex::engine::Report>();
        c.report->options.doublePass = kComponents[i].doublePass;
        // The chromatogram report is not printed at all when none of its sections has data.
        c.report->options.printIfEmpty = i != static_cast<int>(ReportComponentId::Common);
    }
    chromPicture = whitePicture();
    chromStrip = whitePicture();
    createRowSources();
    // Counts the designer shows until a driver sets them.
    rowSource(QStringLiteral("PeakDataSet"))->setRangeEndCount(10);
    rowSource(QStringLiteral("GroupDataset"))->setRangeEndCount(5);
    rowSource(QStringLiteral("IdentDataset"))->setRangeEndCount(5);
    rowSource(QStringLiteral("IdentStatDataSet"))->setRangeEndCount(5);
}

ReportSession::~ReportSession() = default;

ReportComponent* ReportSession::componentFor(ReportKind kind) {
    for (ReportComponent& c : components_)
        if (c.reportKinds & static_cast<unsigned>(kind))
            return &c;
    return nullptr;
}

void ReportSession::LoadDictionary(const QString& russian, const QString& english) {
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    russianLines = russian.split(lineBreak);
    englishLines = english.split(lineBreak);
}

std::optional<QString> ReportSession::Translate(const QString& line) const {
    const QString key = line.trimmed();
    for (qsizetype i = 0; i < russianLines.size() && i < englishLines.size(); ++i)
        if (russianLines[i].compare(key, Qt::CaseInsensitive) == 0)
            return englishLines[i];
    return std::nullopt;
}

bool ReportSession::SetBuiltInTemplate(tarvex::engine::Report& report, const QByteArray& fr3) {
    tarvex::engine::LoadError error;
    if (!report.loadFromData(fr3, &error)) {
        tarvex::prompt().log(QStringLiteral("built-in template: %1").arg(error.toString()));
        return false;
    }
    for (ReportComponent& c : components_)
        if (c.report.get() == &report)
            c.ownTemplate = fr3;
    // Built-in templates are Russian; in English every memo line the dictionary knows is replaced
    // for printing. The designer gets the template's own texts (ownTemplate).
    if (tarvex::language() == tarvex::Language::English)
        report.translateMemoLines([this](const QString& line) { return Translate(line); });
    return true;
}

bool ReportSession::HasObject(const tarvex::engine::Report& report, const QString& name) {
    return report.findObject(name) != nullptr;
}

void ReportSession::HandlePrintException() {
    tarvex::prompt().error(PrintErrorMessage());
}

// ---------------------------------------------------------------- external templates

void ReportSession::loadTemplate(TemplateKind kind, ReportComponent& c, const TemplateAssignments& settings) {
    const auto slot = static_cast<std::size_t>(kind);
    if (slot < 1 || slot > TemplateAssignments::kKinds || !settings.check[slot])
        return;
    const QString file = settings.file[slot];
    if (file.isEmpty())
        return;
    if (!QFileInfo::exists(file)) {
        tarvex::prompt().error(
            tarvex::Pick(QStringLiteral("Невозможно найти файл шаблона отчета \r\nIt is impossible to find a "
                                        "file of a pattern of the report")) +
            QStringLiteral("\r\n") + file + QStringLiteral("\r\n") +
            tarvex::Pick(QStringLiteral(
                "Будет использоваться стандартный шаблон\r\nThe standard pattern will be used")));
        return;
    }
    // Read it aside first: a file that does not load leaves the built-in template in place.
    tarvex::engine::Report probe;
    tarvex::engine::LoadError error;
    if (!probe.load(file, &error) || !c.report->loadFromData(probe.saveToData())) {
        tarvex::prompt().error(QStringLiteral("Ошибка при загрузке шаблона отчета из файла \r\nError at "
                                              "loading a pattern of the report from a file") +
                               file + QStringLiteral("\r\n") + error.toString());
        return;
    }
    c.ownTemplate.clear(); // the component now holds the file's template, untranslated
}

void ReportSession::LoadExternalTemplates(const JobFlags& job, const TemplateAssignments& settings) {
    // A component is loaded once even when two selected kinds print with it (chromatogram and
    // method share CommonReport): a missing file is one message, not one per kind.
    for (ReportComponent& c : components_) {
        if (c.templateKind == 0)
            continue;
        bool wanted = false;
        for (unsigned bit = 1; bit <= static_cast<unsigned>(ReportKind::PeakProperty); bit <<= 1)
            wanted = wanted || ((c.reportKinds & bit) && job.selected(static_cast<ReportKind>(bit)));
        if (wanted)
            loadTemplate(static_cast<TemplateKind>(c.templateKind), c, settings);
    }
}

// ---------------------------------------------------------------- blocks

bool ReportSession::ReadPrintSettings() {
    // The settings area ends at block offset 1267; a longer block is not copied past it.
    constexpr std::size_t kArea = 1267;
    std::vector<std::uint8_t> bytes;
    std::size_t stated = 0;
    if (!copyBlock(BlockKind::PrintSettings, bytes, kArea, /*writeBack=*/false, &stated))
        return false;
    printSettings.assign(bytes.data(), std::min(stated, kArea));
    return true;
}

bool ReportSession::ReadNoiseBlock() {
    return copyBlock(BlockKind::Noise, noiseRecord, NoiseRecord::kSize);
}
bool ReportSession::ReadStatisticsBlock() {
    return copyBlock(BlockKind::Statistics, statisticsRecord, StatisticsRecord::kSize);
}
bool ReportSession::ReadRtlBlock() {
    return copyBlock(BlockKind::Rtl, rtlRecord, RtlRecord::kSize);
}
bool ReportSession::ReadPeakPropertyBlock() {
    return copyBlock(BlockKind::PeakProperty, peakPropertyRecord, PeakPropertyRecord::kSize);
}

bool ReportSession::ReadRepeatabilityBlock() {
    constexpr std::size_t kMax =
        RepeatabilityHeader::kSize + RepeatabilityBlock::kMaxComps * RepeatabilityComponent::kSize;
    // Kept at the size the host sent: the report reads only the records the block holds.
    std::size_t stated = 0;
    if (!copyBlock(BlockKind::Repeatability, repeatabilityRecord, kMax, true, &stated))
        return false;
    repeatabilityRecord.resize(std::min(stated, kMax));
    return true;
}

// The graduation and packet blocks are decoded by their reports; here they are taken whole, up
// to a bound no real block comes near.
bool ReportSession::ReadGraduationBlock() {
    std::size_t stated = 0;
    if (!copyBlock(BlockKind::Graduation, graduationBlock, 64u << 20, true, &stated))
        return false;
    graduationBlock.resize(std::min(stated, graduationBlock.size()));
    return true;
}

bool ReportSession::ReadPacketBlock() {
    std::size_t stated = 0;
    if (!copyBlock(BlockKind::Packet, packetBlock, 64u << 20, true, &stated))
        return false;
    packetBlock.resize(std::min(stated, packetBlock.size()));
    return true;
}

bool ReportSession::ReadRtlPictures() {
    SharedBlockReader worker;
    if (!worker.readBlock(BlockKind::Header))
        return true;
    if (worker.readBlock(BlockKind::RtlPictures)) {
        // Up to three bitmap files one after another, each telling its own length.
        const BlockBuffer& b = worker.buffer();
        std::size_t pos = 0;
        for (QImage& picture : rtlPictures) {
            picture = QImage();
            if (pos + 6 > b.size() || b.data()[pos] != 'B' || b.data()[pos + 1] != 'M')
                break;
            std::uint32_t length = 0;
            std::memcpy(&length, b.data() + pos + 2, 4);
            if (length < 14 || length > b.size() - pos)
                break;
            picture.loadFromData(b.data() + pos, static_cast<int>(length), "BMP");
            pos += length;
        }
    }
    worker.writeHeaderBack();
    return true;
}

bool ReportSession::LoadChromPicture() {
    SharedBlockReader worker;
    if (!worker.readBlock(BlockKind::Header) || !worker.readBlock(BlockKind::ChromPicture))
        return false;
    const BlockBuffer& b = worker.buffer();
    QImage picture;
    if (b.size() > 0 && b.size() < static_cast<std::size_t>(INT32_MAX))
        picture.loadFromData(b.data(), static_cast<int>(b.size()), "BMP");
    worker.writeHeaderBack();
    if (picture.isNull()) {
        // The numbers of the report do not depend on the picture: print them, and say so.
        tarvex::prompt().warning(
            tarvex::Pick(QStringLiteral("Рисунок хроматограммы поврежден и не будет напечатан\r\nThe "
                                        "chromatogram picture is damaged and will not be printed")));
        return true;
    }
    chromPicture = picture.convertToFormat(QImage::Format_RGB32);
    return true;
}

} // namespace tarvex::reports
