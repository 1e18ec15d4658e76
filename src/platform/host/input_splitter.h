// The bytes a kitty-protocol terminal sends while the host relays, cut
// into what they are: key events; focus reports; the answer to the host's
// own flags query; and everything else (pasted text, mouse reports, the
// terminal's answers to the child's queries, stray bytes), which goes to
// the child exactly as it came. A push parser: a sequence cut between two
// reads waits for its rest; one left unfinished (a lone ESC) comes out at
// Timeout() as bytes. The text of a bracketed paste (CSI 200 ~ ... CSI
// 201 ~), brackets included, is one kBytes item however it is cut.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/kitty_keys.h"

namespace dialmap {

struct InputItem {
  enum class Kind : uint8_t { kKey, kBytes, kFocusIn, kFocusOut, kKeyboardFlags };
  Kind kind = Kind::kBytes;
  KittyKeyEvent key;  // kKey
  std::string bytes;  // kBytes: for the child; kKey: the sequence as it came
  int flags = 0;      // kKeyboardFlags: the terminal's answer CSI ? flags u
};

class InputSplitter {
 public:
  static constexpr int kEscTimeoutMs = 25;

  // Appends the items of `bytes` to `out`; consecutive bytes are merged
  // into one kBytes item.
  void Feed(std::string_view bytes, std::vector<InputItem>& out);
  void Timeout(std::vector<InputItem>& out);
  bool pending() const { return !held_.empty(); }

 private:
  std::string held_;  // the start of a sequence not yet complete
  bool in_paste_ = false;
};

}  // namespace dialmap
