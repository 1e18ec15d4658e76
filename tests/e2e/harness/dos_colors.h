// The 16 colours of the PC text screen (DOS order: 0 black, 1 blue, 4 red,
// 6 brown, 7 light grey, 8 dark grey ... 15 white) recovered from the
// colour a terminal cell holds. The program draws with the colour numbers
// 0-15 of the 16-colour terminals (in ANSI order), with the 256-colour
// palette entries nearest to the CGA colours, or with the CGA colours in
// 24-bit RGB; all of them map back here.
#pragma once

#include <vterm.h>

#include <iosfwd>

namespace dialmap::e2e {

constexpr int kNoDosColor = -1;  // the terminal's default colour, or no DOS colour

struct DosColors {
  int fg = kNoDosColor;
  int bg = kNoDosColor;
  bool operator==(const DosColors&) const = default;
};

// The DOS colour of a terminal colour, or kNoDosColor.
int DosColor(const VTermColor& color);

// The red, green and blue of entry `index` of the xterm 256-colour palette
// (16-255; the first 16 are the terminal's own and have no fixed value).
struct Rgb {
  int r;
  int g;
  int b;
};
Rgb XtermPaletteRgb(int index);

void PrintTo(const DosColors& colors, std::ostream* out);

}  // namespace dialmap::e2e
