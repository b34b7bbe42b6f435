#pragma once
// What a report page draws beneath its bands: the background picture and the frame around the printable
// area (private to the engine).

#include "Page.h"
#include "PreparedReport.h"

namespace tarvex::engine {

/// The page's background picture (the whole paper) and frame (around the margins), in page coordinates.
/// *unreadable is set when the page has picture data that is not an image.
std::vector<PreparedElement> pageDecoration(const Page& page, bool* unreadable);

} // namespace tarvex::engine
