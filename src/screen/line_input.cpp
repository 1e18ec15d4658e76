/*
 * Reads one line by echoing keys into the cells after the prompt. The cursor cell and the typed
 * text move together, one character per cell, and GetKey presents the screen before each wait. The
 * pane position is not touched while typing; Enter alone moves it, to the start of the row below.
 */
#include "screen/line_input.h"

#include <algorithm>

#include "screen/keys.h"
#include "screen/pane.h"
#include "screen/primitives.h"

namespace dialmap {
namespace {

struct Position {
  int row;
  int col;
  bool operator==(const Position&) const = default;
};

Position Forward(Position at) {
  return at.col == VideoMemory::kColumns ? Position{at.row + 1, 1} : Position{at.row, at.col + 1};
}

Position Back(Position at) {
  return at.col == 1 ? Position{at.row - 1, VideoMemory::kColumns} : Position{at.row, at.col - 1};
}

// Past the last cell of the screen the cursor stays on that last cell.
void PlaceCursor(Program& p, Position at) {
  if (at.row > p.settings.rows) at = Position{p.settings.rows, VideoMemory::kColumns};
  p.video().PlaceCursor(at.row, at.col);
}

}  // namespace

std::string ReadLine(Program& p, std::string_view prompt) {
  PrintNormal(p, prompt, line_mode::kStay);
  const Position start{p.pane.row, p.pane.col};
  Position at = start;
  const int16_t echo = TextAttribute(p.settings.highlight, p.settings.background);
  std::string typed;

  PlaceCursor(p, at);
  p.video().ShowCursor(true);
  p.video().SetCursorShape(7, 8);
  for (;;) {
    const Key k = GetKey(p);
    if (key::IsExtended(k)) continue;
    const char c = k[0];
    // Esc leaves the pane position where the prompt left it, unlike Enter.
    if (c == key::kEsc) return std::string();
    if (c == key::kEnter) {
      p.pane = PanePosition{static_cast<int16_t>(at.row + 1), 1};
      return typed;
    }
    if (c == key::kBackspace) {
      // At the start cell nothing is typed, so this check also keeps pop_back from running on an
      // empty text.
      if (at == start) continue;
      at = Back(at);
      WriteText(p, " ", at.row, at.col, echo);
      typed.pop_back();
    } else {
      // The line never runs off the end of the screen.
      if (at.row > p.settings.rows) continue;
      WriteText(p, std::string(1, c), at.row, at.col, echo);
      typed += c;
      at = Forward(at);
    }
    PlaceCursor(p, at);
  }
}

}  // namespace dialmap
