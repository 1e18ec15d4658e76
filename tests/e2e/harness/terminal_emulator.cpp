/*
 * Emulates a terminal with libvterm and adds what the tests need beyond it: mode tracking, the
 * kitty keyboard protocol and readable access to the screen. Feed gives the bytes to modes_ and
 * then to kitty_scanner_, whose callbacks pass bytes on to libvterm and kitty controls to
 * OnKittyControl. Answers from libvterm, the keyboard and kitty queries all leave through Reply.
 * Rows and columns count from 1 in the public methods and from 0 in libvterm.
 */
#include "e2e/harness/terminal_emulator.h"

#include "text/cp437.h"

#include <sstream>
#include <stdexcept>
#include <utility>

namespace dialmap::e2e {
namespace {

constexpr uint32_t kWideCharContinuation = 0xFFFFFFFF;

// An empty cell shows a blank; the right half of a wide glyph shows nothing.
void AppendCellText(const VTermScreenCell& cell, std::string& out) {
  if (cell.chars[0] == kWideCharContinuation) return;
  if (cell.chars[0] == 0) {
    out += ' ';
    return;
  }
  // A cell with the maximum number of characters has no closing zero, hence both conditions.
  for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i) {
    AppendUtf8(cell.chars[i], out);
  }
}

// With base 38, index 4 gives ";38;5;4"; with base 48, RGB 255,128,0 gives ";48;2;255;128;0". A
// default colour adds nothing, as the leading 0 in PenSgr has already selected it.
std::string ColourSgr(const VTermColor& color, int base) {
  if (color.type & VTERM_COLOR_DEFAULT_MASK) return "";
  if (VTERM_COLOR_IS_INDEXED(&color)) {
    return ";" + std::to_string(base) + ";5;" + std::to_string(color.indexed.idx);
  }
  return ";" + std::to_string(base) + ";2;" + std::to_string(color.rgb.red) + ";" +
         std::to_string(color.rgb.green) + ";" + std::to_string(color.rgb.blue);
}

// Goes straight to libvterm: modes_ and kitty_scanner_ do not see these bytes.
void Write(VTerm* vterm, std::string_view bytes) {
  vterm_input_write(vterm, bytes.data(), bytes.size());
}

}  // namespace

TerminalEmulator::TerminalEmulator(int rows, int cols)
    : vterm_(vterm_new(rows, cols)),
      rows_(rows),
      cols_(cols),
      modes_(rows),
      keyboard_(
          vterm_, [this] { return kitty_flags(); },
          [this](std::string_view bytes) { Reply(bytes); }) {
  if (vterm_ == nullptr) throw std::runtime_error("vterm_new failed");
  vterm_set_utf8(vterm_, 1);
  // libvterm keeps this pointer, and the one to callbacks_ below, so the object has to stay at its
  // address while vterm_ lives.
  vterm_output_set_callback(vterm_, &TerminalEmulator::OnOutput, this);
  screen_ = vterm_obtain_screen(vterm_);
  callbacks_.settermprop = &TerminalEmulator::OnTermProp;
  vterm_screen_set_callbacks(screen_, &callbacks_, this);
  // Without this libvterm's screen has no alternate buffer to switch to.
  vterm_screen_enable_altscreen(screen_, 1);
  vterm_screen_reset(screen_, 1);
}

TerminalEmulator::~TerminalEmulator() { vterm_free(vterm_); }

void TerminalEmulator::Feed(std::string_view bytes) {
  if (bytes.empty()) return;
  modes_.Feed(bytes);
  // A kitty control acts on the buffer shown at that moment, which OnTermProp updates while
  // libvterm parses the bytes passed on.
  kitty_scanner_.Feed(
      bytes, [this](std::string_view b) { vterm_input_write(vterm_, b.data(), b.size()); },
      [this](const KittyControl& control) { OnKittyControl(control); });
  vterm_screen_flush_damage(screen_);
}

void TerminalEmulator::OnKittyControl(const KittyControl& control) {
  // With the protocol off even a query goes unanswered, as in a terminal that does not know it.
  if (!kitty_protocol_) return;
  using Kind = KittyControl::Kind;
  switch (control.kind) {
    case Kind::kQuery:
      Reply("\x1b[?" + std::to_string(kitty_flags()) + "u");
      break;
    case Kind::kPush: kitty_stacks_.Push(screen_buffer(), control.value); break;
    case Kind::kPop: kitty_stacks_.Pop(screen_buffer(), control.value); break;
    case Kind::kSet: kitty_stacks_.Set(screen_buffer(), control.value, control.mode); break;
    case Kind::kReset: kitty_stacks_.Reset(); break;
  }
}

int TerminalEmulator::kitty_flags() const {
  return kitty_protocol_ ? kitty_stacks_.Current(screen_buffer()) : 0;
}

// libvterm reports the change only if the program has turned focus reporting on; the report comes
// back through OnOutput.
void TerminalEmulator::Focus(bool in) {
  VTermState* state = vterm_obtain_state(vterm_);
  if (in) {
    vterm_state_focus_in(state);
  } else {
    vterm_state_focus_out(state);
  }
}

void TerminalEmulator::Reply(std::string_view bytes) {
  // Without a sink the answers are dropped.
  if (reply_sink_) reply_sink_(bytes);
}

