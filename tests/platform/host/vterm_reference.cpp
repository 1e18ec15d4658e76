/*
 * Runs bytes through libvterm and reads its screen back in the shadow's own types, so that the two
 * can be compared. Feed drives the terminal, and its screen layer keeps the cells, which At
 * converts one at a time. What the cursor looks like and which screen is in use arrive through
 * OnProperty and are kept until asked for, while cursor() asks for the position at each call. Row
 * and ShadowRow build their text with the same RowText, so both follow the same rules for blanks
 * and wide characters.
 */
#include "vterm_reference.h"

#include "text/cp437.h"

namespace dialmap::testing {
namespace {

ShadowColor ColorOf(const VTermColor& color) {
  ShadowColor shadow;
  // libvterm marks a default colour on top of its indexed or RGB kind, so this test comes first;
  // later, a default would pass for a plain colour.
  if (VTERM_COLOR_IS_DEFAULT_FG(&color) || VTERM_COLOR_IS_DEFAULT_BG(&color)) return shadow;
  if (VTERM_COLOR_IS_INDEXED(&color)) {
    shadow.kind = ShadowColor::Kind::kIndexed;
    shadow.index = color.indexed.idx;
  } else {
    shadow.kind = ShadowColor::Kind::kRgb;
    shadow.r = color.rgb.red;
    shadow.g = color.rgb.green;
    shadow.b = color.rgb.blue;
  }
  return shadow;
}

void DropOutput(const char*, size_t, void*) {}

std::string RowText(int cols, auto cell_at) {
  std::string text;
  for (int col = 0; col < cols; ++col) {
    const ShadowCell cell = cell_at(col);
    if (cell.width == 0) continue;
    if (cell.chars[0] == 0) text += ' ';
    for (char32_t ch : cell.chars) {
      if (ch == 0) break;
      AppendUtf8(ch, text);
    }
  }
  // In an all-blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole text
  // goes.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

}  // namespace

VtermReference::VtermReference(int rows, int cols)
    : vt_(vterm_new(rows, cols)), rows_(rows), cols_(cols) {
  vterm_set_utf8(vt_, 1);
  vterm_output_set_callback(vt_, &DropOutput, nullptr);
  screen_ = vterm_obtain_screen(vt_);
  // Static because libvterm keeps the pointer, not a copy; the one slot filled is the property
  // callback.
  static const VTermScreenCallbacks callbacks = {
      nullptr, nullptr, nullptr, &VtermReference::OnProperty, nullptr, nullptr, nullptr, nullptr};
  vterm_screen_set_callbacks(screen_, &callbacks, this);
  vterm_screen_enable_altscreen(screen_, 1);
  // The reset comes after the callbacks are set, since it reports the starting cursor properties
  // through them.
  vterm_screen_reset(screen_, 1);
}

VtermReference::~VtermReference() { vterm_free(vt_); }

void VtermReference::Feed(std::string_view bytes) {
  vterm_input_write(vt_, bytes.data(), bytes.size());
}

void VtermReference::Resize(int rows, int cols) {
  rows_ = rows;
  cols_ = cols;
  vterm_set_size(vt_, rows, cols);
}

int VtermReference::OnProperty(VTermProp prop, VTermValue* value, void* user) {
  auto* self = static_cast<VtermReference*>(user);
  if (prop == VTERM_PROP_CURSORVISIBLE) self->cursor_.visible = value->boolean != 0;
  if (prop == VTERM_PROP_CURSORBLINK) self->cursor_.blink = value->boolean != 0;
  if (prop == VTERM_PROP_CURSORSHAPE) self->cursor_.shape = value->number;
  if (prop == VTERM_PROP_ALTSCREEN) self->alt_screen_ = value->boolean != 0;
  return 1;
}

ShadowCell VtermReference::At(int row, int col) const {
  VTermScreenCell cell{};
  vterm_screen_get_cell(screen_, VTermPos{row, col}, &cell);
  ShadowCell shadow;
  // libvterm puts -1 in the cell to the right of a wide character; width 0 makes RowText skip it.
  if (cell.chars[0] == static_cast<uint32_t>(-1)) {
    shadow.width = 0;
    return shadow;
  }
  for (int i = 0; i < ShadowCell::kMaxChars && cell.chars[i] != 0; ++i) shadow.chars[i] = cell.chars[i];
  shadow.width = static_cast<uint8_t>(cell.width);
  shadow.pen.fg = ColorOf(cell.fg);
  shadow.pen.bg = ColorOf(cell.bg);
  shadow.pen.bold = cell.attrs.bold != 0;
  shadow.pen.underline = static_cast<uint8_t>(cell.attrs.underline);
  shadow.pen.italic = cell.attrs.italic != 0;
  shadow.pen.blink = cell.attrs.blink != 0;
  shadow.pen.reverse = cell.attrs.reverse != 0;
  shadow.pen.strike = cell.attrs.strike != 0;
  shadow.pen.font = static_cast<uint8_t>(cell.attrs.font);
  return shadow;
}

ShadowCursor VtermReference::cursor() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  ShadowCursor cursor = cursor_;
  cursor.row = pos.row;
  cursor.col = pos.col;
  return cursor;
}

std::string VtermReference::Row(int row) const {
  return RowText(cols_, [&](int col) { return At(row, col); });
}

ShadowCell Normalized(const ShadowCell& cell) {
  ShadowCell normal;
  normal.width = cell.width;
  if (cell.width == 0) return normal;
  if (cell.chars[0] == 0) {
    normal.pen.bg = cell.pen.bg;
    return normal;
  }
  return cell;
}

std::string ShadowRow(const ShadowScreen& shadow, int row) {
  return RowText(shadow.cols(), [&](int col) { return shadow.At(row, col); });
}

}  // namespace dialmap::testing
