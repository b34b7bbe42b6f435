#pragma once
// Draws template objects as the designer shows them: texts with their [expressions] unevaluated,
// lines, shapes and pictures at their place and size.

#include "Object.h"

#include <QPainter>

namespace tarvex::designer {

class ObjectPainter {
public:
    /**
     * Draws `object` into `rect`. The painter works in report units (1/96 inch). Objects without
     * a frame get a faint outline so that an empty text can still be found on the sheet.
     */
    static void paint(QPainter& painter, const engine::Object& object, const QRectF& rect);
};

} // namespace tarvex::designer
