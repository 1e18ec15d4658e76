// libvterm's own screen layer, read back as the shadow's cells: the
// reference the shadow is held to, and the terminal that shows what a
// repaint puts back. Compare through Normalized(): an erased cell counts
// by its background, the right half of a wide character by its width,
// and only what libvterm 0.1.4 keeps of a rendition counts (not faint,
// concealed, overlined or the underline's colour).
#pragma once

#include <string>
#include <string_view>

#include "platform/host/shadow/shadow_view.h"
#include "platform/terminal/vterm_screen.h"

namespace dialmap::testing {

class VtermReference {
 public:
  VtermReference(int rows, int cols) : screen_(rows, cols) {}

  void Feed(std::string_view bytes) { screen_.Feed(bytes); }
  // As a terminal resizes: the margins dropped (libvterm keeps them), the
  // cursor kept.
  void Resize(int rows, int cols);

  int rows() const { return screen_.rows(); }
  int cols() const { return screen_.cols(); }
  ShadowCell At(int row, int col) const;
  ShadowCursor cursor() const;
  bool alt_screen() const { return screen_.alternate_screen(); }

 private:
  VtermScreen screen_;
};

ShadowCell Normalized(const ShadowCell& cell);
ShadowPen Normalized(const ShadowPen& pen);

// The row of the shadow's screen as UTF-8, trailing blanks removed.
std::string ShadowRow(const ShadowView& shadow, int row);

// Where two screens of one size first differ: a cell by Normalized(), told
// with both rows under the names given, else the cursor. Empty when none.
std::string Difference(const ShadowView& a, const char* a_name, const VtermReference& b,
                       const char* b_name);
std::string Difference(const VtermReference& a, const char* a_name, const VtermReference& b,
                       const char* b_name);
std::string Difference(const ShadowView& a, const char* a_name, const ShadowView& b, const char* b_name);

}  // namespace dialmap::testing
