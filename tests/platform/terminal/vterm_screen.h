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

  // `row` and `col` from 0.
  SeenCell At(int row, int col) const;
  // The row as UTF-8, trailing blanks removed.
  std::string Row(int row) const;

  int cursor_row() const;
  int cursor_col() const;
  bool cursor_visible() const { return cursor_visible_; }
  int cursor_shape() const { return cursor_shape_; }  // VTERM_PROP_CURSORSHAPE_*
  bool alternate_screen() const { return alternate_screen_; }

 private:
  static int OnProperty(VTermProp prop, VTermValue* value, void* user);

  VTerm* vt_;
  VTermScreen* screen_;
  int cols_;
  bool cursor_visible_ = true;
  int cursor_shape_ = VTERM_PROP_CURSORSHAPE_BLOCK;
  bool alternate_screen_ = false;
};

}  // namespace dialmap::testing
