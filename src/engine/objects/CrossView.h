#pragma once
// A cross-tab object: records summed into a grid, one row per value of its row fields, one column per
// value of its column fields, with totals. The records come from a data set (TfrxDBCrossView) or from
// the script's AddValue calls (TfrxCrossView). The look of each kind of cell comes from the sample memos
// the template keeps in its property stream.

#include "MemoView.h"
#include "Value.h"

#include <memory>
#include <vector>

namespace tarvex::engine {

/// One record a script gave a cross-tab (AddValue): its row and column header values and its cell values.
struct CrossRecord {
    QStringList rows;
    QStringList columns;
    std::vector<Value> cells;
};

class CrossView : public View {
public:
    /// `fedByScripts`: the cross reads no data set; scripts give its records (TfrxCrossView).
    explicit CrossView(const QString& typeName = QStringLiteral("TfrxDBCrossView"),
                       bool fedByScripts = false);

    QString dataSetName;
    QString dataSetComponent;
    QStringList rowFields;
    QStringList columnFields;
    QStringList cellFields;
    bool showRowTotal = true;
    bool showColumnTotal = true;
    bool showCorner = true;
    bool plainCells = false; ///< several cell fields side by side in a cell instead of one under another

    /// The aggregate of each cell field, in the order of cellFields (0 none, 1 sum, 2 min, 3 max,
    /// 4 average, 5 count); a field without an entry is summed.
    QList<int> cellFunctions;
    /// The order of each row and column field's values (0 ascending, 1 descending, 2 as the data come).
    QList<int> rowSort;
    QList<int> columnSort;

    /// Sample memos by kind ("cellmemos", "columnmemos", "rowmemos", "columntotalmemos", "rowtotalmemos",
    /// "cornermemos"), in stream order; empty kinds fall back to a plain framed memo.
    std::vector<std::pair<QString, std::shared_ptr<MemoView>>> samples;
    /// Script handlers the sample memos name (OnBeforePrint ...); cells do not run them.
    QStringList sampleEvents;
    /// The first sample of a kind, or null.
    const MemoView* sample(const QString& kind) const;

    QString boundDataSetName() const { return dataSetName.isEmpty() ? dataSetComponent : dataSetName; }

    /// A cross fed by scripts: its numbers of row, column and cell levels stand for the field lists,
    /// and the records are those added since it last printed.
    bool manualData = false;
    int rowLevels = 1;
    int columnLevels = 1;
    int cellLevels = 1;
    std::vector<CrossRecord> addedRecords;
    /// The cross printed right of this one (NextCross), `nextCrossGap` apart; empty for none.
    QString nextCross;
    double nextCrossGap = 0;
    /// Cross-tabs wider than the page continue below rather than on the right.
    bool downThenAcross = false;

    void readAttributes(AttributeBag& bag) override;
    void writeAttributes(AttributeBag& out) const override;

private:
    QString propData_; // written back as read
};

} // namespace tarvex::engine
