// What shows the video memory to the user. A terminal draws it; a pipe
// prints each finished page as text; tests need neither.
#pragma once

#include "platform/video_memory.h"

namespace dialmap {

class Display {
 public:
  virtual ~Display() = default;
  // Bring the user's view up to date with `video` (before every wait).
  virtual void Present(const VideoMemory& video) = 0;
  // A page of output is complete and about to get its end-of-page prompt.
  virtual void PageComplete(const VideoMemory& video) { (void)video; }
  // Whether a text mode of `rows` rows can be shown (the 43- and 50-row
  // modes once needed an EGA or a VGA adapter).
  virtual bool CanShowRows(int rows) const = 0;
};

}  // namespace dialmap
