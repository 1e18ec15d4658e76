// A terminal emulator for tests (libvterm): the bytes a back end sends go
// in, and what a user would see comes out, cell by cell.
#pragma once

#include <vterm.h>

#include <string>
#include <string_view>

namespace dialmap::testing {

struct SeenCell {
  char32_t ch = U' ';  // an erased cell reads as a blank
  int fg = -1;         // palette index, RGB value, or -1 for the default colour
  int bg = -1;
  bool bold = false;
  bool blink = false;
  bool reverse = false;
};

class VtermScreen {
 public:
  VtermScreen(int rows, int cols);
  ~VtermScreen();
  VtermScreen(const VtermScreen&) = delete;
  VtermScreen& operator=(const VtermScreen&) = delete;

  void Feed(std::string_view bytes);
  void Resize(int rows, int cols);

  int rows() const { return rows_; }
  int cols() const { return cols_; }
  // `row` and `col` from 0.
  SeenCell At(int row, int col) const;
  // The cell as libvterm's screen holds it, for readers that need all of it.
  VTermScreenCell Cell(int row, int col) const;
  // The row as UTF-8, trailing blanks removed.
  std::string Row(int row) const;

  int cursor_row() const;
  int cursor_col() const;
  bool cursor_visible() const { return cursor_visible_; }
  int cursor_shape() const { return cursor_shape_; }  // VTERM_PROP_CURSORSHAPE_*
  bool cursor_blink() const { return cursor_blink_; }
  bool alternate_screen() const { return alternate_screen_; }
  // As the last OSC 0 or 2 set it.
  const std::string& title() const { return title_; }

 private:
  static int OnProperty(VTermProp prop, VTermValue* value, void* user);

  VTerm* vt_;
  VTermScreen* screen_;
  int rows_;
  int cols_;
  bool cursor_visible_ = true;
  int cursor_shape_ = VTERM_PROP_CURSORSHAPE_BLOCK;
  bool cursor_blink_ = true;
  bool alternate_screen_ = false;
  std::string title_;
};

}  // namespace dialmap::testing
