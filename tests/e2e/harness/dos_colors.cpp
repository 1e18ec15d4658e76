#include "e2e/harness/dos_colors.h"

#include <array>
#include <cstdlib>
#include <ostream>

namespace dialmap::e2e {
namespace {

// ANSI colour number -> DOS colour number (red and blue swap places, and
// so do yellow/brown and cyan).
constexpr std::array<int, 8> kAnsiToDos = {0, 4, 2, 6, 1, 5, 3, 7};

// The CGA colours, in DOS order.
constexpr std::array<Rgb, 16> kCga = {{
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
}};

constexpr std::array<int, 6> kCubeLevels = {0, 95, 135, 175, 215, 255};

// The nearest 256-colour entries lie within 10 of a CGA component
// (0xAA -> 175, 0x55 -> 95); anything further is some other colour.
constexpr int kTolerance = 16;

int NearestCga(Rgb rgb) {
  for (int dos = 0; dos < 16; ++dos) {
    const Rgb& c = kCga[static_cast<size_t>(dos)];
    if (std::abs(c.r - rgb.r) <= kTolerance && std::abs(c.g - rgb.g) <= kTolerance &&
        std::abs(c.b - rgb.b) <= kTolerance) {
      return dos;
    }
  }
  return kNoDosColor;
}

int IndexedToDos(int index) {
  if (index < 16) return kAnsiToDos[static_cast<size_t>(index % 8)] + (index >= 8 ? 8 : 0);
  return NearestCga(XtermPaletteRgb(index));
}

}  // namespace

Rgb XtermPaletteRgb(int index) {
  if (index >= 232) {
    const int level = 8 + 10 * (index - 232);
    return {level, level, level};
  }
  const int cube = index - 16;
  return {kCubeLevels[static_cast<size_t>(cube / 36)], kCubeLevels[static_cast<size_t>(cube / 6 % 6)],
          kCubeLevels[static_cast<size_t>(cube % 6)]};
}

int DosColor(const VTermColor& color) {
  if (VTERM_COLOR_IS_DEFAULT_FG(&color) || VTERM_COLOR_IS_DEFAULT_BG(&color)) return kNoDosColor;
  if (VTERM_COLOR_IS_INDEXED(&color)) return IndexedToDos(color.indexed.idx);
  return NearestCga({color.rgb.red, color.rgb.green, color.rgb.blue});
}

void PrintTo(const DosColors& colors, std::ostream* out) {
  *out << "{fg " << colors.fg << ", bg " << colors.bg << "}";
}

}  // namespace dialmap::e2e
