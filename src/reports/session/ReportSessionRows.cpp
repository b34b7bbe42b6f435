// The row sources of the report data module: each step moves a row index of the module and
// calls the table's refill routine, which the report drivers install.

#include "ReportSession_p.h"

#include "RowSources.h"
#include "SectionSwitches.h"

#include <QHash>

namespace tarvex::reports {

namespace {
// step() compares its `how` argument against these: First sets the index to the source's start
// row, Next adds one and Prior subtracts one.
enum Step { First, Next, Prior };
}

// Sources are built in the order RowSources() lists them. A source can share the index slot of a
// source listed before it. If its shared name is not yet registered, it gets a fresh slot, so the
// listing order decides the sharing.
void ReportSession::createRowSources() {
    QHash<QString, int> slotOf;
    for (const RowSourceInfo& info : RowSources()) {
        auto source = std::make_unique<RowSource>(info);
        // Until a driver sets another count, the data set ranges over the stored count from the
        // table.
        source->dataSet.setRangeEndCount(info.storedCount);
        // RecordNumber sources keep slot -1, so step() moves no index for them and rowIndex()
        // hands back its fallback.
        if (info.start != RowStart::RecordNumber) {
            const QString name = QString::fromLatin1(info.name);
            const QString shared = info.sharedIndex ? QString::fromLatin1(info.sharedIndex) : QString();
            if (!shared.isEmpty() && slotOf.contains(shared)) {
                source->slot = slotOf.value(shared);
            } else {
                source->slot = static_cast<int>(indexSlots_.size());
                indexSlots_.push_back(0);
            }
            // Each source registers under its own name, whatever slot it got, so later sources can
            // name it as their shared index.
            slotOf.insert(name, source->slot);
        }
        // The lambdas keep the RowSource's own address. Growing rows_ moves only the unique_ptr,
        // so that address stays valid for as long as the session holds the source.
        RowSource* raw = source.get();
        raw->dataSet.onFirst = [this, raw] { step(*raw, First); };
        raw->dataSet.onNext = [this, raw] { step(*raw, Next); };
        raw->dataSet.onPrior = [this, raw] { step(*raw, Prior); };
        rows_.push_back(std::move(source));
    }

    // Bind each source to the reports that list it.
    for (const auto& row : rows_) {
        // Each letter of the reports string binds the source to one report. Letters not listed
        // here are skipped, so a source is never bound to the noise or peak-property report by
        // this loop.
        for (const char* r = row->info->reports; *r; ++r) {
            switch (*r) {
            case 'C': commonReport().addDataSet(&row->dataSet); break;
            case 'G': graduationReport().addDataSet(&row->dataSet); break;
            case 'R': rtlReport().addDataSet(&row->dataSet); break;
            case 'S': statisticsReport().addDataSet(&row->dataSet); break;
            case 'P': packetReport().addDataSet(&row->dataSet); break;
            case 'H': repeatabilityReport().addDataSet(&row->dataSet); break;
            default: break;
            }
        }
    }
}

// Linear search by exact name; the first match wins and null means unknown.
ReportSession::RowSource* ReportSession::find(const QString& name) const {
    for (const auto& row : rows_)
        if (name == QLatin1String(row->info->name))
            return row.get();
    return nullptr;
}

tarvex::engine::UserDataSet* ReportSession::rowSource(const QString& name) const {
    RowSource* row = find(name);
    return row ? &row->dataSet : nullptr;
}

// A missing source or one without a slot gets a shared static reset to -1 on every such call.
// Writing through it changes no row index.
int& ReportSession::rowIndex(const QString& name) {
    static int none = -1;
    RowSource* row = find(name);
    if (!row || row->slot < 0) {
        none = -1;
        return none;
    }
    return indexSlots_[static_cast<std::size_t>(row->slot)];
}

void ReportSession::setRefill(const QString& name, std::function<void()> refill) {
    if (RowSource* row = find(name))
        row->refill = std::move(refill);
}

void ReportSession::setDetail(const QString& master, const QString& detail, std::function<int()> count) {
    RowSource* m = find(master);
    if (!m)
        return;
    m->detail = find(detail);
    m->detailCount = std::move(count);
}

// With a One start, First sets the index to 1, Next makes it 2 and Prior makes it 1 again. Sources
// sharing a slot move the same index.
void ReportSession::step(RowSource& source, int how) {
    if (source.slot >= 0) {
        int& index = indexSlots_[static_cast<std::size_t>(source.slot)];
        const int start = source.info->start == RowStart::One ? 1 : 0;
        index = how == First ? start : how == Next ? index + 1 : index - 1;
    }
    // In design mode the index still moves, but no table is refilled and no detail is touched.
    if (designMode)
        return;
    if (source.refill)
        source.refill();
    // A master row owns a detail table: give the detail its count and rewind it.
    if (source.detail && source.detailCount) {
        // The count is asked afresh on every step of the master, so each master row can carry a
        // different number of detail rows.
        source.detail->dataSet.setRangeEndCount(source.detailCount());
        source.detail->dataSet.first();
    }
}

void ReportSession::BindVisibilityModules(const SectionSwitches& noise, const SectionSwitches& method,
                                          const SectionSwitches& rtl, const SectionSwitches& report) {
    static constexpr const char* kPacketSwitches[] = {"PacketComment", "PacketUnlimRepeat", "PacketDetector"};
    static constexpr const char* kNoiseSwitches[] = {"NoisePrintPage1", "NoisePrintPage2", "NoisePrintPage3",
                                                     "NoisePrintN1",    "NoisePrintN2",    "NoisePrintN3",
                                                     "NoisePrintN4",    "NoisePrintN5",    "NoisePrintN6",
                                                     "NoisePrintN7",    "NoisePrintN8",    "EZDInput"};
    static constexpr const char* kStatisticsSwitches[] = {"StaticCalcPrint", "StaticNotCalcPrint",
                                                          "StaticAnormPrint"};
    // This order, noise, method, rtl, report, is the order section() searches in.
    visibles_ = {&noise, &method, &rtl, &report};
    report.bindTo(commonReport());
    method.bindTo(commonReport());
    report.bindTo(packetReport(), kPacketSwitches);
    noise.bindTo(noiseReport(), kNoiseSwitches);
    noise.bindTo(statisticsReport(), kStatisticsSwitches);
    rtl.bindTo(rtlReport());
}

void ReportSession::showSection(const char* name, bool on) {
    setSection(section(QString::fromLatin1(name)), on ? 1 : 0);
}

void ReportSession::setRowCount(const char* name, long long count) {
    if (auto* ds = rowSource(QString::fromLatin1(name)))
        ds->setRangeEndCount(count < 0 ? 0 : count > INT32_MAX ? INT32_MAX : static_cast<int>(count));
}

bool ReportSession::finish(ReportKind kind, tarvex::engine::Report& report, const ResultWriter& write) {
    // The writer path skips runReport entirely, so neither ChooseMonochrome nor preparedSink takes
    // part in an export.
    if (exportFlag && write)
        return write(report);
    return runReport(kind);
}

tarvex::engine::UserDataSet* ReportSession::section(const QString& name) const {
    // When several modules have a switch of that name, the first module in visibles_ order wins;
    // unset entries before binding are skipped.
    for (const SectionSwitches* module : visibles_)
        if (module)
            if (tarvex::engine::UserDataSet* s = module->source(name))
                return s;
    return nullptr;
}

} // namespace tarvex::reports
