#include "platform/host/shadow/shadow_grid.h"

#include <algorithm>

namespace dialmap {
namespace {

// A half of a wide character whose other half is gone turns into a blank.
void MendRow(ShadowCell* row, int cols) {
  for (int col = 0; col < cols; ++col) {
    ShadowCell& cell = row[col];
    const bool lone_right = cell.width == 0 && (col == 0 || row[col - 1].width != 2);
    const bool lone_left = cell.width == 2 && (col + 1 == cols || row[col + 1].width != 0);
    if (lone_right || lone_left) cell = ShadowGrid::Blank(cell.pen);
  }
}

}  // namespace

ShadowGrid::ShadowGrid(int rows, int cols) : cols_(0) { Resize(rows, cols); }

ShadowCell ShadowGrid::Blank(const ShadowPen& pen) {
  ShadowCell cell;
  cell.pen.bg = pen.bg;
  return cell;
}

void ShadowGrid::SplitWide(int row, int col) {
  ShadowCell* line = row_ptrs_[row];
  if (line[col].width == 0 && col > 0) line[col - 1] = Blank(line[col - 1].pen);
  if (line[col].width == 2 && col + 1 < cols_) line[col + 1] = Blank(line[col + 1].pen);
}

void ShadowGrid::Erase(int top, int bottom, int left, int right, const ShadowPen& pen) {
  top = std::max(top, 0);
  bottom = std::min(bottom, rows());
  left = std::max(left, 0);
  right = std::min(right, cols_);
  if (left >= right) return;
  const ShadowCell blank = Blank(pen);
  for (int row = top; row < bottom; ++row) {
    // The halves these two may blank inside the range are filled anyway.
    SplitWide(row, left);
    SplitWide(row, right - 1);
    ShadowCell* line = row_ptrs_[row];
    std::fill(line + left, line + right, blank);
  }
}

void ShadowGrid::Scroll(int top, int bottom, int left, int right, int down, int right_by,
                        const ShadowPen& pen) {
  top = std::max(top, 0);
  bottom = std::min(bottom, rows());
  left = std::max(left, 0);
  right = std::min(right, cols_);
  if (top >= bottom || left >= right) return;
  if (left == 0 && right == cols_ && right_by == 0) {
    ScrollRows(top, bottom, down, pen);
  } else {
    ScrollColumns(top, bottom, left, right, down, right_by, pen);
  }
}

void ShadowGrid::ScrollRows(int top, int bottom, int down, const ShadowPen& pen) {
  const int height = bottom - top;
  down = std::clamp(down, -height, height);
  const auto first = row_ptrs_.begin() + top;
  const auto last = row_ptrs_.begin() + bottom;
  const ShadowCell blank = Blank(pen);
  if (down > 0) {
    std::rotate(first, first + down, last);
    for (auto row = last - down; row != last; ++row) std::fill(*row, *row + cols_, blank);
  } else if (down < 0) {
    std::rotate(first, last + down, last);
    for (auto row = first; row != first - down; ++row) std::fill(*row, *row + cols_, blank);
  }
}

// Rectangles narrower than the screen (insert and delete of characters,
// left and right margins) are copied through a scratch block.
void ShadowGrid::ScrollColumns(int top, int bottom, int left, int right, int down, int right_by,
                               const ShadowPen& pen) {
  const ShadowCell blank = Blank(pen);
  std::vector<ShadowCell> moved;
  moved.reserve(static_cast<size_t>(bottom - top) * (right - left));
  for (int row = top; row < bottom; ++row) {
    for (int col = left; col < right; ++col) {
      const int from_row = row + down;
      const int from_col = col + right_by;
      const bool inside = from_row >= top && from_row < bottom && from_col >= left && from_col < right;
      moved.push_back(inside ? At(from_row, from_col) : blank);
    }
  }
  auto next = moved.begin();
  for (int row = top; row < bottom; ++row) {
    std::copy(next, next + (right - left), row_ptrs_[row] + left);
    next += right - left;
    MendRow(row_ptrs_[row], cols_);
  }
}

void ShadowGrid::Resize(int rows, int cols) {
  std::vector<ShadowCell> cells(static_cast<size_t>(rows) * cols);
  std::vector<ShadowCell*> row_ptrs(rows);
  for (int row = 0; row < rows; ++row) {
    row_ptrs[row] = cells.data() + static_cast<size_t>(row) * cols;
    if (row >= this->rows()) continue;
    std::copy_n(row_ptrs_[row], std::min(cols, cols_), row_ptrs[row]);
    MendRow(row_ptrs[row], cols);
  }
  cells_ = std::move(cells);
  row_ptrs_ = std::move(row_ptrs);
  cols_ = cols;
}

bool ShadowGrid::BlankFrom(int row, int col) const {
  const ShadowCell* line = row_ptrs_[row];
  return std::all_of(line + col, line + cols_, [](const ShadowCell& c) { return c.erased(); });
}

}  // namespace dialmap
