// One buffer of the shadow's cells (the main or the alternate screen): a
// block of cells and a pointer per row into it, so a scroll of whole rows
// turns pointers round instead of copying cells. Erased cells keep only
// the background of the pen they were erased with, as terminals erase.
// Wide characters never lose one half alone: whatever overwrites or
// erases one half blanks the other.
#pragma once

#include <algorithm>
#include <string_view>
#include <vector>

#include "platform/host/shadow/shadow_cells.h"

namespace dialmap {

class ShadowGrid {
 public:
  ShadowGrid(int rows, int cols);

  int rows() const { return static_cast<int>(row_ptrs_.size()); }
  int cols() const { return cols_; }
  ShadowCell& At(int row, int col) { return row_ptrs_[row][col]; }
  const ShadowCell& At(int row, int col) const { return row_ptrs_[row][col]; }

  // `chars` (code points, as char32_t or libvterm's uint32_t) ends at a 0
  // or after ShadowCell::kMaxChars.
  template <typename Char>
  void Put(int row, int col, const Char* chars, int width, const ShadowPen& pen);
  // Plain ASCII, a character a cell, from (row, col) to the row's end at most.
  void PutAscii(int row, int col, std::string_view text, const ShadowPen& pen);
  // Rows [top, bottom) and columns [left, right).
  void Erase(int top, int bottom, int left, int right, const ShadowPen& pen);
  // Moves the rectangle's content up by `down` rows (down by -down) and
  // left by `right` columns, erasing what comes free.
  void Scroll(int top, int bottom, int left, int right, int down, int right_by,
              const ShadowPen& pen);
  // Rows and columns cut or added at the bottom and right.
  void Resize(int rows, int cols);
  // Whether every cell of the row from `col` on is erased.
  bool BlankFrom(int row, int col) const;

  static ShadowCell Blank(const ShadowPen& pen);

 private:
  void SplitWide(int row, int col);
  void ScrollRows(int top, int bottom, int down, const ShadowPen& pen);
  void ScrollColumns(int top, int bottom, int left, int right, int down, int right_by,
                     const ShadowPen& pen);

  int cols_;
  std::vector<ShadowCell> cells_;
  std::vector<ShadowCell*> row_ptrs_;
};

// Inline: it runs for every character the child prints.
template <typename Char>
void ShadowGrid::Put(int row, int col, const Char* chars, int width, const ShadowPen& pen) {
  if (row < 0 || row >= rows() || col < 0 || col >= cols_) return;
  const bool wide = width == 2 && col + 1 < cols_;
  ShadowCell* line = row_ptrs_[row];
  if (line[col].width != 1) SplitWide(row, col);
  if (wide && line[col + 1].width != 1) SplitWide(row, col + 1);
  ShadowCell& cell = line[col];
  int i = 0;
  for (; i < ShadowCell::kMaxChars && chars[i] != 0; ++i) cell.chars[i] = static_cast<char32_t>(chars[i]);
  for (; i < ShadowCell::kMaxChars && cell.chars[i] != 0; ++i) cell.chars[i] = 0;
  cell.width = wide ? 2 : 1;
  cell.pen = pen;
  if (!wide) return;
  ShadowCell& right = At(row, col + 1);
  right.chars.fill(0);
  right.width = 0;
  right.pen = pen;
}

// Inline: it runs for nearly every character of plain output. The fields
// are stored one by one, straight into the cell: a whole cell built on the
// stack first costs a stalled load per character.
inline void ShadowGrid::PutAscii(int row, int col, std::string_view text, const ShadowPen& pen) {
  if (row < 0 || row >= rows() || col < 0 || col >= cols_) return;
  const int end = std::min(cols_, col + static_cast<int>(text.size()));
  ShadowCell* line = row_ptrs_[row];
  for (int c = col; c < end; ++c) {
    ShadowCell& cell = line[c];
    if (cell.width != 1) {
      SplitWide(row, c);
      cell.width = 1;
    }
    cell.chars[0] = static_cast<unsigned char>(text[static_cast<size_t>(c - col)]);
    if (cell.chars[1] != 0) std::fill(cell.chars.begin() + 1, cell.chars.end(), 0);
    cell.pen = pen;
  }
}

}  // namespace dialmap
