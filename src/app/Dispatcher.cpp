#include "Dispatcher.h"

#include "Bilingual.h"
#include "JobRecord.h"
#include "Prompt.h"
#include "ReportSession.h"

using namespace tarvex::reports;

namespace tarvex::app {

namespace {

bool tracing() {
    return qEnvironmentVariableIntValue("TARVEX_TRACE") != 0;
}
void trace(const QString& text) {
    if (tracing())
        tarvex::prompt().log(text);
}

// Refusals, in the host's words. Most are shown in the active language; the ones marked "both"
// have always been shown with both lines.
void refuse(const QString& text) {
    tarvex::prompt().error(tarvex::Pick(text));
}
void refuseBoth(const QString& text) {
    tarvex::prompt().error(text);
}

const QString kNoChromatogram = QStringLiteral(
    "Отсутствуют данные для печати хроматограммы или устаревший формат хроматограммы(необходима "
    "переобработка)\r\n"
    "there Are no data for a press chromatogram or old chromatogram version(need recalculation)");
const QString kNoMethod =
    QStringLiteral("Отсутствуют данные для печати метода\r\nthere Are no data for a press of a method ");
const QString kNoNoise =
    QStringLiteral("Отсутствуют данные для печати шума\r\nthere Are no data for a press of noise ");
const QString kNoStatistics = QStringLiteral(
    "Отсутствуют данные для печати статистики\r\nthere Are no data for a press of statistics ");
const QString kNoCalibration = QStringLiteral(
    "Отсутствуют данные для печати калибровки\r\nthere Are no data for a press of calibration ");
const QString kNoGraduation = QStringLiteral(
    "Отсутствуют данные для печати градуировки\r\nthere Are no data for a press of graduation ");
const QString kNoProtocol =
    QStringLiteral("Отсутствуют данные для печати протокола\r\nthere Are no data for a press of the report ");
const QString kNoPacket =
    QStringLiteral("Отсутствуют данные для печати пакета\r\nthere Are no data for a press of packet ");
const QString kNoMetrology =
    QStringLiteral("Отсутствуют данные для печати сходимости\r\nthere Are no data for a press of metrology ");
const QString kNoPrintSettings = QStringLiteral(
    "Отсутствуют настройки печати хроматограммы\r\nthere Are no adjustments of a press chromatogram");
const QString kVersionMismatch = QStringLiteral("Версии программы печати и Tarvex несовместимы\r\nVersions "
                                                "of the program of a press and Tarvex are incompatible");
const QString kTransferError =
    QStringLiteral("При передаче или печати отчета произошла ошибка\r\nBy transfer of the report to the "
                   "program of a press there was an error");

} // namespace

void Dispatcher::decodeJobMask(const QString& argument) {
    flags_ = reports::decodeJobMask(argument);
}

bool Dispatcher::CheckPrintSettings() {
    if (!data_.ReadPrintSettings()) {
        refuseBoth(kNoPrintSettings);
        return false;
    }
    chrom_->SetHasAddCalcGraphs(data_.printSettings.bPrint_AddCalcGraphs());
    if (data_.printSettings.iPrint_Version() != 8) {
        trace(QStringLiteral("print settings version %1").arg(data_.printSettings.iPrint_Version()));
        refuse(kVersionMismatch);
        return false;
    }
    return true;
}

bool Dispatcher::guarded(const std::function<void()>& step) {
    // The one place where a fault inside a step ends up: the user is told, and the run ends in
    // order instead of terminating the program with the host waiting.
    try {
        step();
        return true;
    } catch (const std::exception& e) {
        trace(QStringLiteral("stopped by: %1").arg(QString::fromLocal8Bit(e.what())));
    } catch (...) {
        trace(QStringLiteral("stopped by an unknown error"));
    }
    return false;
}

void Dispatcher::Dispatch(const QString& argument) {
    decodeJobMask(argument);
    if (!chrom_)
        return;
    trace(QStringLiteral("job mask %1: %2").arg(argument, DescribeJobFlags(flags_)));
    data_.flags = flags_;
    data_.exportFlag = flags_.exportToFile;

    if (!guarded([this] { data_.LoadExternalTemplates(flags_, templates_); }))
        refuseBoth(kTransferError);

    // When the print settings are read, and what a failure there means for the report:
    enum class Settings {
        None,             // not needed
        BeforeRead,       // read first (the record's decoding depends on them); failing, the report
                          // is refused too
        AfterRead,        // after the report's own block; failing, the report is refused too
        AfterReadOwnStop, // after the report's own block; the settings message alone
        OwnStop,          // the report has no block of its own; the settings message alone
    };
    // One row per report in the order the host's flags are tried; the first selected one runs.
    struct Branch {
        bool JobFlags::*selected;
        std::function<bool()> read; // the report's own block(s); empty for none
        Settings settings;
        std::function<bool()> Drivers::*driver;
        const QString* missing; // the refusal when the report's data are not there
        bool bothLanguages;     // that refusal is shown with both lines
    };
    const Branch branches[] = {
        {&JobFlags::chromatogram, [this] { return chrom_->readChromatogram() && data_.LoadChromPicture(); },
         Settings::BeforeRead, &Drivers::chromatogram, &kNoChromatogram, false},
        {&JobFlags::method, [this] { return chrom_->readMethod(); }, Settings::AfterReadOwnStop,
         &Drivers::method, &kNoMethod, false},
        {&JobFlags::noise, [this] { return data_.ReadNoiseBlock(); }, Settings::None, &Drivers::noise,
         &kNoNoise, false},
        {&JobFlags::statistics, [this] { return data_.ReadStatisticsBlock(); }, Settings::None,
         &Drivers::statistics, &kNoStatistics, false},
        {&JobFlags::rtl, [this] { return data_.ReadRtlBlock() && (data_.ReadRtlPictures(), true); },
         Settings::None, &Drivers::rtl, &kNoCalibration, false},
        {&JobFlags::graduation, [this] { return data_.ReadGraduationBlock(); }, Settings::AfterRead,
         &Drivers::graduation, &kNoGraduation, false},
        // The protocol's blocks are read by its driver, which says whether they were there.
        {&JobFlags::protocol, {}, Settings::OwnStop, &Drivers::protocol, &kNoProtocol, false},
        {&JobFlags::packet, [this] { return data_.ReadPacketBlock(); }, Settings::AfterRead, &Drivers::packet,
         &kNoPacket, false},
        {&JobFlags::repeatability, [this] { return data_.ReadRepeatabilityBlock(); }, Settings::None,
         &Drivers::repeatability, &kNoMetrology, true},
        {&JobFlags::peakProperty, [this] { return data_.ReadPeakPropertyBlock(); }, Settings::None,
         &Drivers::peakProperty, &kNoMetrology, true},
    };

    for (const Branch& branch : branches) {
        if (!(flags_.*branch.selected))
            continue;
        auto refuseMissing = [&branch] {
            if (branch.bothLanguages)
                refuseBoth(*branch.missing);
            else
                refuse(*branch.missing);
        };
        bool ready = true;
        if (branch.settings == Settings::BeforeRead || branch.settings == Settings::OwnStop)
            ready = CheckPrintSettings();
        if (!ready && branch.settings == Settings::OwnStop)
            return;
        if (ready && branch.read && !branch.read()) {
            refuseMissing();
            return;
        }
        if (ready &&
            (branch.settings == Settings::AfterRead || branch.settings == Settings::AfterReadOwnStop))
            ready = CheckPrintSettings();
        if (!ready) {
            if (branch.settings != Settings::AfterReadOwnStop)
                refuseMissing();
            return;
        }
        const std::function<bool()>& driver = drivers.*branch.driver;
        if (!driver) {
            trace(QStringLiteral("the data are complete; this report cannot be printed by this version"));
            return;
        }
        bool printed = true;
        if (!guarded([&driver, &printed] { printed = driver(); }))
            ReportSession::HandlePrintException();
        else if (!printed)
            refuseMissing();
        return;
    }
}

} // namespace tarvex::app
