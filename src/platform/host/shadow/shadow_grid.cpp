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

ShadowGrid::ShadowGrid(int rows, int cols) { Resize(rows, cols); }

ShadowCell ShadowGrid::Blank(const ShadowPen& pen) {
  ShadowCell cell;
  cell.pen.bg = pen.bg;
  return cell;
}

// Only stored cells can be halves of a wide character.
void ShadowGrid::SplitWide(int row, int col) {
  Line& line = LineAt(row);
  if (col >= line.filled) return;
  ShadowCell* cells = line.cells;
  if (cells[col].width == 0 && col > 0) cells[col - 1] = Blank(cells[col - 1].pen);
  if (cells[col].width == 2 && col + 1 < cols_) cells[col + 1] = Blank(cells[col + 1].pen);
}

void ShadowGrid::Erase(int top, int bottom, int left, int right, const ShadowPen& pen) {
  top = std::max(top, 0);
  bottom = std::min(bottom, rows_);
  left = std::max(left, 0);
  right = std::min(right, cols_);
  if (left >= right) return;
  const ShadowCell blank = Blank(pen);
  for (int row = top; row < bottom; ++row) EraseLine(row, left, right, blank);
}

// An erase to the end of a line stores nothing: the line's blank changes.
void ShadowGrid::EraseLine(int row, int left, int right, const ShadowCell& blank) {
  Line& line = LineAt(row);
  // The halves these two may blank inside the range are erased anyway.
  SplitWide(row, left);
  SplitWide(row, right - 1);
  if (right < cols_) {
    ShadowCell* cells = Fill(line, right);
    std::fill(cells + left, cells + right, blank);
  } else if (left < line.filled) {
    line.filled = left;
    line.blank = blank;
  } else if (!(line.blank == blank)) {
    Fill(line, left);
    line.blank = blank;
  }
}

void ShadowGrid::Scroll(int top, int bottom, int left, int right, int down, int right_by,
                        const ShadowPen& pen) {
  top = std::max(top, 0);
  bottom = std::min(bottom, rows_);
  left = std::max(left, 0);
  right = std::min(right, cols_);
  if (top >= bottom || left >= right) return;
  if (left == 0 && right == cols_ && right_by == 0) {
    ScrollRows(top, bottom, down, pen);
  } else {
    ScrollColumns(top, bottom, left, right, down, right_by, pen);
  }
}

// The whole screen turns the ring; part of it turns its lines, the ring
// unturned first. The lines that come free are blanks, nothing stored.
void ShadowGrid::ScrollRows(int top, int bottom, int down, const ShadowPen& pen) {
  const int height = bottom - top;
  down = std::clamp(down, -height, height);
  if (down == 0) return;
  if (height == rows_) {
    first_ += down;  // |down| <= rows_: no division needed to stay in the ring
    if (first_ >= rows_) first_ -= rows_;
    if (first_ < 0) first_ += rows_;
  } else {
    Unturn();
    const auto first = lines_.begin() + top;
    const auto last = lines_.begin() + bottom;
    std::rotate(first, down > 0 ? first + down : last + down, last);
  }
  const int free_from = down > 0 ? bottom - down : top;
  for (int row = free_from; row < free_from + std::abs(down); ++row) {
    Line& line = LineAt(row);
    line.filled = 0;
    line.blank = Blank(pen);
  }
}

// Rectangles narrower than the screen (insert and delete of characters,
// left and right margins), in place: the rows first, then the columns.
void ShadowGrid::ScrollColumns(int top, int bottom, int left, int right, int down, int right_by,
                               const ShadowPen& pen) {
  const ShadowCell blank = Blank(pen);
  const int width = right - left;
  down = std::clamp(down, top - bottom, bottom - top);
  right_by = std::clamp(right_by, -width, width);
  for (int row = top; row < bottom; ++row) Fill(LineAt(row), cols_);
  for (int step = 0; down != 0 && step < bottom - top; ++step) {
    const int row = down >= 0 ? top + step : bottom - 1 - step;
    const int from = row + down;
    ShadowCell* cells = LineAt(row).cells;
    if (from >= top && from < bottom) {
      std::copy_n(LineAt(from).cells + left, width, cells + left);
    } else {
      std::fill_n(cells + left, width, blank);
    }
  }
  for (int row = top; row < bottom; ++row) {
    ShadowCell* cells = LineAt(row).cells;
    if (right_by > 0) {
      std::copy(cells + left + right_by, cells + right, cells + left);
      std::fill(cells + right - right_by, cells + right, blank);
    } else if (right_by < 0) {
      std::copy_backward(cells + left, cells + right + right_by, cells + right);
      std::fill(cells + left, cells + left - right_by, blank);
    }
    MendRow(cells, cols_);
  }
}

// The ring's first line back at the start, its lines in row order.
void ShadowGrid::Unturn() {
  if (first_ == 0) return;
  std::rotate(lines_.begin(), lines_.begin() + first_, lines_.end());
  first_ = 0;
}

void ShadowGrid::Resize(int rows, int cols) {
  std::vector<ShadowCell> cells(static_cast<size_t>(rows) * static_cast<size_t>(cols));
  std::vector<Line> lines(static_cast<size_t>(rows));
  for (int row = 0; row < rows; ++row) {
    Line& line = lines[static_cast<size_t>(row)];
    line.cells = cells.data() + static_cast<size_t>(row) * static_cast<size_t>(cols);
    if (row >= rows_) continue;
    Line& old = LineAt(row);
    std::copy_n(Fill(old, cols_), std::min(cols, cols_), line.cells);
    line.filled = std::min(cols, cols_);  // new columns are plain blanks
    MendRow(line.cells, line.filled);
  }
  cells_ = std::move(cells);
  lines_ = std::move(lines);
  rows_ = rows;
  cols_ = cols;
  first_ = 0;
}

bool ShadowGrid::BlankFrom(int row, int col) const {
  const Line& line = LineAt(row);
  return std::all_of(line.cells + std::min(col, line.filled), line.cells + line.filled,
                     [](const ShadowCell& c) { return c.erased(); });
}

}  // namespace dialmap
