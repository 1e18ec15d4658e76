// The bytes a kitty-protocol terminal sends while the host relays, cut
// into what they are: key events; focus reports; the answer to the host's
// own flags query; and everything else (pasted text, mouse reports, the
// terminal's answers to the child's queries, stray bytes), which goes to
// the child exactly as it came. A push parser: a sequence cut between two
// reads waits for its rest; a key sequence left unfinished (a lone ESC, an
// ESC [ without its final byte) comes out at Timeout() as a kCutKey item,
// any other unfinished sequence as bytes. The text of a bracketed paste (CSI 200 ~ ... CSI
// 201 ~), brackets included, is one kBytes item however it is cut (up to
// kMaxHeld bytes; a longer one streams on in parts, still as bytes).
// Also kept whole: DCS, OSC, APC, PM and SOS strings up to their ST (or
// BEL for OSC), and X10 mouse reports (CSI M and three raw bytes). Every
// item carries its bytes as they came, so all items' bytes, joined, are
// the input.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/kitty_keys.h"

namespace dialmap {

struct InputItem {
  // kCutKey: what a legacy terminal sends for Esc alone, or the start of a
  // key event whose rest did not come in time.
  enum class Kind : uint8_t { kKey, kBytes, kFocusIn, kFocusOut, kKeyboardFlags, kCutKey };
  Kind kind = Kind::kBytes;
  KittyKeyEvent key;  // kKey
  std::string bytes;  // as they came; for kBytes, what the child gets
  int flags = 0;      // kKeyboardFlags: the terminal's answer CSI ? flags u
};

class InputSplitter {
 public:
  static constexpr size_t kMaxHeld = size_t{1} << 20;  // a paste or a string
  static constexpr size_t kMaxSequence = 1024;        // a CSI

  // Appends the items of `bytes` to `out`; consecutive bytes are merged
  // into one kBytes item (with the last item already in `out` too).
  void Feed(std::string_view bytes, std::vector<InputItem>& out);
  // Whatever is unfinished goes out: a key sequence as kCutKey, anything
  // else as bytes; a paste that stalls ends.
  void Timeout(std::vector<InputItem>& out);
  bool pending() const { return state_ != State::kGround; }

 private:
  enum class State : uint8_t { kGround, kEsc, kCsi, kSs3, kString, kStringEsc, kMouse, kPaste };

  size_t FeedGround(std::string_view bytes, std::vector<InputItem>& out);
  size_t FeedPaste(std::string_view bytes, std::vector<InputItem>& out);
  bool Step(char byte, std::vector<InputItem>& out);
  bool StepEsc(char byte, std::vector<InputItem>& out);
  bool StepCsi(char byte, std::vector<InputItem>& out);
  void EndCsi(std::vector<InputItem>& out);
  bool StepString(char byte, std::vector<InputItem>& out);
  void EmitHeld(std::vector<InputItem>& out);

  State state_ = State::kGround;
  std::string held_;        // the start of a sequence not yet complete
  bool osc_ = false;        // the string may end at BEL
  int mouse_left_ = 0;      // raw bytes of an X10 mouse report to come
  size_t paste_match_ = 0;  // bytes of the closing bracket seen
};

}  // namespace dialmap
