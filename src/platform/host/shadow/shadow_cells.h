// What a shadow of a terminal's screen is made of: cells (their
// characters, width and rendition), the cursor, and what DECSC keeps.
// Rows and columns from 0.
#pragma once

#include <array>
#include <cstdint>

namespace dialmap {

struct ShadowColor {
  enum class Kind : uint8_t { kDefault, kIndexed, kRgb };
  Kind kind = Kind::kDefault;
  uint8_t index = 0;  // kIndexed: 0-255
  uint8_t r = 0, g = 0, b = 0;
  bool operator==(const ShadowColor&) const = default;
};

struct ShadowPen {
  // The underline's styles, as in 4:0 to 4:5.
  enum Underline : uint8_t { kNoUnderline, kSingle, kDouble, kCurly, kDotted, kDashed };
  ShadowColor fg{}, bg{}, underline_color{};
  bool bold = false;
  bool faint = false;
  uint8_t underline = kNoUnderline;
  bool italic = false;
  bool blink = false;
  bool reverse = false;
  bool conceal = false;
  bool strike = false;
  bool overline = false;
  uint8_t font = 0;
  bool operator==(const ShadowPen&) const = default;
};

struct ShadowCell {
  static constexpr int kMaxChars = 6;
  std::array<char32_t, kMaxChars> chars{};  // chars[0] == 0: empty (a blank)
  uint8_t width = 1;  // 2: a wide character; the cell right of it has width 0
  ShadowPen pen;
  bool operator==(const ShadowCell&) const = default;
  // Never written since it was erased, and no half of a wide character.
  bool erased() const { return chars[0] == 0 && width == 1; }
};

struct ShadowCursor {
  int row = 0;
  int col = 0;
  bool visible = true;
  int shape = 1;  // 1 block, 2 underline, 3 bar (libvterm's numbers)
  bool blink = true;
  bool operator==(const ShadowCursor&) const = default;
};

// What DECSC (ESC 7, CSI s, modes 1048 and 1049) last kept.
struct ShadowSavedCursor {
  ShadowCursor cursor;
  ShadowPen pen;
};

}  // namespace dialmap
