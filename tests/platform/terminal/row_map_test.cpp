/*
 * Checks how 25 rows of text are fitted onto a terminal of 24, and that no row is dropped when
 * there is room. The first test builds cells and a cursor for each case and compares the chosen
 * map; the others check the translation of row numbers in both directions and the number of rows a
 * text mode needs.
 */
#include "platform/terminal/row_map.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dialmap {
namespace {

constexpr int kColumns = VideoMemory::kColumns;

struct Case {
  const char* name;
  int text_rows;
  int terminal_rows;
  std::vector<int> text_on;  // 1-based rows holding a character
  int cursor_row;            // 1-based; 0: the cursor hidden (on row 24)
  int hidden;                // 1-based row left out; 0: none
};

TEST(RowMapTest, WhichRowTheTerminalLeavesOut) {
  const Case kCases[] = {
      {"as many rows", 25, 25, {24}, 0, 0},
      {"more rows", 25, 30, {24}, 24, 0},
      {"43 rows", 43, 43, {}, 0, 0},
      {"50 rows", 50, 50, {49}, 0, 0},
      {"nothing on either", 25, 24, {}, 0, 24},
      {"a prompt on the last row", 25, 24, {1, 23, 25}, 0, 24},
      {"a typed line run on into row 24", 25, 24, {23, 24}, 0, 25},
      {"text on both", 25, 24, {24, 25}, 0, 24},
      {"the cursor on an empty row 24", 25, 24, {23}, 24, 25},
      {"the cursor on an empty last row", 25, 24, {24}, 25, 24},
      {"the cursor on row 24, the prompt on 25", 25, 24, {25}, 24, 24},
  };
  for (const Case& c : kCases) {
    std::vector<Cell> cells(static_cast<size_t>(c.text_rows * kColumns));
    // Column 40 counted from 0 keeps the mark clear of the first column, which is overwritten
    // below; row 24 puts it at 23 * 80 + 40 = 1880.
    for (int row : c.text_on) cells[static_cast<size_t>((row - 1) * kColumns + 40)].ch = 'x';
    // Codes 0 and 255 show as blanks: they hold nothing.
    cells[static_cast<size_t>(23 * kColumns)].ch = 0;
    cells[static_cast<size_t>(24 * kColumns)].ch = 255;
    Cursor cursor;
    cursor.row = c.cursor_row == 0 ? 24 : c.cursor_row;
    cursor.visible = c.cursor_row != 0;
    // The table counts rows from 1 and the map from 0: 24 becomes 23, and 0 becomes -1, the map
    // that leaves nothing out.
    EXPECT_EQ(MapRows(cells, cursor, c.terminal_rows), RowMap{c.hidden - 1}) << c.name;
  }
}

TEST(RowMapTest, RowsBothWays) {
  const RowMap identity;
  const RowMap without_24{23};
  const RowMap without_25{24};
  EXPECT_EQ(identity.TextRow(24), 24);
  EXPECT_EQ(identity.TerminalRow(24), 24);
  EXPECT_EQ(without_24.TextRow(22), 22);
  EXPECT_EQ(without_24.TextRow(23), 24);
  // The hidden row has no place on the terminal and gives -1; the rows after it move up by one, so
  // 24 lands on 23.
  EXPECT_EQ(without_24.TerminalRow(23), -1);
  EXPECT_EQ(without_24.TerminalRow(24), 23);
  EXPECT_EQ(without_25.TextRow(23), 23);
  EXPECT_EQ(without_25.TerminalRow(23), 23);
  EXPECT_EQ(without_25.TerminalRow(24), -1);
}

TEST(RowMapTest, RowsNeeded) {
  EXPECT_EQ(RowsNeeded(25), 24);
  EXPECT_EQ(RowsNeeded(43), 43);
  EXPECT_EQ(RowsNeeded(50), 50);
}

}  // namespace
}  // namespace dialmap
