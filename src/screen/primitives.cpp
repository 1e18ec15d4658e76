/*
 * Turns screen positions into cell indexes and stores characters and attributes in the video
 * memory; the user sees them when the display is next presented. Colours pass through
 * TextAttribute, which packs them into the one attribute byte of a cell.
 */
#include "screen/primitives.h"

#include <string>

namespace dialmap {

void WriteText(Program& p, std::string_view text, int row, int col, int attr) {
  const int first = VideoMemory::IndexOf(row, col);
  const auto attribute = static_cast<uint8_t>(attr & 0xFF);
  for (size_t i = 0; i < text.size(); ++i) {
    // Rows follow each other in the buffer, so counting the index on wraps into the next row.
    const long index = first + static_cast<long>(i);
    if (index >= VideoMemory::kCells) break;
    p.video().SetCell(static_cast<int>(index), Cell{static_cast<uint8_t>(text[i]), attribute});
  }
}

int16_t TextAttribute(int16_t foreground, int16_t background) {
  // Foreground 30 on background 1 gives 128 + 16 + 14 = 158.
  return static_cast<int16_t>(((foreground & 16) * 8) | ((background & 15) * 16) | (foreground & 15));
}

void SetBlink(Program& p, int16_t flag) { p.video().SetBlink(flag != 0); }

int16_t HasEGA(const Program& p) { return p.platform.display.CanShowRows(43) ? -1 : 0; }

int16_t HasVGA(const Program& p) { return p.platform.display.CanShowRows(50) ? -1 : 0; }

void ClearPane(Program& p) {
  const std::string blanks(VideoMemory::kColumns, ' ');
  const int16_t attr = TextAttribute(p.settings.foreground, p.settings.background);
  for (int row = 1; row <= p.settings.rows; ++row) WriteText(p, blanks, row, 1, attr);
  p.pane = PanePosition{1, 1};
}

void PaintAttributes(Program& p, int row1, int col1, int row2, int col2, int attr) {
  for (int col = col1; col <= col2; ++col) {
    for (int row = row1; row <= row2; ++row) {
      // A column outside 1 to 80 would index a cell of a neighbouring row.
      if (col < 1 || col > VideoMemory::kColumns) continue;
      p.video().SetAttribute(VideoMemory::IndexOf(row, col), static_cast<uint8_t>(attr & 0xFF));
    }
  }
}

}  // namespace dialmap
