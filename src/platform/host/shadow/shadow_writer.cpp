#include "platform/host/shadow/shadow_writer.h"

#include <algorithm>

#include "platform/host/shadow/glyph_width.h"
#include "platform/host/shadow/shadow_charsets.h"
#include "text/cp437.h"

namespace dialmap {
namespace {

constexpr char32_t kReplacement = 0xfffd;

bool IsC1(const Utf8Decoded& decoded) {
  return decoded.ch && *decoded.ch >= 0x80 && *decoded.ch < 0xa0 && IsWellFormed(decoded);
}

}  // namespace

ShadowWriter::ShadowWriter(int rows, int cols) : grids_{ShadowGrid(rows, cols), ShadowGrid(rows, cols)} {
  ResetTabStops(0);
}

// Runs of plain ASCII go into the grid a row's worth at a time.
void ShadowWriter::Ascii(std::string_view run) {
  if (charsets_[gl_] != 'B' || single_shift_ != 0 || modes_.insert) {
    for (char c : run) Character(static_cast<unsigned char>(c));
    return;
  }
  ShadowGrid& into = grid();
  while (!run.empty()) {
    if (pending_wrap_) Wrap();
    const std::string_view line = run.substr(0, static_cast<size_t>(cols() - col_));
    into.PutAscii(row_, col_, line, pen_);
    last_ = {row_, col_ + static_cast<int>(line.size()) - 1, 1};
    run.remove_prefix(line.size());
    col_ += static_cast<int>(line.size());
    if (col_ < cols()) return;
    col_ = cols() - 1;
    if (modes_.autowrap) {
      pending_wrap_ = true;
    } else if (!run.empty()) {  // the rest overwrites the last column: its last character stays
      into.PutAscii(row_, col_, run.substr(run.size() - 1), pen_);
      last_.col = col_;
      return;
    }
  }
}

void ShadowWriter::Utf8(std::string_view bytes) {
  while (!bytes.empty()) {
    const Utf8Decoded decoded = DecodeUtf8(bytes);
    const bool lone_c2 = !decoded.ch && bytes[0] == '\xc2';
    if (!lone_c2 && !IsC1(decoded)) Character(decoded.ch && IsWellFormed(decoded) ? *decoded.ch : kReplacement);
    bytes.remove_prefix(decoded.used == 0 ? bytes.size() : decoded.used);
  }
}

// The glyph is read where it was drawn, combining marks and all, and drawn
// again as text: it wraps and scrolls as text does.
void ShadowWriter::Repeat(int count) {
  if (last_.row < 0 || last_.row >= rows() || last_.col >= cols()) return;
  const ShadowCell glyph = grid().At(last_.row, last_.col);
  if (glyph.width == 0 || glyph.chars[0] == 0) return;
  for (int n = std::min(count, rows() * cols()); n > 0; --n) {
    for (char32_t ch : glyph.chars) {
      if (ch == 0) break;
      Character(ch);
    }
  }
}

// A character of text: printable ASCII through its charset, or a decoded one.
void ShadowWriter::Character(char32_t ch) {
  if (ch < 0x80) {
    const int set = single_shift_ != 0 ? single_shift_ : gl_;
    single_shift_ = 0;
    return Glyph(InCharset(charsets_[static_cast<size_t>(set)], static_cast<char>(ch)), 1);
  }
  single_shift_ = 0;
  const int width = GlyphWidth(ch);
  if (width == 0) return Combine(ch);
  Glyph(ch, width);
}

// A wide glyph that would not fit wraps, autowrap or not, as in libvterm.
void ShadowWriter::Glyph(char32_t ch, int width) {
  if (pending_wrap_ || col_ + width > cols()) Wrap();
  if (modes_.insert) Scroll(row_, row_ + 1, col_, cols(), 0, -width);
  const char32_t chars[] = {ch, 0};
  grid().Put(row_, col_, chars, width, pen_);
  last_ = {row_, col_, width};
  if (col_ + width < cols()) {
    col_ += width;
  } else if (modes_.autowrap) {
    pending_wrap_ = true;
  }
}

// A mark joins the glyph just drawn, in the pen now in force, if the
// cursor is still after it, or on it in the last column (the wrap pending,
// or autowrap off).
void ShadowWriter::Combine(char32_t mark) {
  const bool after = last_.col + last_.width == col_;
  const bool on_it = last_.col == col_ && col_ + last_.width >= cols();
  if (last_.row != row_ || !(after || on_it) || last_.col >= cols()) return;
  const ShadowCell& glyph = grid().At(last_.row, last_.col);
  if (glyph.width == 0 || glyph.chars[0] == 0 || glyph.chars.back() != 0) return;
  std::array<char32_t, ShadowCell::kMaxChars> chars = glyph.chars;
  *std::find(chars.begin(), chars.end(), 0) = mark;
  grid().Put(last_.row, last_.col, chars.data(), last_.width, pen_);
}

void ShadowWriter::Wrap() {
  LineFeed();
  col_ = 0;
  pending_wrap_ = false;
}

void ShadowWriter::Control(char c) {
  const std::pair<int, int> before = place();
  switch (c) {
    case '\b':
      if (col_ > 0) --col_;
      break;
    case '\t': Tab(1, 1); break;
    case '\n':
    case '\v':
    case '\f':
      LineFeed();
      if (modes_.newline) col_ = 0;
      break;
    case '\r': col_ = 0; break;
    case 0x0e: gl_ = 1; break;  // SO
    case 0x0f: gl_ = 0; break;  // SI
    default: break;
  }
  if (place() != before) pending_wrap_ = false;
}

void ShadowWriter::MoveTo(int row, int col) {
  row_ = row + (modes_.origin ? top_ : 0);
  col_ = col + (modes_.origin ? Left() : 0);
}

void ShadowWriter::MoveBy(int rows, int cols) {
  row_ += rows;
  col_ += cols;
}

void ShadowWriter::SetRow(int row) { row_ = row + (modes_.origin ? top_ : 0); }

// Low bound first, as libvterm: a left margin at the screen's right edge
// leaves the cursor in the last column.
void ShadowWriter::Clamp() {
  const bool origin = modes_.origin;
  row_ = std::min(std::max(row_, origin ? top_ : 0), (origin ? Bottom() : rows()) - 1);
  col_ = std::min(std::max(col_, origin ? Left() : 0), (origin ? Right() : cols()) - 1);
}

void ShadowWriter::Settle(std::pair<int, int> before) {
  Clamp();
  if (place() != before) pending_wrap_ = false;
}

void ShadowWriter::Tab(int count, int direction) {
  while (count > 0) {
    if (direction > 0 ? col_ >= cols() - 1 : col_ < 1) return;
    col_ += direction;
    if (tab_stops_[static_cast<size_t>(col_)]) --count;
  }
}

void ShadowWriter::LineFeed() {
  if (row_ == Bottom() - 1) {
    Scroll(top_, Bottom(), Left(), Right(), 1, 0);
  } else if (row_ < rows() - 1) {
    ++row_;
  }
}

void ShadowWriter::ReverseIndex() {
  if (row_ == top_) {
    Scroll(top_, Bottom(), Left(), Right(), -1, 0);
  } else if (row_ > 0) {
    --row_;
  }
}

void ShadowWriter::SetTabStop(bool set, bool all) {
  if (all) {
    std::fill(tab_stops_.begin(), tab_stops_.end(), set);
  } else {
    tab_stops_[static_cast<size_t>(col_)] = set;
  }
}

void ShadowWriter::EraseInDisplay(int how) {
  ShadowGrid& in = grid();
  if (how == 0) {
    in.Erase(row_, row_ + 1, col_, cols(), pen_);
    in.Erase(row_ + 1, rows(), 0, cols(), pen_);
  } else if (how == 1) {
    in.Erase(0, row_, 0, cols(), pen_);
    in.Erase(row_, row_ + 1, 0, col_ + 1, pen_);
  } else if (how == 2) {
    in.Erase(0, rows(), 0, cols(), pen_);
  }
}

void ShadowWriter::EraseInLine(int how) {
  if (how > 2) return;
  const int left = how == 0 ? col_ : 0;
  const int right = how == 1 ? col_ + 1 : cols();
  grid().Erase(row_, row_ + 1, left, right, pen_);
}

void ShadowWriter::EraseCharacters(int count) {
  grid().Erase(row_, row_ + 1, col_, std::min(col_ + count, cols()), pen_);
}

bool ShadowWriter::InMargins() const {
  return row_ >= top_ && row_ < Bottom() && col_ >= Left() && col_ < Right();
}

void ShadowWriter::ShiftCells(Shift shift, int count) {
  const int line_end = modes_.left_right_margins ? Right() : cols();
  if (shift == Shift::kScrollUp || shift == Shift::kScrollDown) {
    Scroll(top_, Bottom(), Left(), Right(), shift == Shift::kScrollUp ? count : -count, 0);
    return;
  }
  if (!InMargins()) return;
  switch (shift) {
    case Shift::kInsertCharacters: Scroll(row_, row_ + 1, col_, line_end, 0, -count); break;
    case Shift::kDeleteCharacters: Scroll(row_, row_ + 1, col_, line_end, 0, count); break;
    case Shift::kInsertLines: Scroll(row_, Bottom(), Left(), Right(), -count, 0); break;
    case Shift::kDeleteLines: Scroll(row_, Bottom(), Left(), Right(), count, 0); break;
    case Shift::kInsertColumns: Scroll(top_, Bottom(), col_, Right(), 0, -count); break;
    case Shift::kDeleteColumns: Scroll(top_, Bottom(), col_, Right(), 0, count); break;
    default: break;
  }
}

void ShadowWriter::Scroll(int top, int bottom, int left, int right, int down, int right_by) {
  grid().Scroll(top, bottom, left, right, down, right_by, pen_);
}

void ShadowWriter::AlignmentPattern() {
  const char32_t e[] = {U'E', 0};
  for (int row = 0; row < rows(); ++row) {
    for (int col = 0; col < cols(); ++col) grid().Put(row, col, e, 1, pen_);
  }
  last_ = {rows() - 1, cols() - 1, 1};
}

// As libvterm: a bottom margin at the screen's is none, one not below the
// top resets both, and the cursor goes home.
void ShadowWriter::SetTopBottomMargins(int top, int bottom) {
  top_ = std::clamp(top - 1, 0, rows());
  bottom_ = std::max(bottom, -1);
  bottom_ = top_ == 0 && bottom_ == rows() ? -1 : std::min(bottom_, rows());
  if (Bottom() <= top_) {
    top_ = 0;
    bottom_ = -1;
  }
  MoveTo(0, 0);
}

// Kept whatever DECLRMM says, in force only with it, as libvterm does.
void ShadowWriter::SetLeftRightMargins(int left, int right) {
  left_ = std::clamp(left - 1, 0, cols());
  right_ = std::max(right, -1);
  right_ = left_ == 0 && right_ == cols() ? -1 : std::min(right_, cols());
  if (right_ >= 0 && right_ <= left_) {
    left_ = 0;
    right_ = -1;
  }
  MoveTo(0, 0);
}

void ShadowWriter::SetMode(int mode, bool dec, bool set) {
  if (!dec) {
    if (mode == 4) modes_.insert = set;
    if (mode == 20) modes_.newline = set;
    return;
  }
  switch (mode) {
    case 6:
      modes_.origin = set;
      MoveTo(0, 0);
      break;
    case 7: modes_.autowrap = set; break;
    case 12: looks_.blink = set; break;
    case 25: looks_.visible = set; break;
    case 69: modes_.left_right_margins = set; break;
    case 1047: SetAlternate(set, true); break;
    case 1048: set ? SaveCursor() : RestoreCursor(); break;
    case 1049:
      SetAlternate(set, true);
      set ? SaveCursor() : RestoreCursor();
      break;
    default: break;
  }
}

// Entering the alternate screen by 1047 or 1049 erases it, every time, in
// the pen in force.
void ShadowWriter::SetAlternate(bool on, bool erase) {
  alternate_ = on;
  if (on && erase) grid().Erase(0, rows(), 0, cols(), pen_);
}

void ShadowWriter::SaveCursor() { saved_ = ShadowSavedCursor{cursor(), pen_}; }

// The cursor's looks come back too, as libvterm keeps them.
void ShadowWriter::RestoreCursor() {
  const std::pair<int, int> before = place();
  const ShadowSavedCursor saved = saved_.value_or(ShadowSavedCursor{ShadowCursor{.row = 0, .col = 0,
      .visible = looks_.visible, .shape = looks_.shape, .blink = looks_.blink}, ShadowPen{}});
  row_ = std::min(saved.cursor.row, rows() - 1);
  col_ = std::min(saved.cursor.col, cols() - 1);
  looks_ = saved.cursor;
  pen_ = saved.pen;
  if (place() != before) pending_wrap_ = false;
}

// DECSCUSR: 0-1 a blinking block, 2 a steady one, 3-4 underline, 5-6 bar.
void ShadowWriter::SetCursorStyle(int style) {
  if (style < 0 || style > 6) return;
  looks_.shape = style <= 2 ? 1 : style <= 4 ? 2 : 3;
  looks_.blink = style == 0 || style % 2 == 1;
}

void ShadowWriter::DesignateCharset(int set, char designation) {
  if (IsKnownCharset(designation)) charsets_[static_cast<size_t>(set)] = designation;
}

// RIS: the soft reset's, and both screens erased, the main one in use, the
// cursor home.
void ShadowWriter::HardReset() {
  SoftReset();
  grids_[1].Erase(0, rows(), 0, cols(), pen_);
  grids_[0].Erase(0, rows(), 0, cols(), pen_);
  alternate_ = false;
  row_ = 0;
  col_ = 0;
  pending_wrap_ = false;
}

// DECSTR, as libvterm's reset without the erase: margins, modes, tab
// stops, pen, charsets and the cursor's looks. The cells, the place, the
// screen in use and the saved cursor stay.
void ShadowWriter::SoftReset() {
  top_ = 0;
  bottom_ = -1;
  left_ = 0;
  right_ = -1;
  modes_ = Modes{};
  ResetTabStops(0);
  pen_ = ShadowPen{};
  charsets_ = {'B', 'B', 'B', 'B'};
  gl_ = 0;
  single_shift_ = 0;
  looks_ = ShadowCursor{};
}

// Terminals drop the margins when resized. A main screen losing rows loses
// them at the top as far as that keeps the cursor's row and the text below
// it, as libvterm's screen does, but never the cursor's row itself.
void ShadowWriter::Resize(int new_rows, int new_cols) {
  if (new_rows < 1 || new_cols < 1) return;
  top_ = 0;
  bottom_ = -1;
  left_ = 0;
  right_ = -1;
  pending_wrap_ = false;
  ShadowGrid& main = grids_[0];
  const int old_rows = main.rows();
  const int old_cols = main.cols();
  if (!alternate_ && new_rows < old_rows) {
    int row = old_rows - 1;
    while (row >= new_rows && main.BlankFrom(row, 0) && row != row_) --row;
    const int lost = std::min(row + 1 - new_rows, row_);
    if (lost > 0) {
      main.Scroll(0, old_rows, 0, old_cols, lost, 0, pen_);
      row_ -= lost;
    }
  }
  grids_[0].Resize(new_rows, new_cols);
  grids_[1].Resize(new_rows, new_cols);
  ResetTabStops(old_cols);
  row_ = std::min(row_, new_rows - 1);
  col_ = std::min(col_, new_cols - 1);
}

// Every eighth column from `from` on, the columns before it as they were.
void ShadowWriter::ResetTabStops(int from) {
  tab_stops_.resize(static_cast<size_t>(cols()));
  for (int col = std::max(from, 0); col < cols(); ++col) tab_stops_[static_cast<size_t>(col)] = col % 8 == 0;
}

ShadowCursor ShadowWriter::cursor() const {
  ShadowCursor at = looks_;
  at.row = row_;
  at.col = col_;
  return at;
}

}  // namespace dialmap
