// Detectors and their integration events: one row per detector entry with the processing
// parameters of its channel, the filter and rider switches, and the timed events of the row.

#include "MethodCalibText.h"
#include "MethodRows.h"

#include "Bilingual.h"
#include "JobRecord.h"
#include "Report.h"
#include "ReportSession.h"
#include "SectionSwitches.h"
#include "ValueFormat.h"

namespace tarvex::reports {

using namespace tarvex::intake;

namespace {

// Every detector-row function takes the current row of this source as the detector entry index.
int detectorRow(ReportSession& data) {
    return data.rowIndex(QStringLiteral("MethDetectorDataset"));
}

// These are the texts of the twenty event codes, indexed by code, each with a Russian and an
// English line.
const char* const kEventTypes[] = {
    "Ширина пика, сек\r\nPeak width, sec",
    "Запретить разметку пиков\r\nPeaks marking disable",
    "Разрешить разметку пиков\r\nPeaks marking enable",
    "Запретить убирать отрицат. пики\r\nNegative peaks remove disable",
    "Разрешить убирать отрицат. пики\r\nNegative peaks remove enable",
    "Запретить обработку отрицат. пиков\r\nProcessing of negative peaks disable",
    "Разрешить обработку отрицат. пиков\r\nProcessing of negative peaks enable",
    "Отключить базовую линию по долинам\r\nBaseline on valleys disable",
    "Включить базовую линию по долинам\r\nBaseline on valleys enable",
    "Задержка обработки, мин\r\nDelay of processing,min",
    "Наездник\r\nRider",
    "Минимальная высота,мВ\r\nMinimal height,mВ",
    "Минимальная площадь,мВ*Мин\r\nMinimal area,mv*min",
    "Порог обнаружения пика\r\nThreshold detection of peal",
    "Ширина плато базовой линии\r\nWidth of baseline plato",
    "Включить режим одного пика\r\nMode of the one peak enable",
    "Выключить режим одного пика\r\nMode of the one peak disable",
    "Установить базовую линию\r\nChange baseline",
    "Начало программирования Тк\r\nStart of programming Tk",
    "Конец программирования Тк\r\nEnd of programming Tk",
};

} // namespace

/// The number of events of detector row `k`, within the 50 the method holds.
int EventCount(const JobRecord& chrom, int k) {
    // Only rows 0 to 9 have events. The stored count is clamped, so 73 reads as 50 and a negative
    // count as 0.
    if (k < 0 || k >= 10)
        return 0;
    return std::clamp(chrom.iProc_EventCount(k), 0, 50);
}

QString EventTypeText(int code) {
    // Codes outside 0 to 19 give an empty text.
    return code >= 0 && code < 20 ? tarvex::Pick(QString::fromUtf8(kEventTypes[code])) : QString();
}

void SetDetectorFilterSections(ReportSession& data, const JobRecord& chrom) {
    if (data.designMode)
        return;
    const int k = detectorRow(data);
    const DetectorEntry& entry = chrom.detector(k);
    // Processing parameters are stored per channel, and the entry names the channel that this row
    // uses.
    const int ch = entry.iDet_Channel;
    // The filter and rider bands belong to the processing parameters, which a switched-off
    // detector does not print.
    const bool on = entry.bDet_On != 0;
    auto section = [&data](const char* name, bool show) {
        setSection(data.section(QString::fromLatin1(name)), show ? 1 : 0);
    };
    // The four filter switches are read by the row index k, while the rider switch is read by the
    // entry's channel.
    section("OutFilterPrint", on && chrom.bFiltr_OutOn(k));
    section("MedianFilterPrint", on && chrom.bFiltr_MedOn(k));
    section("MidFilterPrint", on && chrom.bFiltr_MidOn(k));
    section("PolFilterPrint", on && chrom.bFiltr_PolOn(k));
    section("RiderAutoPrint", on && chrom.bProc_RiderAuto(ch));
}

// Writes the name and processing parameters of the current detector row. Every value except the
// name is read for the entry's channel rather than for the row index.
void FillDetectorRow(ReportSession& data, const JobRecord& chrom) {
    if (data.designMode)
        return;
    tarvex::engine::Report& report = data.commonReport();
    auto set = [&report](const char* name, const QString& value) {
        report.setVariable(QString::fromLatin1(name), value);
    };
    const int k = detectorRow(data);
    const DetectorEntry& entry = chrom.detector(k);
    const int ch = entry.iDet_Channel;
    set("DetectorName", QuoteText(entry.szDet_Name));
    set("dPeak_WidthStart", GeneralText(chrom.dPeak_WidthStart(ch)));
    set("dPeak_WidthEnd", GeneralText(chrom.dPeak_WidthEnd(ch)));
    set("dProc_ThresH", GeneralText(chrom.dProc_ThresH(ch)));
    set("dProc_ThresS", GeneralText(chrom.dProc_ThresS(ch)));
    set("bPeak_Minus", YesNo(chrom.bPeak_Minus(ch)));
    set("bFlag_NoSpike", YesNo(chrom.bFlag_NoSpike(ch)));
    set("bPeak_MinusChrom", YesNo(chrom.bPeak_MinusChrom(ch)));
    set("bPeak_Up", YesNo(chrom.bPeak_Up(ch)));
    set("bBase_Dol", YesNo(chrom.bBase_Dol(ch)));
    set("dProc_Rider", GeneralText(chrom.dProc_Rider(ch)));
    set("iFiltr_WidthOut", IntegerText(chrom.iFiltr_WidthOut(ch)));
    set("iFiltr_WidthMed", IntegerText(chrom.iFiltr_WidthMed(ch)));
    set("iFiltr_WidthMid", IntegerText(chrom.iFiltr_WidthMid(ch)));
    set("iFiltr_WidthPol", IntegerText(chrom.iFiltr_WidthPol(ch)));
    set("dProc_TimeNoProc", GeneralText(chrom.dProc_TimeNoProc(ch)));
}

void FillEventRow(ReportSession& data, const JobRecord& chrom) {
    if (data.designMode)
        return;
    tarvex::engine::Report& report = data.commonReport();
    auto set = [&report](const char* name, const QString& value) {
        report.setVariable(QString::fromLatin1(name), value);
    };
    const int e = data.rowIndex(QStringLiteral("IntegerEventDataset"));
    // The slot of event e of the current detector in the method's event storage. A negative slot
    // prints an empty type and zero for both time and value.
    const int slot = JobRecord::EventSlot(e, detectorRow(data));
    set("IntEventNumber", IntegerText(e + 1));
    set("bProc_TypeEvent", QuoteText(slot < 0 ? QString() : EventTypeText(chrom.bProc_TypeEvent(slot))));
    set("dProc_TimeEvent", GeneralText(slot < 0 ? 0.0 : chrom.dProc_TimeEvent(slot)));
    set("dProc_ValueEvent", GeneralText(slot < 0 ? 0.0 : chrom.dProc_ValueEvent(slot)));
}

// Decides the visibility of a detector band by its name. The parameter bands follow the detector's
// on switch, and the event header and event rows also need at least one event. Any other name
// gives -1.
int DetectorBandVisible(ReportSession& data, const JobRecord& chrom, const QString& name) {
    static const QStringList kParameterBands = {
        QStringLiteral("DetailData9"),  QStringLiteral("DetailData4"),  QStringLiteral("DetailData10"),
        QStringLiteral("DetailData11"), QStringLiteral("DetailData12"), QStringLiteral("DetailData13"),
        QStringLiteral("DetailData14"), QStringLiteral("DetailData15")};
    const int k = detectorRow(data);
    const bool on = chrom.detector(k).bDet_On != 0;
    if (kParameterBands.contains(name))
        return on ? 1 : 0;
    if (name == QLatin1String("Header11") || name == QLatin1String("DetailData7"))
        return on && EventCount(chrom, k) > 0 ? 1 : 0;
    return -1;
}

} // namespace tarvex::reports
