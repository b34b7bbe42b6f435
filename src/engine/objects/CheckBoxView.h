#pragma once
// A check box: a mark drawn in a box, ticked or not by a fixed state, an expression or a data field.

#include "View.h"

#include <QLineF>
#include <QRectF>

#include <vector>

namespace tarvex::engine {

class CheckBoxView : public View {
public:
    /// The mark of a ticked box.
    enum class Mark { Cross, Check, LineCross, Plus };
    /// What an unticked box shows.
    enum class Unmarked { Empty, Cross, LineCross, Minus };

    explicit CheckBoxView(const QString& typeName = QStringLiteral("TfrxCheckBoxView"));

    bool checked = true; ///< the state when neither expression nor data field decides it
    QString expression;  ///< evaluated for the state when not empty
    QString dataSetName; ///< with dataField: the field read for the state otherwise
    QString dataSetComponent;
    QString dataField;
    Mark mark = Mark::Check;
    Unmarked unmarked = Unmarked::Empty;
    FrColor checkColor = kColorBlack;

    /// The strokes of the mark (ticked) or of the unticked look in `rect`: a square in its middle
    /// with a small margin. None for an empty unticked box.
    std::vector<QLineF> strokes(bool ticked, const QRectF& rect) const;
    /// The width of the mark's strokes in `rect`.
    static double strokeWidth(const QRectF& rect);

    void readAttributes(AttributeBag& bag) override;
    void writeAttributes(AttributeBag& out) const override;
};

} // namespace tarvex::engine
