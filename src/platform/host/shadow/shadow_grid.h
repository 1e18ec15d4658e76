// One buffer of the shadow's cells (the main or the alternate screen),
// made for output that scrolls: rows are a ring of lines, so a scroll of
// the whole screen turns the ring (a scroll of part of it turns the lines
// of that part), and a line holds its cells only as far as they were
// written since it was last blanked: the rest read as its blank. Erased
// cells keep only the background of the pen they were erased with, as
// terminals erase. Wide characters never lose one half alone: whatever
// overwrites or erases one half blanks the other.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/host/shadow/shadow_cells.h"

namespace dialmap {

class ShadowGrid {
 public:
  ShadowGrid(int rows, int cols);
  ShadowGrid(const ShadowGrid&) = delete;  // its lines point into its cells
  ShadowGrid& operator=(const ShadowGrid&) = delete;

  int rows() const { return rows_; }
  int cols() const { return cols_; }
  const ShadowCell& At(int row, int col) const {
    const Line& line = LineAt(row);
    return col < line.filled ? line.cells[col] : line.blank;
  }

  // `chars` (code points, as char32_t or libvterm's uint32_t) ends at a 0
  // or after ShadowCell::kMaxChars.
  template <typename Char>
  void Put(int row, int col, const Char* chars, int width, const ShadowPen& pen);
  // Plain ASCII, a character a cell, from (row, col) to the row's end at most.
  void PutAscii(int row, int col, std::string_view text, const ShadowPen& pen);
  // Rows [top, bottom) and columns [left, right).
  void Erase(int top, int bottom, int left, int right, const ShadowPen& pen);
  // Moves the rectangle's content up by `down` rows (down by -down) and
  // left by `right_by` columns, erasing what comes free.
  void Scroll(int top, int bottom, int left, int right, int down, int right_by,
              const ShadowPen& pen);
  // Rows and columns cut or added at the bottom and right.
  void Resize(int rows, int cols);
  // Whether every cell of the row from `col` on is erased.
  bool BlankFrom(int row, int col) const;

  static ShadowCell Blank(const ShadowPen& pen);

 private:
  struct Line {
    ShadowCell* cells = nullptr;
    int filled = 0;  // cells from here on are `blank`, and not stored
    ShadowCell blank;
  };

  Line& LineAt(int row) { return lines_[Slot(row)]; }
  const Line& LineAt(int row) const { return lines_[Slot(row)]; }
  size_t Slot(int row) const {
    const int at = first_ + row;
    return static_cast<size_t>(at >= rows_ ? at - rows_ : at);
  }
  // The line's cells, stored up to `upto` at least.
  ShadowCell* Fill(Line& line, int upto);
  void SplitWide(int row, int col);
  void EraseLine(int row, int left, int right, const ShadowCell& blank);
  void ScrollRows(int top, int bottom, int down, const ShadowPen& pen);
  void ScrollColumns(int top, int bottom, int left, int right, int down, int right_by,
                     const ShadowPen& pen);
  void Unturn();

  int rows_ = 0;
  int cols_ = 0;
  int first_ = 0;  // the ring's first line, row 0
  std::vector<ShadowCell> cells_;
  std::vector<Line> lines_;
};

inline ShadowCell* ShadowGrid::Fill(Line& line, int upto) {
  if (line.filled < upto) {
    std::fill(line.cells + line.filled, line.cells + upto, line.blank);
    line.filled = upto;
  }
  return line.cells;
}

// Inline: it runs for every character the child prints.
template <typename Char>
void ShadowGrid::Put(int row, int col, const Char* chars, int width, const ShadowPen& pen) {
  if (row < 0 || row >= rows_ || col < 0 || col >= cols_) return;
  const bool wide = width == 2 && col + 1 < cols_;
  ShadowCell* line = Fill(LineAt(row), col + (wide ? 2 : 1));
  if (line[col].width != 1) SplitWide(row, col);
  if (wide && line[col + 1].width != 1) SplitWide(row, col + 1);
  ShadowCell& cell = line[col];
  int i = 0;
  for (; i < ShadowCell::kMaxChars && chars[i] != 0; ++i) cell.chars[i] = static_cast<char32_t>(chars[i]);
  for (; i < ShadowCell::kMaxChars && cell.chars[i] != 0; ++i) cell.chars[i] = 0;
  cell.width = wide ? 2 : 1;
  cell.pen = pen;
  if (!wide) return;
  ShadowCell& right = line[col + 1];
  right.chars.fill(0);
  right.width = 0;
  right.pen = pen;
}

// Inline: it runs for nearly every character of plain output. The pen is
// copied first, as words: the cells written might alias it, and it would
// be loaded again for every one, and a pen of its own fields is copied
// field by field. The other fields are stored one by one, straight into
// the cell: a whole cell built on the stack first costs a stalled load of
// it per character.
inline void ShadowGrid::PutAscii(int row, int col, std::string_view text, const ShadowPen& pen) {
  if (row < 0 || row >= rows_ || col < 0 || col >= cols_) return;
  uint64_t in[(sizeof(ShadowPen) + 7) / 8];
  std::memcpy(in, &pen, sizeof(ShadowPen));
  const int end = std::min(cols_, col + static_cast<int>(text.size()));
  Line& line = LineAt(row);
  ShadowCell* cells = Fill(line, col);
  const int stored = std::min(end, line.filled);
  const char* next = text.data();
  for (int c = col; c < stored; ++c) {
    ShadowCell& cell = cells[c];
    if (cell.width != 1) {
      SplitWide(row, c);
      cell.width = 1;
    }
    cell.chars[0] = static_cast<unsigned char>(*next++);
    if (cell.chars[1] != 0) std::fill(cell.chars.begin() + 1, cell.chars.end(), 0);
    std::memcpy(&cell.pen, in, sizeof(ShadowPen));
  }
  for (int c = std::max(col, stored); c < end; ++c) {
    ShadowCell& cell = cells[c];
    cell.chars[0] = static_cast<unsigned char>(*next++);
    std::memset(&cell.chars[1], 0, sizeof(char32_t) * (ShadowCell::kMaxChars - 1));
    cell.width = 1;
    std::memcpy(&cell.pen, in, sizeof(ShadowPen));
  }
  line.filled = std::max(line.filled, end);
}

}  // namespace dialmap
