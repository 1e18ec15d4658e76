// The bytes of one frame, built while keeping track of what they do to the
// terminal: where its cursor ends up and which rendition is in force. Each
// cell is reached the shortest way (an absolute move, a column or relative
// move, or writing through a few cells that need the pen already set), and
// a run of blank cells is erased when the terminal does that in fewer bytes.
#pragma once

#include <cstdint>
#include <string>

#include "platform/terminal/frame.h"
#include "platform/terminal/pen.h"
#include "text/cp437.h"

namespace dialmap {

// What a cell shows: a glyph in a pen, or a blank (codes 0, 32 and 255)
// whose pen is reduced to its BlankForm.
struct Look {
  bool blank = true;
  uint8_t ch = ' ';
  Pen pen;
  bool operator==(const Look&) const = default;
};

inline Look LookOf(const Cell& cell, const Pen& pen) {
  if (ShowsBlank(cell.ch)) return Look{true, ' ', BlankForm(pen)};
  return Look{false, cell.ch, pen};
}

// The bytes that show a code page 437 character: its UTF-8 form, or,
// where the locale is not UTF-8, a byte of the line-drawing set (for the
// frames and shades the terminal's acsc has) or of ASCII.
struct Glyph {
  std::string bytes;
  bool line_drawing = false;  // shown in the line-drawing set
};
Glyph GlyphOf(uint8_t ch, const TerminalCaps& caps);

class Painter {
 public:
  Painter(const TerminalCaps& caps, const Picture& next, TerminalState start);

  const TerminalCaps& caps() const { return caps_; }
  // The next picture's paper (see pen.h).
  int paper() const { return paper_; }
  // The look of the next picture's cell (row, col), from 0.
  Look LookAt(int row, int col) const;

  void Write(const std::string& bytes) { bytes_ += bytes; }
  void MoveTo(int row, int col);
  void SetPen(const Pen& pen);
  // sgr0, and out of the line-drawing set: the terminal's defaults.
  void ResetRendition();
  void DrawCell(int row, int col);
  // Erases the run of like blanks from (row, col) if that is shorter than
  // writing it; the number of cells it covered, 0 if it did not.
  int EraseBlanks(int row, int col);

  TerminalState& state() { return state_; }
  std::string& bytes() { return bytes_; }

 private:
  const Pen& PenAt(int row, int col) const;
  // The glyphs of the cells [from, to) of `row` when the pen in force draws
  // them all as the picture wants; empty otherwise.
  std::string WriteThrough(int row, int from, int to) const;
  // The glyph, going into or out of the line-drawing set as it needs.
  void PutGlyph(uint8_t ch);
  void Advance();

  const TerminalCaps& caps_;
  const Picture& next_;
  const int paper_;
  const PenTable pens_;
  TerminalState state_;
  std::string bytes_;
};

}  // namespace dialmap
