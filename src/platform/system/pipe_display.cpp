#include "platform/system/pipe_display.h"

#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/headless/headless_display.h"
#include "text/cp437.h"

namespace dialmap {
namespace {

void WriteAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // a closed pipe: the reader is gone, nothing to do
    done += static_cast<size_t>(n);
  }
}

}  // namespace

void PipeDisplay::PageComplete(const VideoMemory& video) {
  std::string text;
  for (const std::string& line : PageLines(video)) text += Cp437ToUtf8(line) + "\n";
  WriteAll(fd_, text);
}

}  // namespace dialmap
