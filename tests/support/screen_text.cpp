/*
 * Reads rows of video memory back as text, with TextAt as the common path.
 */
#include "support/screen_text.h"

namespace dialmap::testing {

std::string Row(const VideoMemory& video, int row) { return TextAt(video, row, 1, 80); }

std::string RowTrimmed(const VideoMemory& video, int row) {
  std::string text = Row(video, row);
  // In a blank row the search gives npos, and npos + 1 wraps to 0, so everything is erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::string TextAt(const VideoMemory& video, int row, int col, int length) {
  return video.Text(row, col, length);
}

uint8_t AttrAt(const VideoMemory& video, int row, int col) { return video.At(row, col).attr; }

}  // namespace dialmap::testing
