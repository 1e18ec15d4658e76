// The shadow: what the real terminal shows of the session, kept from the
// bytes it is sent. libvterm's state layer interprets the stream (its
// screen layer copies the whole screen at every scroll, too slow for a
// relay) but for the pen, which is ours (shadow_sgr.h); the cells live here, in a grid of row pointers per buffer (main
// and alternate), so a scroll moves pointers, not cells. Each cell holds
// its characters (a base and its combining marks), its width, colours
// (default, indexed or RGB; text, background and underline) and attributes; the cursor its place,
// visibility, shape and blink. libvterm's own answers to queries are
// dropped: the real terminal answers those. Rows and columns from 0.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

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

class ShadowScreen {
 public:
  ShadowScreen(int rows, int cols);
  ~ShadowScreen();
  ShadowScreen(const ShadowScreen&) = delete;
  ShadowScreen& operator=(const ShadowScreen&) = delete;

  void Feed(std::string_view bytes);
  // Both buffers take the new size as a terminal does: rows and columns
  // cut or added at the bottom and right, except that a main screen losing
  // rows below the cursor loses them at the top instead, as far as the
  // cursor's row and the text under it need; the margins are dropped.
  void Resize(int rows, int cols);
  // Where the terminal's cursor was when the session began.
  void PlaceCursor(int row, int col);

  int rows() const;
  int cols() const;
  bool alt_screen() const;
  // A cell of the buffer in use.
  const ShadowCell& At(int row, int col) const;
  ShadowCursor cursor() const;
  // The rendition in force, which the next character is drawn in.
  ShadowPen pen() const;
  // The saved cursor, which a restore must keep too (the menu's own use of
  // the alternate screen saves over it); nullopt until the child saves one.
  std::optional<ShadowSavedCursor> saved_cursor() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// CUP to a 0-based place: the sequence every terminal takes.
std::string CursorTo(int row, int col);
// What a resize does to the margins, in bytes for libvterm itself (which
// keeps them where terminals drop them): top, bottom, left and right
// margins reset (CSI s is DECSLRM to libvterm 0.1.4), the cursor kept.
std::string ResizeMargins(const ShadowCursor& cursor);

}  // namespace dialmap
