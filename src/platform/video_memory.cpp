/*
 * Keeps the text grid and cursor, and counts writes in generation_ so that a reader can tell
 * whether to draw again. A write made here raises the count even if it stores the same value; one
 * refused for its index does not.
 */
#include "platform/video_memory.h"

namespace dialmap {

void VideoMemory::SetTextMode(int rows) {
  rows_ = (rows == 43 || rows == 50) ? rows : 25;
  ++generation_;
}

Cell VideoMemory::CellAt(int index) const {
  if (index < 0 || index >= kCells) return Cell{};
  return cells_[static_cast<size_t>(index)];
}

std::string VideoMemory::Text(int row, int col, int length) const {
  std::string text;
  // Cells are taken by index, so text running past column 80 goes on in the next row, and past the
  // grid it reads as blanks.
  const int first = IndexOf(row, col);
  for (int i = 0; i < length; ++i) text += static_cast<char>(CellAt(first + i).ch);
  return text;
}

void VideoMemory::SetCell(int index, Cell cell) {
  if (index < 0 || index >= kCells) return;
  cells_[static_cast<size_t>(index)] = cell;
  ++generation_;
}

void VideoMemory::SetAttribute(int index, uint8_t attr) {
  if (index < 0 || index >= kCells) return;
  cells_[static_cast<size_t>(index)].attr = attr;
  ++generation_;
}

void VideoMemory::PlaceCursor(int row, int col) {
  cursor_.row = row;
  cursor_.col = col;
  ++generation_;
}

void VideoMemory::SetCursorShape(int start_line, int end_line) {
  cursor_.start_line = start_line;
  cursor_.end_line = end_line;
  ++generation_;
}

VideoMemory::SavedBlock VideoMemory::CopyOut() const {
  SavedBlock block{};
  // 4000 / 2 = 2000 cells, or 25 rows of 80; the rows below are not saved, and CopyIn leaves them
  // as they are.
  for (size_t i = 0; i < kSavedBytes / 2; ++i) {
    block[2 * i] = cells_[i].ch;
    block[2 * i + 1] = cells_[i].attr;
  }
  return block;
}

void VideoMemory::CopyIn(const SavedBlock& block) {
  for (size_t i = 0; i < kSavedBytes / 2; ++i) cells_[i] = Cell{block[2 * i], block[2 * i + 1]};
  ++generation_;
}

}  // namespace dialmap
