// Video memory: our stand-in for the PC text buffer. An 80 x 50 grid of
// cells (code page 437 character, attribute byte) of which the text mode
// shows the first `rows()` rows; the cursor; the blink/bright choice for
// attribute bit 7. It knows nothing of terminals: back ends present it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace dialmap {

struct Cell {
  uint8_t ch = ' ';
  uint8_t attr = 0x07;
  bool operator==(const Cell&) const = default;
};

struct Cursor {
  int row = 1;  // 1-based screen position
  int col = 1;
  bool visible = true;
  int start_line = 6;  // scan lines of the cursor shape; 6-8 is an underline
  int end_line = 7;
  bool operator==(const Cursor&) const = default;
};

class VideoMemory {
 public:
  static constexpr int kColumns = 80;
  static constexpr int kMaxRows = 50;
  static constexpr int kCells = kColumns * kMaxRows;
  static constexpr int kSavedBytes = 4000;  // 80 x 25 cells, char + attr

  using SavedBlock = std::array<uint8_t, kSavedBytes>;

  int rows() const { return rows_; }
  // Sets the text mode: 80 columns by `rows` (25, 43 or 50). Anything else
  // is taken as 25.
  void SetTextMode(int rows);

  bool blink() const { return blink_; }
  void SetBlink(bool on) { blink_ = on; }

  // Cells by index 0 .. kCells-1, row by row. Out-of-range indexes are
  // ignored on writes and read as a blank cell.
  Cell CellAt(int index) const;
  void SetCell(int index, Cell cell);
  void SetAttribute(int index, uint8_t attr);

  // 1-based row and column.
  static int IndexOf(int row, int col) { return (row - 1) * kColumns + (col - 1); }
  Cell At(int row, int col) const { return CellAt(IndexOf(row, col)); }
  // The characters of `length` cells from (row, col) on, as code page 437.
  std::string Text(int row, int col, int length) const;

  const Cursor& cursor() const { return cursor_; }
  void PlaceCursor(int row, int col);
  void ShowCursor(bool visible) {
    cursor_.visible = visible;
    ++generation_;
  }
  void SetCursorShape(int start_line, int end_line);

  // The first 80 x 25 cells as the PC laid them out: char, attr, char, ...
  SavedBlock CopyOut() const;
  void CopyIn(const SavedBlock& block);

  const std::array<Cell, kCells>& cells() const { return cells_; }

  // Grows on every change; back ends compare it to skip unchanged frames.
  uint64_t generation() const { return generation_; }

 private:
  std::array<Cell, kCells> cells_{};
  int rows_ = 25;
  bool blink_ = true;
  Cursor cursor_;
  uint64_t generation_ = 0;
};

}  // namespace dialmap
