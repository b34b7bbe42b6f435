#pragma once
// What expressions see while a report is prepared: variables, system variables, data-set fields and
// aggregates; also the expansion of memo texts (private to the engine).

#include "Expression.h"
#include "MemoView.h"
#include "Report.h"

#include <QDateTime>
#include <QHash>

#include <map>
#include <memory>

namespace tarvex::engine {

class Band;

/// Running totals of one aggregate call in one band.
struct Accumulator {
    struct Sums {
        double sum = 0;
        qint64 count = 0;
        double min = 0;
        double max = 0;
    };
    QString function;
    std::shared_ptr<const Expression> argument;
    const Band* dataBand = nullptr;
    Sums now;
    Sums beforeRow; // the totals before the last record was added
    /// Kept per column of a cross table (a footer cell under a vertical data band sums its own column):
    /// the totals by column, fed while the data rows' cells are laid out.
    bool perColumn = false;
    std::map<qint64, Sums> columns;
    void add(double v);
    Value value(bool excludeLastRow) const;
    static void add(Sums& s, double v);
    Value valueOf(const Sums& s) const;
};

class ReportContext : public ExpressionContext {
public:
    explicit ReportContext(Report& report);

    std::optional<Value> variable(const QString& name) override;
    std::optional<Value> field(const QString& dataSet, const QString& fieldName) override;
    std::optional<Value> aggregate(const AggregateCall& call) override;
    std::optional<Value> call(const QString& upperName, const std::vector<Value>& args,
                              QString& error) override;
    std::optional<Value> element(const QString& name, const std::vector<Value>& indices,
                                 QString& error) override;

    /// The parsed expression for a text (cached); invalid with *error on a syntax error.
    const Expression& parsed(const QString& text, QString* error);
    /// Evaluates `text`; on failure returns nullopt and records a warning mentioning `where`.
    std::optional<Value> evaluate(const QString& text, const QString& where);

    /// The text a memo prints: its [expressions] replaced by their formatted values.
    QString expandMemo(const MemoView& memo);

    // Aggregates: registered per (call, band holding it), fed by a data band, cleared after the band that
    // holds them is printed.
    /// `perColumn`: the call stands in a cross-table cell and sums its column (accumulateColumn).
    void registerAggregate(const AggregateCall& call, const Band* container, const Band* dataBand,
                           bool perColumn = false);
    /// The record of `dataBand` counts in the aggregates it feeds (those kept per column excepted).
    void accumulate(const Band* dataBand);
    /// The record of `dataBand` counts in the per-column aggregates it feeds, for the cross-table column
    /// being laid out (`verticalColumn`).
    void accumulateColumn(const Band* dataBand);
    void resetAggregates(const Band* container, bool keepLastRow);
    bool hasAggregates() const { return !accumulators_.isEmpty(); }

    // State the system variables read.
    const Band* currentBand = nullptr;
    int page = 1;
    int totalPages = 0;
    int line = 0;
    /// While a cross-tab cell is laid out: its row and column among the cross-tab's values (from 0);
    /// -1 elsewhere.
    int crossRow = -1;
    int crossColumn = -1;
    /// While the cells of a cross table's column are laid out: which column (vertical band and record);
    /// -1 elsewhere.
    qint64 verticalColumn = -1;
    bool excludeLastRow = false;       ///< page footers printed because the current record did not fit
    const Band* lastRowBand = nullptr; ///< the data band of the record accumulated last
    /// Names the report does not know itself: the template script's variables and functions, object
    /// properties. Asked after the system variables and before the report variables.
    ExpressionContext* extension = nullptr;
    /// While a memo's highlight condition is evaluated: `Value` there is the memo's value.
    const MemoView* valueMemo = nullptr;
    QDateTime startTime;

private:
    struct Segment {
        bool isExpression = false;
        QString text;     // literal text, or the expression without brackets and format suffix
        QChar formatKind; // display-format suffix kind ('n', 'd', 'b', 'f' ...), null when none
        QString format;
        /// The parsed expression, kept with the segment once it has been evaluated: a memo printed
        /// on every row then skips the expression lookup.
        mutable std::shared_ptr<const Expression> parsed;
    };
    using Segments = std::vector<Segment>;
    const Segments& segments(const QString& text);
    std::optional<Value> evaluate(const Segment& seg, const QString& where);
    QString formatValue(const Value& v, const MemoView& memo, const Segment& seg);

    Report& report_;
    QHash<QString, Expression> exprCache_;
    QHash<QString, QString> exprErrors_;
    QHash<QString, std::shared_ptr<Segments>> segmentCache_;
    QHash<QPair<const void*, const Band*>, std::shared_ptr<Accumulator>> accumulators_;
    QHash<const Band*, std::vector<std::shared_ptr<Accumulator>>> byDataBand_;
    QHash<const Band*, std::vector<std::shared_ptr<Accumulator>>> byContainer_;
    int variableDepth_ = 0;
};

} // namespace tarvex::engine
