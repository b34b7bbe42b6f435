#pragma once
// Turns a gradient object into a picture of its colour run (private to the engine).

#include "GradientView.h"
#include "PreparedReport.h"

namespace tarvex::engine {

/// The gradient of `view` drawn into `rect`: a small image that the output scales to the rectangle.
ImageItem layoutGradient(const GradientView& view, const QRectF& rect);

} // namespace tarvex::engine
