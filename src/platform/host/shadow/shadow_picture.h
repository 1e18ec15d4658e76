// The session's screen as the menu's video memory holds it, so that saving
// and restoring the screen work there as everywhere: the first rows of 80
// cells in the nearest code page 437 character ('?' for none) and the
// nearest of the 16 DOS colours, and the cursor. The exact screen comes
// back from the shadow, not from these cells.
#pragma once

#include "platform/host/shadow/shadow_view.h"
#include "platform/video_memory.h"

namespace dialmap {

void CopyShadowToVideo(const ShadowView& shadow, VideoMemory& video);

// The DOS colour (0-15) nearest to `color`; `fallback` for the default.
int NearestDosColor(const ShadowColor& color, int fallback);

}  // namespace dialmap
