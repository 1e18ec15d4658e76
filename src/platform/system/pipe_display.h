// The display of a run whose output goes to a pipe or a file: nothing is
// drawn, and every finished page is written out as text lines in the
// character set of the user's locale. Output that cannot be written (a
// full disk, a closed descriptor, a reader gone while SIGPIPE is ignored)
// ends the run: PageComplete throws OutputError.
#pragma once

#include <stdexcept>

#include "platform/display.h"
#include "text/charset.h"

namespace dialmap {

struct OutputError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class PipeDisplay : public Display {
 public:
  explicit PipeDisplay(int fd, Charset charset = Charset::kUtf8) : fd_(fd), charset_(charset) {}
  void Present(const VideoMemory&) override {}
  void PageComplete(const VideoMemory& video) override;
  bool CanShowRows(int) const override { return true; }

 private:
  int fd_;
  Charset charset_;
};

}  // namespace dialmap