// As kitty and xterm resize, not as libvterm: the cells a resize adds are
// blank in the default rendition, and the scroll margins go.
void TerminalEmulator::SetSize(int rows, int cols) {
  if (rows == rows_ && cols == cols_) return;
  rows_ = rows;
  cols_ = cols;
  modes_.SetRows(rows);
  // libvterm fills new cells with the current pen, so the pen is saved as SGR text and reset
  // before the resize, then restored afterwards.
  const std::string pen = PenSgr();
  Write(vterm_, "\x1b[0m");
  vterm_set_size(vterm_, rows, cols);
  VTermPos at{};
  vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &at);
  // ESC[r removes the margins but also sends the cursor home, so the position read after the
  // resize is set again. A zero-based 4,9 becomes ESC[5;10H.
  Write(vterm_, "\x1b[r\x1b[" + std::to_string(at.row + 1) + ";" + std::to_string(at.col + 1) +
                    "H" + pen);
  // Write bypassed modes_, which has to learn separately that the margins are gone.
  modes_.Feed("\x1b[r");
  vterm_screen_flush_damage(screen_);
}

// Starts from a full reset and adds what is set: bold, single underline and foreground index 2
// give ESC[0;1;4;38;5;2m. The underline number picks none, single, double or curly, and the mask
// keeps it inside the table.
std::string TerminalEmulator::PenSgr() const {
  static const char* const kUnderlines[] = {"", ";4", ";21", ";4:3"};
  std::string sgr = "\x1b[0";
  if (Pen(VTERM_ATTR_BOLD).boolean) sgr += ";1";
  if (Pen(VTERM_ATTR_ITALIC).boolean) sgr += ";3";
  sgr += kUnderlines[Pen(VTERM_ATTR_UNDERLINE).number & 3];
  if (Pen(VTERM_ATTR_BLINK).boolean) sgr += ";5";
  if (Pen(VTERM_ATTR_REVERSE).boolean) sgr += ";7";
  if (Pen(VTERM_ATTR_STRIKE).boolean) sgr += ";9";
  const int font = Pen(VTERM_ATTR_FONT).number;
  if (font != 0) sgr += ";" + std::to_string(10 + font);
  return sgr + ColourSgr(Pen(VTERM_ATTR_FOREGROUND).color, 38) +
         ColourSgr(Pen(VTERM_ATTR_BACKGROUND).color, 48) + "m";
}

int TerminalEmulator::OnTermProp(VTermProp prop, VTermValue* value, void* self) {
  auto* term = static_cast<TerminalEmulator*>(self);
  if (prop == VTERM_PROP_ALTSCREEN) term->alt_screen_ = value->boolean != 0;
  return 1;
}

void TerminalEmulator::OnOutput(const char* bytes, size_t length, void* self) {
  static_cast<TerminalEmulator*>(self)->Reply(std::string_view(bytes, length));
}

bool TerminalEmulator::Inside(int row, int col) const {
  return row >= 1 && row <= rows_ && col >= 1 && col <= cols_;
}

// A place outside the screen gives a zeroed cell, which reads as a blank in TextAt.
VTermScreenCell TerminalEmulator::CellAt(int row, int col) const {
  VTermScreenCell cell{};
  if (Inside(row, col)) vterm_screen_get_cell(screen_, VTermPos{row - 1, col - 1}, &cell);
  return cell;
}

// `length` counts columns, not characters: a wide character takes two and appears once. The range
// is cut at the right edge, so 5 columns from column 79 of 80 read two cells.
std::string TerminalEmulator::TextAt(int row, int col, int length) const {
  std::string text;
  for (int c = col; c < col + length && c <= cols_; ++c) AppendCellText(CellAt(row, c), text);
  return text;
}

std::string TerminalEmulator::RowText(int row, bool trim_right) const {
  std::string text = TextAt(row, 1, cols_);
  // In a blank row nothing is found, and npos + 1 wraps to 0, so the whole text is erased.
  if (trim_right) text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// Rows are searched one at a time with their trailing blanks, so text that wraps onto the next row
// is not found.
bool TerminalEmulator::Contains(std::string_view text) const {
  for (int row = 1; row <= rows_; ++row) {
    if (RowText(row, false).find(text) != std::string::npos) return true;
  }
  return false;
}

// Gives the colours as seen: in a reversed cell foreground and background change places.
CellColors TerminalEmulator::ColorsAt(int row, int col) const {
  const VTermScreenCell cell = CellAt(row, col);
  if (cell.attrs.reverse) return CellColors{cell.bg, cell.fg};
  return CellColors{cell.fg, cell.bg};
}

DosColors TerminalEmulator::DosColorsAt(int row, int col) const {
  const CellColors colors = ColorsAt(row, col);
  return DosColors{DosColor(colors.fg), DosColor(colors.bg)};
}

VTermValue TerminalEmulator::Pen(VTermAttr attr) const {
  VTermValue value{};
  vterm_state_get_penattr(vterm_obtain_state(vterm_), attr, &value);
  return value;
}

// `color` is a copy, converted in place with this emulator's palette; the caller's value stays as
// it was.
VTermColor TerminalEmulator::ToRgb(VTermColor color) const {
  vterm_screen_convert_color_to_rgb(screen_, &color);
  return color;
}

// The position comes from libvterm, the visibility and shape from modes_.
CursorState TerminalEmulator::cursor() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &pos);
  return CursorState{pos.row + 1, pos.col + 1, modes_.cursor_visible(), modes_.cursor_style()};
}

std::string TerminalEmulator::Dump() const {
  std::ostringstream out;
  out << "screen " << rows_ << " x " << cols_ << (alt_screen_ ? ", alternate" : ", primary")
      << " buffer:\n";
  for (int row = 1; row <= rows_; ++row) {
    // Row numbers below 10 are padded to line up with two-digit ones, and the bars make trailing
    // blanks visible.
    out << (row < 10 ? " " : "") << row << "|" << RowText(row, false) << "|\n";
  }
  const CursorState c = cursor();
  out << "cursor at row " << c.row << ", column " << c.col << ", "
      << (c.visible ? "visible" : "hidden") << ", style " << c.style << "\n";
  return out.str();
}

}  // namespace dialmap::e2e
