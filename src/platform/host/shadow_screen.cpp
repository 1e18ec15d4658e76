#include "platform/host/shadow_screen.h"

#include <vector>

// Not built yet: a blank screen that ignores what it is fed.
namespace dialmap {

struct ShadowScreen::Impl {
  int rows;
  int cols;
  ShadowCell blank;
  ShadowCursor cursor;
};

ShadowScreen::ShadowScreen(int rows, int cols) : impl_(new Impl{rows, cols, {}, {}}) {}
ShadowScreen::~ShadowScreen() = default;
void ShadowScreen::Feed(std::string_view) {}
void ShadowScreen::Resize(int rows, int cols) {
  impl_->rows = rows;
  impl_->cols = cols;
}
void ShadowScreen::PlaceCursor(int row, int col) {
  impl_->cursor.row = row;
  impl_->cursor.col = col;
}
int ShadowScreen::rows() const { return impl_->rows; }
int ShadowScreen::cols() const { return impl_->cols; }
bool ShadowScreen::alt_screen() const { return false; }
const ShadowCell& ShadowScreen::At(int, int) const { return impl_->blank; }
ShadowCursor ShadowScreen::cursor() const { return impl_->cursor; }
ShadowPen ShadowScreen::pen() const { return {}; }

}  // namespace dialmap
