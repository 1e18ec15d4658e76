// Reading the video memory back in tests: whole rows as text.
#pragma once

#include <string>

#include "platform/video_memory.h"

namespace dialmap::testing {

// Row `row` (1-based) as 80 code page 437 characters.
std::string Row(const VideoMemory& video, int row);
// The same with trailing blanks removed.
std::string RowTrimmed(const VideoMemory& video, int row);
// `length` characters of row `row` from column `col`.
std::string TextAt(const VideoMemory& video, int row, int col, int length);
uint8_t AttrAt(const VideoMemory& video, int row, int col);

}  // namespace dialmap::testing
