/*
 * Reduces a shadow's screen to PC text cells, a character byte and an attribute byte each, then
 * carries over the cursor. A pen's colours become DOS numbers first, by table for the 16 lowest
 * indexes and by RGB distance for the rest; only then do bold, reverse and conceal act on them.
 */
#include "platform/host/shadow/shadow_picture.h"

#include <climits>

#include "platform/terminal/dos_palette.h"
#include "text/cp437.h"

namespace dialmap {
namespace {

struct Rgb {
  int r, g, b;
};

// 0xRRGGBB as its parts.
Rgb Unpacked(int rgb) { return {rgb >> 16, (rgb >> 8) & 0xFF, rgb & 0xFF}; }

// xterm's 256-colour palette beyond the first 16: a 6x6x6 cube, then greys.
Rgb IndexedRgb(int index) {
  if (index >= 232) {
    const int grey = 8 + 10 * (index - 232);
    return {grey, grey, grey};
  }
  static constexpr int kLevels[] = {0, 95, 135, 175, 215, 255};
  // Here index is 16 to 231: 208 gives cube 192, whose levels 5, 2 and 0 make 255, 135, 0.
  const int cube = index - 16;
  return {kLevels[cube / 36], kLevels[cube / 6 % 6], kLevels[cube % 6]};
}

int NearestToRgb(const Rgb& rgb) {
  int best = 0;
  int best_distance = INT_MAX;
  for (int n = 0; n < 16; ++n) {
    const Rgb dos = Unpacked(kDosRgb[n]);
    const int distance = (rgb.r - dos.r) * (rgb.r - dos.r) + (rgb.g - dos.g) * (rgb.g - dos.g) +
                         (rgb.b - dos.b) * (rgb.b - dos.b);
    // Strictly less, so the lower DOS number wins a tie.
    if (distance < best_distance) {
      best = n;
      best_distance = distance;
    }
  }
  return best;
}

uint8_t CharacterOf(const ShadowCell& cell) {
  // Only the first code point counts; combining marks stored after it are dropped.
  if (cell.width == 0 || cell.chars[0] == 0) return ' ';
  return UnicodeToCp437(cell.chars[0]).value_or('?');
}

// Bold brightens the foreground, as the PC showed emphasis; a bright
// background is attribute bit 7.
uint8_t AttributeOf(const ShadowPen& pen) {
  int fg = NearestDosColor(pen.fg, 7);
  int bg = NearestDosColor(pen.bg, 0);
  // Bold comes before the swap, so under reverse it brightens the background: 7 on 0 becomes 15 on
  // 0, then 0 on 15, attribute 0xF0. Conceal comes last, to match the final background.
  if (pen.bold) fg |= 8;
  if (pen.reverse) std::swap(fg, bg);
  if (pen.conceal) fg = bg;
  return static_cast<uint8_t>((bg & 8) << 4 | (bg & 7) << 4 | fg);
}

}  // namespace

int NearestDosColor(const ShadowColor& color, int fallback) {
  switch (color.kind) {
    case ShadowColor::Kind::kDefault: return fallback;
    case ShadowColor::Kind::kIndexed:
      if (color.index < 16) return kAnsiToDos[color.index & 7] | (color.index & 8);
      return NearestToRgb(IndexedRgb(color.index));
    case ShadowColor::Kind::kRgb: return NearestToRgb({color.r, color.g, color.b});
  }
  return fallback;
}

void CopyShadowToVideo(const ShadowView& shadow, VideoMemory& video) {
  for (int row = 0; row < video.rows(); ++row) {
    for (int col = 0; col < VideoMemory::kColumns; ++col) {
      Cell cell;
      // Cells beyond the shadow are still written, as a default Cell, so no old picture stays
      // there.
      if (row < shadow.rows() && col < shadow.cols()) {
        const ShadowCell& from = shadow.At(row, col);
        cell = Cell{CharacterOf(from), AttributeOf(from.pen)};
      }
      video.SetCell(VideoMemory::IndexOf(row + 1, col + 1), cell);
    }
  }
  const ShadowCursor cursor = shadow.cursor();
  video.PlaceCursor(cursor.row + 1, std::min(cursor.col + 1, VideoMemory::kColumns));
  video.ShowCursor(cursor.visible);
  if (cursor.shape == 1) {
    video.SetCursorShape(0, 7);
  } else {
    video.SetCursorShape(6, 7);
  }
}

}  // namespace dialmap
