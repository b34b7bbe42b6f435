/*
 * Computes the strokes of a check box mark and reads and writes its attributes. strokes picks the
 * lines for the ticked mark or the unticked look and places most of them in the square from
 * markSquare, while strokeWidth gives the pen width for the same rectangle. The name tables kMarks
 * and kUnmarked serve both readAttributes and writeAttributes. writeAttributes leaves out every
 * value that equals the default the reader assumes.
 */
#include "CheckBoxView.h"

#include <algorithm>
#include <array>

namespace tarvex::engine {

namespace {

// These are the style names in the file; a name found in no table leaves the current style
// unchanged when read.
const std::array<std::pair<const char*, CheckBoxView::Mark>, 4> kMarks{{
    {"csCross", CheckBoxView::Mark::Cross},
    {"csCheck", CheckBoxView::Mark::Check},
    {"csLineCross", CheckBoxView::Mark::LineCross},
    {"csPlus", CheckBoxView::Mark::Plus},
}};

const std::array<std::pair<const char*, CheckBoxView::Unmarked>, 4> kUnmarked{{
    {"usEmpty", CheckBoxView::Unmarked::Empty},
    {"usCross", CheckBoxView::Unmarked::Cross},
    {"usLineCross", CheckBoxView::Unmarked::LineCross},
    {"usMinus", CheckBoxView::Unmarked::Minus},
}};

// The square the mark is drawn in: centred, a sixth of the side left free around it.
QRectF markSquare(const QRectF& rect) {
    // For a 30 by 60 rect the side is 30 and the square is 20, which leaves 5 on each side across
    // the shorter dimension.
    const double side = std::min(rect.width(), rect.height());
    const double inner = side * 2 / 3;
    return QRectF(rect.center().x() - inner / 2, rect.center().y() - inner / 2, inner, inner);
}

std::vector<QLineF> cross(const QRectF& s) {
    return {QLineF(s.topLeft(), s.bottomRight()), QLineF(s.bottomLeft(), s.topRight())};
}

std::vector<QLineF> plus(const QRectF& s) {
    return {QLineF(QPointF(s.left(), s.center().y()), QPointF(s.right(), s.center().y())),
            QLineF(QPointF(s.center().x(), s.top()), QPointF(s.center().x(), s.bottom()))};
}

} // namespace

CheckBoxView::CheckBoxView(const QString& typeName) : View(typeName, ObjectKind::CheckBox) {}

double CheckBoxView::strokeWidth(const QRectF& rect) {
    // This is a tenth of the shorter side, but at least 1: 30 by 20 gives 2, and 8 by 8 gives 1.
    return std::max(1.0, std::min(rect.width(), rect.height()) / 10);
}

std::vector<QLineF> CheckBoxView::strokes(bool ticked, const QRectF& rect) const {
    // An empty or inverted rect draws nothing.
    if (rect.width() <= 0 || rect.height() <= 0)
        return {};
    const QRectF s = markSquare(rect);
    if (ticked) {
        switch (mark) {
        case Mark::Cross: return cross(s);
        case Mark::Plus: return plus(s);
        // LineCross spans the whole rect inset by 1, not the mark square.
        case Mark::LineCross: return cross(rect.adjusted(1, 1, -1, -1));
        case Mark::Check: {
            // The tick runs down from the left edge at 55% of the height to the bottom at 38% of
            // the width, then up to the top-right corner.
            const QPointF a(s.left(), s.top() + s.height() * 0.55);
            const QPointF b(s.left() + s.width() * 0.38, s.bottom());
            const QPointF c(s.right(), s.top());
            return {QLineF(a, b), QLineF(b, c)};
        }
        }
        // Reached only for a value outside the enum.
        return {};
    }
    switch (unmarked) {
    case Unmarked::Empty: return {};
    case Unmarked::Cross: return cross(s);
    case Unmarked::LineCross: return cross(rect.adjusted(1, 1, -1, -1));
    case Unmarked::Minus:
        return {QLineF(QPointF(s.left(), s.center().y()), QPointF(s.right(), s.center().y()))};
    }
    return {};
}

void CheckBoxView::readAttributes(AttributeBag& bag) {
    View::readAttributes(bag);
    // An absent Checked means ticked, matching writeAttributes, which writes it only when false.
    checked = bag.takeBool(QStringLiteral("Checked"), true);
    expression = bag.takeString(QStringLiteral("Expression"));
    dataSetName = bag.takeString(QStringLiteral("DataSetName"));
    dataSetComponent = bag.takeString(QStringLiteral("DataSet"));
    dataField = bag.takeString(QStringLiteral("DataField"));
    checkColor = bag.takeColor(QStringLiteral("CheckColor"), kColorBlack);
    const QString m = bag.takeString(QStringLiteral("CheckStyle"), QStringLiteral("csCheck"));
    for (const auto& [styleName, value] : kMarks)
        if (m == QLatin1String(styleName))
            mark = value;
    const QString u = bag.takeString(QStringLiteral("UncheckStyle"), QStringLiteral("usEmpty"));
    for (const auto& [styleName, value] : kUnmarked)
        if (u == QLatin1String(styleName))
            unmarked = value;
}

void CheckBoxView::writeAttributes(AttributeBag& out) const {
    View::writeAttributes(out);
    // Each attribute is written only when it differs from the default readAttributes assumes, so
    // reading the output back gives the same values.
    if (!checked)
        out.putBool(QStringLiteral("Checked"), false);
    if (!expression.isEmpty())
        out.putString(QStringLiteral("Expression"), expression);
    if (!dataSetName.isEmpty())
        out.putString(QStringLiteral("DataSetName"), dataSetName);
    if (!dataSetComponent.isEmpty())
        out.putString(QStringLiteral("DataSet"), dataSetComponent);
    if (!dataField.isEmpty())
        out.putString(QStringLiteral("DataField"), dataField);
    if (checkColor != kColorBlack)
        out.putInt(QStringLiteral("CheckColor"), checkColor);
    // csCheck and usEmpty are the reader's defaults and are never written.
    for (const auto& [styleName, value] : kMarks)
        if (value == mark && mark != Mark::Check)
            out.putString(QStringLiteral("CheckStyle"), QLatin1String(styleName));
    for (const auto& [styleName, value] : kUnmarked)
        if (value == unmarked && unmarked != Unmarked::Empty)
            out.putString(QStringLiteral("UncheckStyle"), QLatin1String(styleName));
}

} // namespace tarvex::engine
