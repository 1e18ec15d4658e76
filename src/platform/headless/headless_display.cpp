#include "platform/headless/headless_display.h"

namespace dialmap {

std::vector<std::string> PageLines(const VideoMemory& video) {
  std::vector<std::string> lines;
  for (int row = 1; row < video.rows(); ++row) {
    std::string line;
    for (int col = 1; col <= VideoMemory::kColumns; ++col) {
      line += static_cast<char>(video.At(row, col).ch);
    }
    line.erase(line.find_last_not_of(' ') + 1);
    lines.push_back(line);
  }
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

}  // namespace dialmap
