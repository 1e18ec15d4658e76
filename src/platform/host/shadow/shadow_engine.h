// The shadow: what the real terminal shows of the session, kept from the
// bytes it is sent. The tokenizer cuts the bytes into tokens and
// ShadowWriter acts on them in its two grids (main and alternate
// buffers) directly: plain ASCII goes in a row's worth at a time, a
// scroll turns row pointers. Each cell holds its characters (a base and
// its combining marks), its width, colours (default, indexed or RGB; text,
// background and underline) and attributes; the cursor its place,
// visibility, shape and blink. Strings (titles, images) draw nothing;
// queries go unanswered (the real terminal answers them); a sequence of
// any length or number of parameters is read to its end. Rows and columns
// from 0.
#pragma once

#include <optional>
#include <string_view>

#include "platform/host/shadow/shadow_view.h"
#include "platform/host/shadow/shadow_writer.h"
#include "platform/host/vt/vt_tokenizer.h"

namespace dialmap {

class ShadowEngine final : public ShadowView {
 public:
  ShadowEngine(int rows, int cols) : writer_(rows, cols) {}

  void Feed(std::string_view bytes);
  // Both buffers take the new size as a terminal does: rows and columns
  // cut or added at the bottom and right, except that a main screen losing
  // rows below the cursor loses them at the top instead, as far as the
  // cursor's row and the text under it need; the margins are dropped.
  void Resize(int rows, int cols) { writer_.Resize(rows, cols); }
  // Where the terminal's cursor was when the session began.
  void PlaceCursor(int row, int col);

  int rows() const override { return writer_.grid().rows(); }
  int cols() const override { return writer_.grid().cols(); }
  bool alt_screen() const override { return writer_.alternate(); }
  const ShadowCell& At(int row, int col) const override;
  ShadowCursor cursor() const override { return writer_.cursor(); }
  ShadowPen pen() const override { return writer_.pen(); }
  std::optional<ShadowSavedCursor> saved_cursor() const override { return writer_.saved(); }

 private:
  void Apply(const VtToken& token);
  void Escape(const VtToken& token);
  void Csi(const VtToken& token);
  bool Mended(const VtToken& token);
  bool Dispatch(const VtToken& token);
  void SetModes(std::string_view params, bool dec, bool set);

  VtTokenizer tokenizer_;
  ShadowWriter writer_;
};

}  // namespace dialmap
