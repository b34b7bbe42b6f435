#pragma once
// A gradient object: a rectangle filled from one colour to another.

#include "View.h"

namespace tarvex::engine {

class GradientView : public View {
public:
    enum class Style { Horizontal, Vertical, Elliptic, Rectangle, VertCenter, HorizCenter };

    explicit GradientView(const QString& typeName = QStringLiteral("TfrxGradientView"));

    FrColor beginColor = kColorWhite;
    FrColor endColor = 0x808080;
    Style style = Style::Horizontal; ///< Horizontal: colours change from left to right

    void readAttributes(AttributeBag& bag) override;
    void writeAttributes(AttributeBag& out) const override;
};

} // namespace tarvex::engine
