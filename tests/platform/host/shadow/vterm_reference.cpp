/*
 * Reads libvterm's screen back as shadow cells and tells where two screens first differ.
 * VtermReference::At() converts a cell, Normalized() reduces both sides to what can be compared,
 * and FirstDifference() walks the cells and then the cursor. The row and difference helpers are
 * templates that need just the size, cells and cursor of a screen, so one body serves the shadow
 * and the libvterm reference alike.
 */
#include "vterm_reference.h"

#include <vterm.h>

#include <sstream>

#include "text/cp437.h"

namespace dialmap::testing {
namespace {

ShadowColor ColorOf(const VTermColor& color) {
  ShadowColor shadow;
  // Tested first, because libvterm flags a default colour on top of its indexed or RGB type; the
  // later tests would take it for a real colour.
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

template <class Screen>
std::string RowText(const Screen& screen, int row) {
  std::string text;
  for (int col = 0; col < screen.cols(); ++col) {
    const ShadowCell cell = screen.At(row, col);
    // The right half of a wide character adds nothing, as its left half has already given the
    // text.
    if (cell.width == 0) continue;
    if (cell.chars[0] == 0) text += ' ';
    for (char32_t ch : cell.chars) {
      if (ch == 0) break;
      AppendUtf8(ch, text);
    }
  }
  // For a blank row the search returns npos, and adding 1 wraps it to 0, so the whole text is
  // erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::string CursorText(const ShadowCursor& cursor) {
  std::ostringstream text;
  text << std::boolalpha << cursor.row << "," << cursor.col << " v" << cursor.visible << " s"
       << cursor.shape << " b" << cursor.blink;
  return text.str();
}

template <class A, class B>
std::string FirstDifference(const A& a, const char* a_name, const B& b, const char* b_name) {
  // The size is taken from a, so b must be at least as large. Cells go row by row, and the cursor
  // is compared only once they all agree.
  for (int row = 0; row < a.rows(); ++row) {
    for (int col = 0; col < a.cols(); ++col) {
      if (Normalized(a.At(row, col)) == Normalized(b.At(row, col))) continue;
      return "cell " + std::to_string(row) + "," + std::to_string(col) + "\n " + a_name + " [" +
             RowText(a, row) + "]\n " + b_name + " [" + RowText(b, row) + "]";
    }
  }
  if (a.cursor() == b.cursor()) return {};
  return "cursor " + CursorText(a.cursor()) + " vs " + CursorText(b.cursor());
}

}  // namespace

ShadowCell VtermReference::At(int row, int col) const {
  const VTermScreenCell cell = screen_.Cell(row, col);
  ShadowCell shadow;
  // libvterm marks the right half of a wide character with -1 in the first place. Returning here
  // keeps that mark from being copied as a character.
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

// CSI s is DECSLRM to libvterm 0.1.4: the left and right margins reset.
void VtermReference::Resize(int rows, int cols) {
  // Read before the reset, because setting the margins sends the cursor home. Positions count from
  // 0 here and from 1 in the sequence, so row 4, column 9 is sent as 5;10.
  const ShadowCursor at = cursor();
  Feed("\x1b[r\x1b[s\x1b[" + std::to_string(at.row + 1) + ";" + std::to_string(at.col + 1) + "H");
  screen_.Resize(rows, cols);
}

ShadowCursor VtermReference::cursor() const {
  ShadowCursor cursor;
  cursor.row = screen_.cursor_row();
  cursor.col = screen_.cursor_col();
  cursor.visible = screen_.cursor_visible();
  cursor.shape = screen_.cursor_shape();
  cursor.blink = screen_.cursor_blink();
  return cursor;
}

ShadowCell Normalized(const ShadowCell& cell) {
  ShadowCell normal;
  normal.width = cell.width;
  if (cell.width == 0) return normal;
  // Only a cell holding no character comes here; a written space keeps its whole pen, so the two
  // differ if that pen has, say, an underline.
  if (cell.chars[0] == 0) {
    normal.pen.bg = cell.pen.bg;
    return normal;
  }
  normal = cell;
  normal.pen = Normalized(cell.pen);
  return normal;
}

ShadowPen Normalized(const ShadowPen& pen) {
  ShadowPen normal = pen;
  // At() never fills these fields, so a shadow cell that has them set would otherwise differ from
  // its reference.
  normal.faint = normal.conceal = normal.overline = false;
  normal.underline_color = ShadowColor{};
  return normal;
}

std::string ShadowRow(const ShadowView& shadow, int row) {
  return RowText(shadow, row);
}

std::string Difference(const ShadowView& a, const char* a_name, const VtermReference& b,
                       const char* b_name) {
  return FirstDifference(a, a_name, b, b_name);
}

std::string Difference(const VtermReference& a, const char* a_name, const VtermReference& b,
                       const char* b_name) {
  return FirstDifference(a, a_name, b, b_name);
}

// Two shadows are also compared through Normalized(), so a difference in faint alone gives an
// empty result; tests of such attributes have to compare pens directly.
std::string Difference(const ShadowView& a, const char* a_name, const ShadowView& b, const char* b_name) {
  return FirstDifference(a, a_name, b, b_name);
}

}  // namespace dialmap::testing
