// The terminal a shadow emulates, and what each of its controls does: the
// two buffers of cells (main and alternate), the cursor with its pending
// wrap, the margins, the modes that change drawing, the pen, the saved
// cursor, the charsets and the tab stops. It does what libvterm 0.1.4's
// state layer does, which the tests hold it to, except where that falls
// short of xterm: REP repeats the last glyph as text, mode 47 switches
// buffers alone, RIS leaves the alternate screen, DECRC with nothing
// saved goes home with a plain pen, a combining mark joins a character
// in the last column, a wide character in insert mode makes room for both
// halves. Double-width lines are not kept (kitty and most terminals keep
// none). Rows and columns from 0; the margins are [top, bottom) and
// [left, right), the left and right ones in force only in DECLRMM.
#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/host/shadow/shadow_cells.h"
#include "platform/host/shadow/shadow_grid.h"

namespace dialmap {

class ShadowWriter {
 public:
  ShadowWriter(int rows, int cols);

  // Printable ASCII, through the charset in GL.
  void Ascii(std::string_view run);
  // Bytes from 0x80 up as UTF-8: C1 controls and a C2 left alone (the
  // start of one) draw nothing, other malformed bytes U+FFFD.
  void Utf8(std::string_view bytes);
  // REP: the last glyph drawn, `count` times more (at most a screenful).
  void Repeat(int count);
  void Control(char c);

  // The place the cursor moves to, before Clamp(): CUP (origin mode
  // counts), and a move by rows and columns.
  void MoveTo(int row, int col);
  void MoveBy(int rows, int cols);
  void SetColumn(int col) { col_ = col; }
  void SetRow(int row);
  // Into the margins in origin mode, else into the screen.
  void Clamp();
  // Clamp(), and the pending wrap ends if the place is not `before`.
  void Settle(std::pair<int, int> before);
  void Tab(int count, int direction);
  void LineFeed();
  void ReverseIndex();
  void SetTabStop(bool set, bool all);

  void EraseInDisplay(int how);
  void EraseInLine(int how);
  void EraseCharacters(int count);
  // ICH, DCH, IL, DL, SU, SD, DECIC, DECDC; all but SU and SD do nothing
  // with the cursor outside the margins.
  enum class Shift { kInsertCharacters, kDeleteCharacters, kInsertLines, kDeleteLines, kScrollUp,
                     kScrollDown, kInsertColumns, kDeleteColumns };
  void ShiftCells(Shift shift, int count);
  void AlignmentPattern();

  void SetTopBottomMargins(int top, int bottom);  // 1-based; bottom -1 for the screen's
  void SetLeftRightMargins(int left, int right);
  void SetMode(int mode, bool dec, bool set);
  void SetAlternate(bool on, bool erase);
  void SaveCursor();
  void RestoreCursor();
  void SetCursorStyle(int style);
  void DesignateCharset(int set, char designation);
  void ShiftIn(int set) { gl_ = set; }
  void SingleShift(int set) { single_shift_ = set; }
  void HardReset();
  void SoftReset();
  void Resize(int rows, int cols);

  ShadowPen& pen() { return pen_; }
  const ShadowPen& pen() const { return pen_; }
  bool left_right_margins() const { return modes_.left_right_margins; }
  const ShadowGrid& grid() const { return grids_[alternate_ ? 1 : 0]; }
  bool alternate() const { return alternate_; }
  ShadowCursor cursor() const;
  const std::optional<ShadowSavedCursor>& saved() const { return saved_; }
  // Where the cursor is, to tell a move from none.
  std::pair<int, int> place() const { return {row_, col_}; }
  void EndWrap() { pending_wrap_ = false; }

 private:
  struct Modes {
    bool origin = false;
    bool autowrap = true;
    bool insert = false;
    bool newline = false;
    bool left_right_margins = false;
  };
  struct LastGlyph {
    int row = -1;
    int col = 0;
    int width = 1;
  };

  ShadowGrid& grid() { return grids_[alternate_ ? 1 : 0]; }
  int rows() const { return grids_[0].rows(); }
  int cols() const { return grids_[0].cols(); }
  int Bottom() const { return bottom_ < 0 ? rows() : bottom_; }
  int Left() const { return modes_.left_right_margins ? left_ : 0; }
  int Right() const { return modes_.left_right_margins && right_ >= 0 ? right_ : cols(); }
  bool InMargins() const;

  void Character(char32_t ch);
  void Glyph(char32_t ch, int width);
  void Combine(char32_t mark);
  void Wrap();
  void Scroll(int top, int bottom, int left, int right, int down, int right_by);
  void ResetTabStops(int from);

  ShadowGrid grids_[2];
  bool alternate_ = false;
  int row_ = 0;
  int col_ = 0;
  bool pending_wrap_ = false;  // the last column was written: the next glyph wraps
  int top_ = 0;
  int bottom_ = -1;  // -1: the screen's bottom
  int left_ = 0;
  int right_ = -1;   // -1: the screen's right edge
  Modes modes_;
  ShadowPen pen_;
  ShadowCursor looks_;  // visibility, shape, blink; the place is row_, col_
  std::optional<ShadowSavedCursor> saved_;
  std::array<char, 4> charsets_{'B', 'B', 'B', 'B'};
  int gl_ = 0;
  int single_shift_ = 0;  // 2 or 3 for the next character alone
  std::vector<bool> tab_stops_;
  LastGlyph last_;
};

}  // namespace dialmap
