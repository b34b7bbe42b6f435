#pragma once
// The template editor's gift to the designer's preview: the job the host published, filled into
// the edited template by the same report drivers a print run uses.

#include "JobPreview.h"

#include <array>
#include <cstdint>

namespace tarvex::app {

/**
 * The job preview for templates of `templateKind` (1 chromatogram and method, 2 noise, 3
 * statistics, 4 retention-time lock, 5 graduation, 6 packet). Each preview runs the report's
 * dispatch branch in a data module of its own, as a fresh print run would, with the edited
 * template in place of the built-in one and no assigned template file; the prepared pages are kept
 * instead of printed. The host's unread marks stay as they are, and what the run says goes into
 * the preview's notes or, when it ends without pages, into the message.
 */
tarvex::designer::JobPreview MakeJobPreview(int templateKind);

/// The job mask that prints the report of a template kind with the blocks the header announces; 0
/// when the job holds nothing for it.
int JobPreviewMask(int templateKind, const std::array<std::uint8_t, 96>& header);

} // namespace tarvex::app
