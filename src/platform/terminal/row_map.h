// Which terminal row shows which row of the text screen. A terminal with
// the text mode's rows shows them row for row. The 25-row mode also fits
// 24 rows, the default size of most terminals: the pane never writes the
// next-to-last row (a page ends on row 23, the prompts are on row 25), so
// the terminal's last row shows row 25, or row 24 when row 25 holds
// nothing and row 24 something (a typed line that ran on past the pane).
// A row holds something when it shows a character other than a blank or
// the visible cursor, so the cursor is seen where the next typed
// character goes; a cursor on the row left out is not shown. Only what
// the terminal is sent changes: the text screen stays 25 rows in every
// other respect. The 43- and 50-row modes need all their rows.
#pragma once

#include <span>

#include "platform/video_memory.h"

namespace dialmap {

// The terminal rows that a text mode of `text_rows` rows needs.
int RowsNeeded(int text_rows);

struct RowMap {
  int hidden = -1;  // the text row (from 0) the terminal leaves out; -1: none

  // The text row that terminal row `row` shows, both from 0.
  int TextRow(int row) const { return hidden >= 0 && row >= hidden ? row + 1 : row; }
  // The terminal row that shows text row `row`, both from 0; -1 for the
  // row left out.
  int TerminalRow(int row) const {
    if (hidden < 0 || row < hidden) return row;
    return row == hidden ? -1 : row - 1;
  }
  bool operator==(const RowMap&) const = default;
};

// The rows of `cells` (the text mode's rows of 80 cells, row by row) on a
// terminal of `terminal_rows` rows, at least RowsNeeded of them; `cursor`
// 1-based, as the video memory has it.
RowMap MapRows(std::span<const Cell> cells, const Cursor& cursor, int terminal_rows);

}  // namespace dialmap
