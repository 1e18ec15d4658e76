// libvterm's own screen layer, read back as the shadow's cells: the
// reference the shadow is held to, and the terminal that shows what a
// repaint puts back. Compare through Normalized(): an erased cell counts
// by its background, the right half of a wide character by its width.
#pragma once

#include <vterm.h>

#include <string>
#include <string_view>

#include "platform/host/shadow_screen.h"

namespace dialmap::testing {

class VtermReference {
 public:
  VtermReference(int rows, int cols);
  ~VtermReference();
  VtermReference(const VtermReference&) = delete;
  VtermReference& operator=(const VtermReference&) = delete;

  void Feed(std::string_view bytes);
  void Resize(int rows, int cols);

  int rows() const { return rows_; }
  int cols() const { return cols_; }
  ShadowCell At(int row, int col) const;
  ShadowCursor cursor() const;
  bool alt_screen() const { return alt_screen_; }
  // The row's characters as UTF-8, trailing blanks removed.
  std::string Row(int row) const;

 private:
  static int OnProperty(VTermProp prop, VTermValue* value, void* user);

  VTerm* vt_;
  VTermScreen* screen_;
  int rows_;
  int cols_;
  ShadowCursor cursor_;
  bool alt_screen_ = false;
};

ShadowCell Normalized(const ShadowCell& cell);

// The row of the shadow's screen as UTF-8, trailing blanks removed.
std::string ShadowRow(const ShadowScreen& shadow, int row);

}  // namespace dialmap::testing
