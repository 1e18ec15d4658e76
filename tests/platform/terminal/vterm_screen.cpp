/*
 * Wraps libvterm so that tests can feed it terminal output and ask what is on the screen. Bytes go
 * in through Feed(); cells and the cursor position are read from libvterm on request, while cursor
 * style, title and alternate screen arrive through a property callback and are kept in members.
 */
#include "vterm_screen.h"

#include "text/cp437.h"

namespace dialmap::testing {
namespace {

// Gives -1 for a default colour, the index for a palette colour, and otherwise red, green and blue
// packed into one number: 1, 2, 3 give 66051. An RGB value can equal an index, as 0, 0, 7 gives 7.
int ColorNumber(const VTermColor& color) {
  if (VTERM_COLOR_IS_DEFAULT_FG(&color) || VTERM_COLOR_IS_DEFAULT_BG(&color)) return -1;
  if (VTERM_COLOR_IS_INDEXED(&color)) return color.indexed.idx;
  return (color.rgb.red << 16) | (color.rgb.green << 8) | color.rgb.blue;
}

// libvterm's answers to queries: a real terminal would send them back.
void DropOutput(const char*, size_t, void*) {}

}  // namespace

VtermScreen::VtermScreen(int rows, int cols)
    : vt_(vterm_new(rows, cols)), rows_(rows), cols_(cols) {
  vterm_set_utf8(vt_, 1);
  vterm_output_set_callback(vt_, &DropOutput, nullptr);
  screen_ = vterm_obtain_screen(vt_);
  // Static because libvterm keeps the pointer, not a copy; the property handler has to stay in the
  // fourth place.
  static const VTermScreenCallbacks callbacks = {
      nullptr, nullptr, nullptr, &VtermScreen::OnProperty, nullptr, nullptr, nullptr, nullptr};
  vterm_screen_set_callbacks(screen_, &callbacks, this);
  vterm_screen_enable_altscreen(screen_, 1);
  // The reset comes after the callbacks are set, so that the initial cursor properties reach
  // OnProperty().
  vterm_screen_reset(screen_, 1);
}

VtermScreen::~VtermScreen() { vterm_free(vt_); }

void VtermScreen::Feed(std::string_view bytes) {
  vterm_input_write(vt_, bytes.data(), bytes.size());
}

void VtermScreen::Resize(int rows, int cols) {
  rows_ = rows;
  cols_ = cols;
  vterm_set_size(vt_, rows, cols);
}

int VtermScreen::OnProperty(VTermProp prop, VTermValue* value, void* user) {
  auto* self = static_cast<VtermScreen*>(user);
  if (prop == VTERM_PROP_CURSORVISIBLE) self->cursor_visible_ = value->boolean != 0;
  if (prop == VTERM_PROP_CURSORSHAPE) self->cursor_shape_ = value->number;
  if (prop == VTERM_PROP_CURSORBLINK) self->cursor_blink_ = value->boolean != 0;
  if (prop == VTERM_PROP_ALTSCREEN) self->alternate_screen_ = value->boolean != 0;
  if (prop == VTERM_PROP_TITLE) self->title_ = value->string;
  return 1;
}

SeenCell VtermScreen::At(int row, int col) const {
  const VTermScreenCell cell = Cell(row, col);
  SeenCell seen;
  // An erased cell holds 0 and keeps the default blank. Only the first code point is taken, so
  // combining marks are dropped.
  if (cell.chars[0] != 0) seen.ch = cell.chars[0];
  seen.fg = ColorNumber(cell.fg);
  seen.bg = ColorNumber(cell.bg);
  seen.bold = cell.attrs.bold != 0;
  seen.blink = cell.attrs.blink != 0;
  seen.reverse = cell.attrs.reverse != 0;
  return seen;
}

VTermScreenCell VtermScreen::Cell(int row, int col) const {
  VTermScreenCell cell{};
  vterm_screen_get_cell(screen_, VTermPos{row, col}, &cell);
  return cell;
}

std::string VtermScreen::Row(int row) const {
  std::string text;
  for (int col = 0; col < cols_; ++col) AppendUtf8(At(row, col).ch, text);
  // In a row of blanks nothing is found, and npos + 1 wraps to 0, which erases the whole text.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

int VtermScreen::cursor_row() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.row;
}

int VtermScreen::cursor_col() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.col;
}

}  // namespace dialmap::testing
