/*
 * Compares two emulators and describes in words how they differ. SameScreen collects the findings
 * about cells, buffer, cursor, pen and modes in one stream, and success means that nothing was
 * written to it. The helpers therefore return an empty string for "same", and any text they return
 * makes the comparison fail.
 */
#include "e2e/harness/screen_compare.h"

#include <sstream>
#include <string>

namespace dialmap::e2e {
namespace {

// Differences listed before the failure gives up counting.
constexpr int kMaxListed = 8;
// What libvterm keeps in the cell right of a wide character.
constexpr uint32_t kRightHalf = static_cast<uint32_t>(-1);

bool SameColour(const TerminalEmulator& a, VTermColor x, const TerminalEmulator& b, VTermColor y) {
  // A default colour differs from an explicit one even when both come out as the same RGB value.
  // Otherwise each is resolved by its own emulator, so an indexed red equals the RGB red it stands
  // for.
  if ((x.type & VTERM_COLOR_DEFAULT_MASK) != (y.type & VTERM_COLOR_DEFAULT_MASK)) return false;
  const VTermColor rx = a.ToRgb(x);
  const VTermColor ry = b.ToRgb(y);
  return rx.rgb.red == ry.rgb.red && rx.rgb.green == ry.rgb.green && rx.rgb.blue == ry.rgb.blue;
}

// Attributes that are not named here do not count as a difference.
bool SameAttrs(const VTermScreenCellAttrs& x, const VTermScreenCellAttrs& y) {
  return x.bold == y.bold && x.underline == y.underline && x.italic == y.italic &&
         x.blink == y.blink && x.reverse == y.reverse && x.strike == y.strike &&
         x.font == y.font && x.dwl == y.dwl && x.dhl == y.dhl;
}

// Empty when the cells look the same, else what differs.
std::string CellDifference(const TerminalEmulator& a, const TerminalEmulator& b, int row, int col) {
  const VTermScreenCell x = a.CellAt(row, col);
  const VTermScreenCell y = b.CellAt(row, col);
  // The right half of a wide character: terminals draw it with the
  // character's own rendition, whatever libvterm kept in it from before.
  const bool x_half = x.chars[0] == kRightHalf;
  const bool y_half = y.chars[0] == kRightHalf;
  // Two right halves are equal whatever their attributes and colours; a half against anything else
  // means that the characters' widths differ.
  if (x_half || y_half) return x_half == y_half ? "" : "width";
  for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL; ++i) {
    if (x.chars[i] != y.chars[i]) {
      return "\"" + a.TextAt(row, col, 1) + "\" vs \"" + b.TextAt(row, col, 1) + "\"";
    }
    // A zero ends the cell's characters, and what follows it is not compared. The test comes after
    // the comparison, so "e" against "e" with a combining accent still differs at index 1.
    if (x.chars[i] == 0) break;
  }
  if (x.width != y.width) return "width";
  if (!SameAttrs(x.attrs, y.attrs)) return "attributes";
  if (!SameColour(a, x.fg, b, y.fg)) return "foreground";
  if (!SameColour(a, x.bg, b, y.bg)) return "background";
  return "";
}

std::string PenDifference(const TerminalEmulator& a, const TerminalEmulator& b) {
  std::string out;
  // Walks the libvterm enum by value, so a pen attribute added before VTERM_N_ATTRS is compared
  // without a change here.
  for (int attr = VTERM_ATTR_BOLD; attr < VTERM_N_ATTRS; ++attr) {
    const VTermValue x = a.Pen(static_cast<VTermAttr>(attr));
    const VTermValue y = b.Pen(static_cast<VTermAttr>(attr));
    const bool colour = attr == VTERM_ATTR_FOREGROUND || attr == VTERM_ATTR_BACKGROUND;
    // Booleans and numbers are both int members of the VTermValue union, so `number` serves for
    // either; colours need SameColour.
    const bool same = colour ? SameColour(a, x.color, b, y.color) : x.number == y.number;
    if (!same) out += "pen attribute " + std::to_string(attr) + " differs\n";
  }
  return out;
}

std::string CursorDifference(const CursorState& x, const CursorState& y) {
  if (x.row == y.row && x.col == y.col && x.visible == y.visible && x.style == y.style) return "";
  std::ostringstream out;
  out << "cursor at " << x.row << "," << x.col << (x.visible ? " visible" : " hidden")
      << " style " << x.style << " vs at " << y.row << "," << y.col
      << (y.visible ? " visible" : " hidden") << " style " << y.style << "\n";
  return out.str();
}

}  // namespace

::testing::AssertionResult SameScreen(const TerminalEmulator& actual,
                                      const TerminalEmulator& expected) {
  // Checked first, because the loops below use the size of `actual` for both screens.
  if (actual.rows() != expected.rows() || actual.cols() != expected.cols()) {
    return ::testing::AssertionFailure() << "sizes differ\n" << actual.Dump() << expected.Dump();
  }
  std::ostringstream out;
  int listed = 0;
  for (int row = 1; row <= actual.rows(); ++row) {
    for (int col = 1; col <= actual.cols(); ++col) {
      const std::string difference = CellDifference(actual, expected, row, col);
      if (difference.empty()) continue;
      // The count goes on after the listing stops: 12 differing cells give 8 lines and then "...
      // 12 cells in all".
      if (listed++ < kMaxListed) {
        out << "row " << row << " column " << col << ": " << difference << "\n";
      }
    }
  }
  if (listed > kMaxListed) out << "... " << listed << " cells in all\n";
  if (actual.alt_screen() != expected.alt_screen()) out << "not the same screen buffer\n";
  out << CursorDifference(actual.cursor(), expected.cursor()) << PenDifference(actual, expected)
      << actual.modes().Differences(expected.modes());
  if (out.str().empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << out.str() << "actual " << actual.Dump() << "expected "
                                       << expected.Dump();
}

}  // namespace dialmap::e2e
