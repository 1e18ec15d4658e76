// One buffer of the shadow's cells (the main or the alternate screen): a
// block of cells and a pointer per row into it, so a scroll of whole rows
// turns pointers round instead of copying cells. Erased cells keep only
// the background of the pen they were erased with, as terminals erase.
// Wide characters never lose one half alone: whatever overwrites or
// erases one half blanks the other.
#pragma once

#include <vector>

#include "platform/host/shadow_screen.h"

namespace dialmap {

class ShadowGrid {
 public:
  ShadowGrid(int rows, int cols);

  int rows() const { return static_cast<int>(row_ptrs_.size()); }
  int cols() const { return cols_; }
  ShadowCell& At(int row, int col) { return row_ptrs_[row][col]; }
  const ShadowCell& At(int row, int col) const { return row_ptrs_[row][col]; }

  // `chars` ends at a 0 or after ShadowCell::kMaxChars.
  void Put(int row, int col, const uint32_t* chars, int width, const ShadowPen& pen);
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

}  // namespace dialmap
