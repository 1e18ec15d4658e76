#include "platform/host/session/shadow_restore.h"

#include <string>

#include "text/cp437.h"

namespace dialmap {
namespace {

// Origin mode, margins, autowrap, insert mode and the charsets out of the
// way of drawing cells at fixed places; the rendition plain.
constexpr std::string_view kPaintSetup = "\x1b[?6l\x1b[r\x1b[?7l\x1b[4l\x1b(B\x0f\x1b[0m";

// CUP to a 0-based place: the sequence every terminal takes.
std::string CursorTo(int row, int col) {
  return "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(col + 1) + "H";
}

// ";" and the number, appended in place.
void AppendParameter(int number, std::string& sgr) {
  sgr += ';';
  sgr += std::to_string(number);
}

void AppendColor(const ShadowColor& color, bool background, std::string& sgr) {
  const int base = background ? 40 : 30;
  switch (color.kind) {
    case ShadowColor::Kind::kDefault: return;
    case ShadowColor::Kind::kIndexed:
      if (color.index < 8) {
        AppendParameter(base + color.index, sgr);
      } else if (color.index < 16) {
        AppendParameter(base + 60 + color.index - 8, sgr);
      } else {
        for (int number : {base + 8, 5, int{color.index}}) AppendParameter(number, sgr);
      }
      return;
    case ShadowColor::Kind::kRgb:
      for (int number : {base + 8, 2, int{color.r}, int{color.g}, int{color.b}}) AppendParameter(number, sgr);
      return;
  }
}

// In sub-parameters (58:5:n, 58:2::r:g:b), which a terminal without
// underline colours steps over.
void AppendUnderlineColor(const ShadowColor& color, std::string& sgr) {
  switch (color.kind) {
    case ShadowColor::Kind::kDefault: return;
    case ShadowColor::Kind::kIndexed:
      sgr += ";58:5:";
      sgr += std::to_string(color.index);
      return;
    case ShadowColor::Kind::kRgb:
      sgr += ";58:2:";
      for (int part : {int{color.r}, int{color.g}, int{color.b}}) {
        sgr += ':';
        sgr += std::to_string(part);
      }
      return;
  }
}

// The whole rendition from a reset, so nothing of the previous one stays.
std::string Sgr(const ShadowPen& pen) {
  static const char* const kUnderlines[] = {"", ";4", ";21", ";4:3", ";4:4", ";4:5"};
  std::string sgr = "\x1b[0";
  if (pen.bold) sgr += ";1";
  if (pen.faint) sgr += ";2";
  if (pen.italic) sgr += ";3";
  if (pen.underline <= ShadowPen::kDashed) sgr += kUnderlines[pen.underline];
  if (pen.blink) sgr += ";5";
  if (pen.reverse) sgr += ";7";
  if (pen.conceal) sgr += ";8";
  if (pen.strike) sgr += ";9";
  if (pen.font != 0) AppendParameter(10 + pen.font, sgr);
  if (pen.overline) sgr += ";53";
  AppendColor(pen.fg, false, sgr);
  AppendColor(pen.bg, true, sgr);
  AppendUnderlineColor(pen.underline_color, sgr);
  return sgr + "m";
}

// Where the row's trailing blanks of one rendition begin: from there an
// erase to the end of the line draws them.
int TrailingBlanks(const ShadowView& shadow, int row) {
  const int cols = shadow.cols();
  const ShadowPen& last = shadow.At(row, cols - 1).pen;
  int col = cols;
  while (col > 0 && shadow.At(row, col - 1).erased() && shadow.At(row, col - 1).pen == last) --col;
  return col;
}

// Erased cells are erased again (ECH, then the cursor on), not written as
// blanks: a terminal tells them apart when text is copied.
int PaintErased(const ShadowView& shadow, int row, int col, int end, std::string& bytes) {
  const ShadowPen& pen = shadow.At(row, col).pen;
  int last = col + 1;
  while (last < end && shadow.At(row, last).erased() && shadow.At(row, last).pen == pen) ++last;
  const std::string count = std::to_string(last - col);
  bytes += "\x1b[" + count + "X\x1b[" + count + "C";
  return last - col;
}

// The row's cells from where the terminal's cursor is, `pen` the
// rendition in force there.
void PaintRowCells(const ShadowView& shadow, int row, ShadowPen& pen, std::string& bytes) {
  const int blanks = TrailingBlanks(shadow, row);
  for (int col = 0; col < blanks; ++col) {
    const ShadowCell& cell = shadow.At(row, col);
    if (cell.width == 0) continue;
    if (!(cell.pen == pen)) bytes += Sgr(pen = cell.pen);
    if (cell.erased()) {
      col += PaintErased(shadow, row, col, blanks, bytes) - 1;
      continue;
    }
    for (char32_t ch : cell.chars) {
      if (ch == 0) break;
      AppendUtf8(ch, bytes);
    }
  }
  if (blanks == shadow.cols()) return;
  const ShadowPen& last = shadow.At(row, blanks).pen;
  if (!(last == pen)) bytes += Sgr(pen = last);
  bytes += "\x1b[K";
}

void PaintRow(const ShadowView& shadow, int row, ShadowPen& pen, std::string& bytes) {
  bytes += CursorTo(row, 0);
  PaintRowCells(shadow, row, pen, bytes);
}

}  // namespace

std::string CursorVisibility(bool visible) { return visible ? "\x1b[?25h" : "\x1b[?25l"; }

// 1-2 block, 3-4 underline, 5-6 bar, blinking or steady.
std::string CursorStyle(int style) {
  return style >= 0 ? "\x1b[" + std::to_string(style) + " q" : std::string();
}

std::string RepaintCells(const ShadowView& shadow) {
  std::string bytes(kPaintSetup);
  ShadowPen pen;
  for (int row = 0; row < shadow.rows(); ++row) PaintRow(shadow, row, pen, bytes);
  return bytes;
}

std::string CursorRowAgain(const ShadowView& shadow) {
  const ShadowCursor cursor = shadow.cursor();
  ShadowPen pen;
  std::string bytes = "\r" + Sgr(pen);
  PaintRowCells(shadow, cursor.row, pen, bytes);
  return bytes + "\r\x1b[" + std::to_string(cursor.col + 1) + "G" + Sgr(shadow.pen());
}

// The saved cursor is saved again as it was, looks included (libvterm
// keeps them; its style only when a style is given back after it), before
// origin mode is back: it may lie outside the margins. In origin mode the
// cursor is placed from the top margin.
std::string StateRestore(const ShadowView& shadow, const ChildModes& modes,
                         bool host_focus_reports, int own_style) {
  const ShadowCursor cursor = shadow.cursor();
  const int top = modes.origin && modes.top_margin > 0 ? modes.top_margin - 1 : 0;
  const int style = modes.cursor_style >= 0 ? modes.cursor_style : own_style;
  std::string bytes;
  if (const auto saved = shadow.saved_cursor()) {
    const ShadowCursor& at = saved->cursor;
    bytes += "\x1b[?6l" + CursorTo(at.row, at.col) + Sgr(saved->pen) + CursorVisibility(at.visible);
    if (style >= 0) bytes += CursorStyle(at.shape * 2 - (at.blink ? 1 : 0));
    bytes += "\x1b" "7";
  } else {
    // Nothing saved: what the menu's drawing saved must not be found by
    // the child's DECRC, which takes the cursor home in the plain pen.
    bytes += "\x1b[?6l" + CursorTo(0, 0) + "\x1b[0m\x1b" "7";
  }
  bytes += ModesRestore(modes, host_focus_reports);
  bytes += CursorTo(cursor.row - top, cursor.col) + Sgr(shadow.pen());
  return bytes + CursorVisibility(cursor.visible) + CursorStyle(style);
}

std::string OriginModeOff(const ShadowView& shadow) {
  const ShadowCursor cursor = shadow.cursor();
  return "\x1b[?6l" + CursorTo(cursor.row, cursor.col);
}

}  // namespace dialmap
