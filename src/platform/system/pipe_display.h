// The display of a run whose output goes to a pipe or a file: nothing is
// drawn, and every finished page is written out as UTF-8 text lines.
#pragma once

#include "platform/display.h"

namespace dialmap {

class PipeDisplay : public Display {
 public:
  explicit PipeDisplay(int fd) : fd_(fd) {}
  void Present(const VideoMemory&) override {}
  void PageComplete(const VideoMemory& video) override;
  bool CanShowRows(int) const override { return true; }

 private:
  int fd_;
};

}  // namespace dialmap
