// The main menu's screen: a shaded backdrop on every row, a double-line
// box with the title, the subtitle and the items, its drop shadow, and the
// selection bar. The box's top row T depends only on the screen rows; the
// bar of item n covers columns 23 to 57 of row T + 3 + n. Everything is
// drawn with the program's normal and highlight attributes, which the
// caller computes first.
#pragma once

#include <cstdint>

#include "data/program.h"

namespace dialmap {

// Rows / 2 - 6, halves to even: 6 for 25 rows, 16 for 43, 19 for 50.
int16_t MenuTopRow(int16_t rows);

// Backdrop, box, texts and shadow; the bar on item 1.
void DrawMenu(Program& p);

// The bar of `item` (its digit) shown in the foreground colour on black,
// or taken away again (the normal attribute).
void ShowBar(Program& p, int16_t top, char item);
void HideBar(Program& p, int16_t top, char item);

}  // namespace dialmap
