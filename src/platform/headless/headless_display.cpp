/*
 * Reads a page back from video memory as text, keeping blank rows that have text below them.
 */
#include "platform/headless/headless_display.h"

#include "text/text_rules.h"

namespace dialmap {

std::vector<std::string> PageLines(const VideoMemory& video) {
  std::vector<std::string> lines;
  // With 25 rows this reads 1 to 24.
  for (int row = 1; row < video.rows(); ++row) {
    lines.push_back(TrimRight(video.Text(row, 1, VideoMemory::kColumns)));
  }
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

}  // namespace dialmap
