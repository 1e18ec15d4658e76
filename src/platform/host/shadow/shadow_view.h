// A shadow of the screen as its readers see it: the repaint and the
// restore after the menu, the menu's picture of the session, the tests.
#pragma once

#include <optional>

#include "platform/host/shadow/shadow_cells.h"

namespace dialmap {

class ShadowView {
 public:
  virtual ~ShadowView() = default;

  virtual int rows() const = 0;
  virtual int cols() const = 0;
  virtual bool alt_screen() const = 0;
  // A cell of the buffer in use; a blank outside the screen.
  virtual const ShadowCell& At(int row, int col) const = 0;
  virtual ShadowCursor cursor() const = 0;
  // The rendition in force, which the next character is drawn in.
  virtual ShadowPen pen() const = 0;
  // The saved cursor, which a restore must keep too (the menu's own use of
  // the alternate screen saves over it); nullopt until the child saves one.
  virtual std::optional<ShadowSavedCursor> saved_cursor() const = 0;
};

}  // namespace dialmap
