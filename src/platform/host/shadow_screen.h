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

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/host/shadow/shadow_view.h"

namespace dialmap {

class ShadowScreen final : public ShadowView {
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

  int rows() const override;
  int cols() const override;
  bool alt_screen() const override;
  const ShadowCell& At(int row, int col) const override;
  ShadowCursor cursor() const override;
  ShadowPen pen() const override;
  std::optional<ShadowSavedCursor> saved_cursor() const override;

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
