// The cursor's visibility and style as xterm keeps them: changed only by
// DECTCEM (CSI ? 25 h / l), DECSCUSR (CSI n SP q) and a full reset. libvterm
// also brings both back with the cursor saved on entering the alternate
// screen, which would hide a program that leaves without restoring them;
// this scanner sees only what the program itself sent.
#pragma once

#include <string>
#include <string_view>

namespace dialmap::e2e {

class CursorModes {
 public:
  void Feed(std::string_view bytes);

  bool visible() const { return visible_; }
  // The last DECSCUSR parameter; 0, the terminal's own style, until one.
  int style() const { return style_; }

 private:
  enum class State { kGround, kEscape, kCsi };
  void Finish(char final_byte);

  State state_ = State::kGround;
  std::string sequence_;  // parameter and intermediate bytes of a CSI
  bool visible_ = true;
  int style_ = 0;
};

}  // namespace dialmap::e2e
