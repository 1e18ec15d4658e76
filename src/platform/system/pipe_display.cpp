/*
 * Joins the rows of a finished page into one string, a newline after each, writes it with a single
 * WriteAll call and throws on a nonzero errno.
 */
#include "platform/system/pipe_display.h"

#include <cstring>
#include <string>

#include "platform/headless/headless_display.h"
#include "platform/system/write_all.h"

namespace dialmap {

void PipeDisplay::PageComplete(const VideoMemory& video) {
  std::string text;
  for (const std::string& line : PageLines(video)) text += Cp437ToCharset(line, charset_) + "\n";
  if (const int error = WriteAll(fd_, text); error != 0) {
    throw OutputError(std::string("cannot write the output: ") + std::strerror(error));
  }
}

}  // namespace dialmap
