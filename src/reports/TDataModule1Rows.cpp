// The row sources of the report data module: each step moves a row index of the module and
// calls the table's refill routine, which the report drivers install.

#include "TDataModule1_p.h"

#include "RowSources.h"
#include "TVisibilityModule.h"

#include <QHash>

namespace {
// Step codes passed to step() as an int: First puts the row index back to its start, Next adds one
// and Prior subtracts one.
enum Step { First, Next, Prior };
}

// Builds one RowSource per entry of RowSources() and sets its row count to the stored count. Each
// source that does not start by record number gets a slot in indexSlots_. If its sharedIndex names
// a source seen earlier, it reuses that slot; otherwise it appends a new zero slot. For example, A
// gets slot 0, B sharing "A" also gets slot 0, and C gets slot 1. Record-number sources keep slot
// -1. Sharing only works when the named source comes earlier in the list.
void TDataModule1::createRowSources() {
    QHash<QString, int> slotOf;
    for (const TRowSourceInfo& info : RowSources()) {
        auto source = std::make_unique<RowSource>(info);
        source->dataSet.setRangeEndCount(info.storedCount);
        if (info.start != TRowStart::RecordNumber) {
            const QString name = QString::fromLatin1(info.name);
            const QString shared = info.sharedIndex ? QString::fromLatin1(info.sharedIndex) : QString();
            if (!shared.isEmpty() && slotOf.contains(shared)) {
                source->slot = slotOf.value(shared);
            } else {
                source->slot = static_cast<int>(indexSlots_.size());
                indexSlots_.push_back(0);
            }
            slotOf.insert(name, source->slot);
        }
        // The lambdas keep the raw pointer. It stays valid after the unique_ptr moves into rows_,
        // because only the owning pointer moves and the RowSource stays where it is.
        RowSource* raw = source.get();
        raw->dataSet.onFirst = [this, raw] { step(*raw, First); };
        raw->dataSet.onNext = [this, raw] { step(*raw, Next); };
        raw->dataSet.onPrior = [this, raw] { step(*raw, Prior); };
        rows_.push_back(std::move(source));
    }

    // Bind each source to the reports that list it.
    for (const auto& row : rows_) {
        // reports is a zero-terminated string of letters. Each letter adds the data set to one
        // report, unknown letters are skipped, and a repeated letter calls addDataSet again.
        for (const char* r = row->info->reports; *r; ++r) {
            switch (*r) {
            case 'C': CommonReport().addDataSet(&row->dataSet); break;
            case 'G': GRAD1Report().addDataSet(&row->dataSet); break;
            case 'R': RTLReport().addDataSet(&row->dataSet); break;
            case 'S': StaticReport().addDataSet(&row->dataSet); break;
            case 'P': PacketReport().addDataSet(&row->dataSet); break;
            case 'H': ShodReport().addDataSet(&row->dataSet); break;
            default: break;
            }
        }
    }
}

// Linear search by name that returns the first match, or null when no source has that name.
TDataModule1::RowSource* TDataModule1::find(const QString& name) const {
    for (const auto& row : rows_)
        if (name == QLatin1String(row->info->name))
            return row.get();
    return nullptr;
}

tarvex::engine::UserDataSet* TDataModule1::rowSource(const QString& name) const {
    RowSource* row = find(name);
    return row ? &row->dataSet : nullptr;
}

// Returns a reference into indexSlots_, so sources that share a slot see the same index. Unknown
// names and record-number sources get a static dummy, which is reset to -1 on each such call.
int& TDataModule1::rowIndex(const QString& name) {
    static int none = -1;
    RowSource* row = find(name);
    if (!row || row->slot < 0) {
        none = -1;
        return none;
    }
    return indexSlots_[static_cast<std::size_t>(row->slot)];
}

void TDataModule1::setRefill(const QString& name, std::function<void()> refill) {
    if (RowSource* row = find(name))
        row->refill = std::move(refill);
}

// An unknown master does nothing. An unknown detail leaves detail null, so step() skips the
// rewind.
void TDataModule1::setDetail(const QString& master, const QString& detail, std::function<int()> count) {
    RowSource* m = find(master);
    if (!m)
        return;
    m->detail = find(detail);
    m->detailCount = std::move(count);
}

// Moves the index first, then refills, then resets the detail. Refill and detailCount therefore
// read the new index. With TRowStart::One, First gives 1, Next gives 2 and Prior gives 1 again. A
// source without a slot only refills.
void TDataModule1::step(RowSource& source, int how) {
    if (source.slot >= 0) {
        int& index = indexSlots_[static_cast<std::size_t>(source.slot)];
        const int start = source.info->start == TRowStart::One ? 1 : 0;
        index = how == First ? start : how == Next ? index + 1 : index - 1;
    }
    // In design mode the index still moves, but no refill or detail work is done.
    if (designMode)
        return;
    if (source.refill)
        source.refill();
    // A master row owns a detail table: give the detail its count and rewind it.
    if (source.detail && source.detailCount) {
        // The count is set before the rewind, so the detail starts over on the master's current
        // range.
        source.detail->dataSet.setRangeEndCount(source.detailCount());
        source.detail->dataSet.first();
    }
}

// Keeps pointers to the four modules in the order noise, method, rtl, report; section() searches
// them in that order. The three switch lists limit which sections the packet, noise and statistics
// bindings cover.
void TDataModule1::BindVisibilityModules(const TVisibilityModule& noise, const TVisibilityModule& method,
                                         const TVisibilityModule& rtl, const TVisibilityModule& report) {
    static constexpr const char* kPacketSwitches[] = {"PacketComment", "PacketUnlimRepeat", "PacketDetector"};
    static constexpr const char* kNoiseSwitches[] = {"NoisePrintPage1", "NoisePrintPage2", "NoisePrintPage3",
                                                     "NoisePrintN1",    "NoisePrintN2",    "NoisePrintN3",
                                                     "NoisePrintN4",    "NoisePrintN5",    "NoisePrintN6",
                                                     "NoisePrintN7",    "NoisePrintN8",    "EZDInput"};
    static constexpr const char* kStatisticsSwitches[] = {"StaticCalcPrint", "StaticNotCalcPrint",
                                                          "StaticAnormPrint"};
    visibles_ = {&noise, &method, &rtl, &report};
    report.bindTo(CommonReport());
    method.bindTo(CommonReport());
    report.bindTo(PacketReport(), kPacketSwitches);
    noise.bindTo(NoiseReport(), kNoiseSwitches);
    noise.bindTo(StaticReport(), kStatisticsSwitches);
    rtl.bindTo(RTLReport());
}

// Returns the first module's match. Modules not yet bound (null) are skipped, and the result is
// null when no module knows the name.
tarvex::engine::UserDataSet* TDataModule1::section(const QString& name) const {
    for (const TVisibilityModule* module : visibles_)
        if (module)
            if (tarvex::engine::UserDataSet* s = module->source(name))
                return s;
    return nullptr;
}
