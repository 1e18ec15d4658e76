// Screen primitives: texts and attributes stored straight into the video
// memory. Nothing here scrolls or clips; positions are 1-based, row first.
#pragma once

#include <cstdint>
#include <string_view>

#include "data/program.h"

namespace dialmap {

// Writes `text` from (row, col) on, wrapping into the next row; cells
// outside the 80 x 50 buffer are not written. The cursor does not move.
void WriteText(Program& p, std::string_view text, int row, int col, int attr);

// ((fg AND 16) * 8) OR ((bg AND 15) * 16) OR (fg AND 15).
int16_t TextAttribute(int16_t foreground, int16_t background);

// Non-zero: attribute bit 7 blinks; zero: it selects bright backgrounds.
void SetBlink(Program& p, int16_t flag);

// -1 when the 43-row (EGA) / 50-row (VGA) text mode can be shown, else 0.
int16_t HasEGA(const Program& p);
int16_t HasVGA(const Program& p);

// Blanks every row in the foreground colour on the background colour and
// puts the pane position at row 1, column 1.
void ClearPane(Program& p);

// Replaces the attribute of every cell of the rectangle; characters stay.
void PaintAttributes(Program& p, int row1, int col1, int row2, int col2, int attr);

}  // namespace dialmap
