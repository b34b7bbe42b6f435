#include "ReportSession_p.h"

#include "Bilingual.h"
#include "BlockCopy.h"
#include "PreviewWindow.h"
#include "Prompt.h"
#include "SharedBlockReader.h"
#include "TemplateAssignments.h"

#include <QFileInfo>
#include <QPainter>
#include <QRegularExpression>
#include <cstring>

namespace {

struct ComponentSpec {
    const char* name;
    int templateKind; ///< a TemplateKind value, 0 for none
    unsigned buttons;
    bool silent;
    bool doublePass;
};

using enum tarvex::engine::PreviewButton;
constexpr unsigned kCommonButtons = PreviewPrint | PreviewLoad | PreviewSave | PreviewExport | PreviewZoom |
                                    PreviewFind | PreviewTools | PreviewEdit | PreviewNavigator;
constexpr unsigned kAuxButtons = kCommonButtons | PreviewOutline | PreviewPageSetup;
constexpr unsigned kShodButtons = kCommonButtons | PreviewExportQuick;

// The eight components in creation order.
constexpr ComponentSpec kComponents[ReportSession::kComponentCount] = {
    {"CommonReport", int(TemplateKind::CommonReport), kCommonButtons, false, true},
    {"NoiseReport", int(TemplateKind::Noise), kAuxButtons, true, true},
    {"StaticReport", int(TemplateKind::Statistics), kAuxButtons, true, true},
    {"RTLReport", int(TemplateKind::Rtl), kAuxButtons, true, true},
    {"GRAD1Report", int(TemplateKind::Graduation), kAuxButtons, false, true},
    {"PacketReport", int(TemplateKind::Packet), kAuxButtons, false, true},
    {"ShodReport", 0, kShodButtons, true, true},
    {"PeakPropertyReport", 0, kShodButtons, true, true},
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
        c.templateKind = kComponents[i].templateKind;
        c.previewButtons = kComponents[i].buttons;
        c.silentMode = kComponents[i].silent;
        c.report = std::make_unique<tarvex::engine::Report>();
        c.report->options.doublePass = kComponents[i].doublePass;
        // The chromatogram report is not printed at all when none of its sections has data.
        c.report->options.printIfEmpty = i != static_cast<int>(ReportComponentId::Common);
    }
    monochrome = designMode = false;
    internalStandardDetector = -1;
    pageWidth = 630;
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
    switch (kind) {
    case ReportKind::Chromatogram:
    case ReportKind::Method: return &component(ReportComponentId::Common);
    case ReportKind::Statistics: return &component(ReportComponentId::Statistics);
    case ReportKind::Noise: return &component(ReportComponentId::Noise);
    case ReportKind::Rtl: return &component(ReportComponentId::Rtl);
    case ReportKind::Graduation: return &component(ReportComponentId::Graduation);
    case ReportKind::Packet: return &component(ReportComponentId::Packet);
    case ReportKind::Repeatability: return &component(ReportComponentId::Repeatability);
    case ReportKind::PeakProperty: return &component(ReportComponentId::PeakProperty);
    case ReportKind::Protocol: break;
    }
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
    tarvex::prompt().error(tarvex::Pick(
        QStringLiteral("При печати отчета произошла ошибка\r\nAt a press of the report there was an error")));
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
    if (job.chromatogram)
        loadTemplate(TemplateKind::CommonReport, component(ReportComponentId::Common), settings);
    if (job.method)
        loadTemplate(TemplateKind::CommonReport, component(ReportComponentId::Common), settings);
    if (job.noise)
        loadTemplate(TemplateKind::Noise, component(ReportComponentId::Noise), settings);
    if (job.statistics)
        loadTemplate(TemplateKind::Statistics, component(ReportComponentId::Statistics), settings);
    if (job.rtl)
        loadTemplate(TemplateKind::Rtl, component(ReportComponentId::Rtl), settings);
    if (job.graduation)
        loadTemplate(TemplateKind::Graduation, component(ReportComponentId::Graduation), settings);
    if (job.packet)
        loadTemplate(TemplateKind::Packet, component(ReportComponentId::Packet), settings);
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

void ReportSession::CopyMethodSettings() {
    const std::size_t have = printSettings.size() > 228 ? printSettings.size() - 228 : 0;
    methodSettings.fill(0);
    std::memcpy(methodSettings.data(), printSettings.bytes() + 228, std::min(have, methodSettings.size()));
}

bool ReportSession::ReadNoiseBlock() {
    return copyBlock(BlockKind::Noise, noiseRecord, kNoiseRecordSize);
}
bool ReportSession::ReadStatisticsBlock() {
    return copyBlock(BlockKind::Statistics, statisticsRecord, kStatisticsRecordSize);
}
bool ReportSession::ReadRtlBlock() {
    return copyBlock(BlockKind::Rtl, rtlRecord, kRtlRecordSize);
}
bool ReportSession::ReadPeakPropertyBlock() {
    return copyBlock(BlockKind::PeakProperty, peakPropertyRecord, kPeakPropertyRecordSize);
}

bool ReportSession::ReadRepeatabilityBlock() {
    constexpr std::size_t kMax = kRepeatabilityHeaderSize + kRepeatabilityMaxComps * kRepeatabilityCompSize;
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
