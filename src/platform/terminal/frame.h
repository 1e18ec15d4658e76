// The renderer: a pure function from what the terminal shows now and what
// it should show next to the bytes that get it there. A `Picture` is the
// visible part of the video memory (rows x 80 cells at the top-left of the
// terminal, row for row or with one row left out as row_map.h says, the
// cursor, the blink choice) and the terminal's size; the
// `TerminalState` after a frame adds what the drawing left behind (the
// rendition in force, where the terminal's cursor is), so the next frame
// sends only the cells whose look changed, with the shortest cursor moves.
// A terminal too small for the picture gets a centred notice of the size
// it needs instead; once it is large enough the picture is drawn again.
// No I/O and no global state: a resident host can repaint with it too.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/terminal/pen.h"
#include "platform/terminal/row_map.h"
#include "platform/terminal/terminal_caps.h"
#include "platform/video_memory.h"

namespace dialmap {

struct TerminalSize {
  int rows = 25;
  int cols = 80;
  bool operator==(const TerminalSize&) const = default;
  // Whether `text_rows` rows of the PC's 80 columns fit.
  bool Shows(int text_rows) const {
    return cols >= VideoMemory::kColumns && rows >= RowsNeeded(text_rows);
  }
  // Whether a text mode of `text_rows` is offered: 25 rows always (a
  // smaller terminal shows the size notice until it is made larger), the
  // others where they fit, as the EGA and VGA modes needed their adapters.
  bool Offers(int text_rows) const { return text_rows == 25 || Shows(text_rows); }
};

struct Picture {
  int rows = 25;            // rows of the text mode shown
  std::vector<Cell> cells;  // rows x 80, row by row
  Cursor cursor;
  bool blink = true;
  TerminalSize size;

  bool Fits() const { return size.Shows(rows); }
  // `row` and `col` from 0.
  const Cell& At(int row, int col) const {
    return cells[static_cast<size_t>(row * VideoMemory::kColumns + col)];
  }
};

Picture TakePicture(const VideoMemory& video, TerminalSize size);

struct TerminalState {
  Picture picture;      // on the screen, or waiting behind the notice
  bool notice = false;  // the too-small notice is shown instead
  Pen pen;              // the rendition in force
  bool line_drawing = false;  // the line-drawing set is in force (smacs)
  int row = -1;         // the terminal's cursor, from 0; -1: not known
  int col = -1;
  std::optional<bool> cursor_visible;  // nullopt: not known
  int cursor_style = 0;                // the DECSCUSR style last sent; 0: none yet
};

struct Frame {
  std::string bytes;
  TerminalState state;
};

// `last` null: the terminal's content is not known, so all is drawn afresh.
Frame NewFrame(const TerminalState* last, const Picture& next, const TerminalCaps& caps);

// For `rows` rows of text: "DIALMAP needs a terminal of 80 x 24; this one is 70 x 20"
std::string SizeNotice(int rows, TerminalSize size);

}  // namespace dialmap
