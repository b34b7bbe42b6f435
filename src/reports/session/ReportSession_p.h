#pragma once
// What the data module's sources share between its files.

#include "ReportSession.h"
#include "RowSources.h"

namespace tarvex::reports {

struct ReportSession::RowSource {
    const RowSourceInfo* info = nullptr;
    tarvex::engine::UserDataSet dataSet;
    int slot = -1; ///< index into indexSlots_; -1 for record-number sources
    std::function<void()> refill;
    RowSource* detail = nullptr;
    std::function<int()> detailCount;

    explicit RowSource(const RowSourceInfo& i) : info(&i), dataSet(QString::fromUtf8(i.userName)) {}
};

} // namespace tarvex::reports
