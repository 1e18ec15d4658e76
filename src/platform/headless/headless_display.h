// A display with no screen: it counts presents and keeps the finished
// pages, for tests. Which text modes it can show is up to the test.
#pragma once

#include <string>
#include <vector>

#include "platform/display.h"

namespace dialmap {

// The visible rows of `video` above the prompt row, trailing blanks and
// trailing empty rows removed, as code page 437 lines.
std::vector<std::string> PageLines(const VideoMemory& video);

class HeadlessDisplay : public Display {
 public:
  void Present(const VideoMemory&) override { ++presents_; }
  void PageComplete(const VideoMemory& video) override { pages_.push_back(PageLines(video)); }
  bool CanShowRows(int rows) const override {
    return rows == 25 || (rows == 43 && ega_) || (rows == 50 && vga_);
  }

  void SetAdapters(bool ega, bool vga) {
    ega_ = ega;
    vga_ = vga;
  }
  int presents() const { return presents_; }
  const std::vector<std::vector<std::string>>& pages() const { return pages_; }

 private:
  int presents_ = 0;
  bool ega_ = true;
  bool vga_ = true;
  std::vector<std::vector<std::string>> pages_;
};

}  // namespace dialmap
