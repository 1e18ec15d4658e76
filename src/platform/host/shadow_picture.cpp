#include "platform/host/shadow_picture.h"

// Not built yet.
namespace dialmap {

void CopyShadowToVideo(const ShadowScreen&, VideoMemory&) {}
int NearestDosColor(const ShadowColor&, int fallback) { return fallback; }

}  // namespace dialmap
