/*
 * Picks the text row to leave out when the 25-row mode is short of a row, by checking what the
 * last two rows hold.
 */
#include "platform/terminal/row_map.h"

#include <algorithm>

#include "text/cp437.h"

namespace dialmap {
namespace {

constexpr int kColumns = VideoMemory::kColumns;
constexpr int kFoldingRows = 25;  // the one text mode that fits one row fewer

bool Holds(std::span<const Cell> cells, const Cursor& cursor, int row) {
  // The cursor counts rows from 1, `row` from 0.
  if (cursor.visible && cursor.row == row + 1) return true;
  const auto line = cells.subspan(static_cast<size_t>(row * kColumns), kColumns);
  return std::any_of(line.begin(), line.end(), [](const Cell& c) { return !ShowsBlank(c.ch); });
}

}  // namespace

int RowsNeeded(int text_rows) { return text_rows == kFoldingRows ? text_rows - 1 : text_rows; }

RowMap MapRows(std::span<const Cell> cells, const Cursor& cursor, int terminal_rows) {
  const int text_rows = static_cast<int>(cells.size()) / kColumns;
  if (text_rows != kFoldingRows || terminal_rows >= text_rows) return RowMap{};
  const int last = text_rows - 1;
  const bool next_to_last_instead = !Holds(cells, cursor, last) && Holds(cells, cursor, last - 1);
  // Counted from 0, this hides 24 if only row 23 holds something, and 23 otherwise, even when both
  // do.
  return RowMap{next_to_last_instead ? last : last - 1};
}

}  // namespace dialmap
