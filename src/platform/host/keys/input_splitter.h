// The bytes a kitty-protocol terminal sends while the host relays, cut
// into what they are: key events; focus reports; the answer to the host's
// own flags query; and everything else (pasted text, mouse reports, the
// terminal's answers to the child's queries, stray bytes), which goes to
// the child exactly as it came. A push parser over the tokenizer's tokens
// as a reader of keys gets them (VtDialect::kKeys): a sequence cut between
// two reads waits for its rest; a key sequence left unfinished (a lone
// ESC, an ESC [ without its final byte) comes out at Timeout() as a
// kCutKey item, any other unfinished sequence as bytes. The text of a
// bracketed paste (CSI 200 ~ ... CSI 201 ~), brackets included, is one
// kBytes item however it is cut (up to kMaxHeld bytes; a longer one
// streams on in parts, still as bytes). Also kept whole: DCS, OSC, APC,
// PM and SOS strings up to their end (ST; BEL for OSC; CAN, SUB or
// another ESC cut one short), up to kMaxHeld bytes, and X10 mouse reports
// (CSI M and three raw bytes) and SS3 keys (ESC O and a byte), whose
// bytes after the token the splitter reads itself. Every item carries
// its bytes as they came, so all items' bytes, joined, are the input.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/host/vt/vt_tokenizer.h"
#include "platform/kitty_keys.h"

namespace dialmap {

struct InputItem {
  // kCutKey: what a legacy terminal sends for Esc alone, or the start of a
  // key event whose rest did not come in time.
  enum class Kind : uint8_t { kKey, kBytes, kFocusIn, kFocusOut, kKeyboardFlags, kCutKey };
  Kind kind = Kind::kBytes;
  KittyKeyEvent key;  // kKey
  std::string bytes;  // as they came; for kBytes, what the child gets
};

class InputSplitter {
 public:
  static constexpr size_t kMaxHeld = size_t{1} << 20;  // a paste or a string
  static constexpr size_t kMaxSequence = VtTokenizer::kMaxHeld;  // a CSI; longer ones are bytes

  // Appends the items of `bytes` to `out`; consecutive bytes are merged
  // into one kBytes item (with the last item already in `out` too).
  void Feed(std::string_view bytes, std::vector<InputItem>& out);
  // Whatever is unfinished goes out: a key sequence as kCutKey, anything
  // else as bytes; a paste that stalls ends.
  void Timeout(std::vector<InputItem>& out);
  bool pending() const { return state_ != State::kTokens || tokenizer_.pending(); }

 private:
  // Who reads the next bytes: the tokenizer, or the splitter itself after
  // a token whose rest is raw bytes.
  enum class State : uint8_t { kTokens, kSs3, kMouse, kPaste };

  void FeedRaw(std::string_view& bytes, std::vector<InputItem>& out);
  size_t FeedPaste(std::string_view bytes, std::vector<InputItem>& out);
  void Take(const VtToken& token, std::vector<InputItem>& out);
  void Csi(const VtToken& token, std::vector<InputItem>& out);
  void String(const VtToken& token, std::vector<InputItem>& out);
  void EmitHeld(std::vector<InputItem>& out);

  VtTokenizer tokenizer_{VtDialect::kKeys};
  State state_ = State::kTokens;
  std::string held_;          // a paste, a string, an SS3 key or mouse report not yet whole
  bool streaming_ = false;    // the string outgrew kMaxHeld: its rest goes on as it comes
  int mouse_left_ = 0;        // raw bytes of an X10 mouse report to come
  size_t paste_match_ = 0;    // bytes of the closing bracket seen
};

}  // namespace dialmap
