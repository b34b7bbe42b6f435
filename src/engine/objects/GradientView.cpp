/*
 * Reads and writes a gradient's two colours and its style on top of the base view attributes. One
 * name-to-style table serves both directions, and the colours and style are written only when they
 * differ from their defaults.
 */
#include "GradientView.h"

#include <array>

namespace tarvex::engine {

namespace {

// Reading and writing both search this table; a name it lacks cannot be read or written.
const std::array<std::pair<const char*, GradientView::Style>, 6> kStyles{{
    {"gsHorizontal", GradientView::Style::Horizontal},
    {"gsVertical", GradientView::Style::Vertical},
    {"gsElliptic", GradientView::Style::Elliptic},
    {"gsRectangle", GradientView::Style::Rectangle},
    {"gsVertCenter", GradientView::Style::VertCenter},
    {"gsHorizCenter", GradientView::Style::HorizCenter},
}};

} // namespace

GradientView::GradientView(const QString& typeName) : View(typeName, ObjectKind::Gradient) {}

void GradientView::readAttributes(AttributeBag& bag) {
    View::readAttributes(bag);
    beginColor = bag.takeColor(QStringLiteral("BeginColor"), kColorWhite);
    // The default end colour must equal the header initialiser and the check in writeAttributes,
    // or a missing attribute would not read back the same.
    endColor = bag.takeColor(QStringLiteral("EndColor"), 0x808080);
    const QString s = bag.takeString(QStringLiteral("Style"), QStringLiteral("gsHorizontal"));
    // An unrecognised style name matches no entry and leaves style unchanged.
    for (const auto& [styleName, value] : kStyles)
        if (s == QLatin1String(styleName))
            style = value;
}

void GradientView::writeAttributes(AttributeBag& out) const {
    View::writeAttributes(out);
    if (beginColor != kColorWhite)
        out.putInt(QStringLiteral("BeginColor"), beginColor);
    if (endColor != 0x808080)
        out.putInt(QStringLiteral("EndColor"), endColor);
    for (const auto& [styleName, value] : kStyles)
        if (value == style && style != Style::Horizontal)
            out.putString(QStringLiteral("Style"), QLatin1String(styleName));
}

} // namespace tarvex::engine
