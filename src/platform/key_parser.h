// Turns the bytes a terminal (or a pipe) sends into the program's keys:
// xterm/VT escape sequences in their CSI and SS3 forms become NUL + scan
// code, Backspace arrives as 8 whether the terminal sends 127 or 8, typed
// UTF-8 letters become their code page 437 codes (or are dropped when code
// page 437 has no such letter); a kitty keyboard protocol terminal's key
// events read as the same keys, their releases and the modifier keys' own
// events as none. A push parser: feed it bytes; when a sequence stays
// incomplete for kEscTimeoutMs, call Timeout() and a lone Esc comes out
// as the Esc key. A terminal sends CR for Enter, so its LF
// is Ctrl+J; from a pipe LF (or CR LF) ends a line and is Enter.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/key_codes.h"

namespace dialmap {

enum class KeySource { kPipe, kTerminal };

// How long the start of a key sequence waits for its rest before it is
// taken as it is: a lone Esc is then the Esc key. Every reader of a
// terminal's keys waits this long (the resident host longer on a
// kitty-protocol terminal, hot_key_plan.h).
inline constexpr int kEscTimeoutMs = 25;

class KeyParser {
 public:
  explicit KeyParser(KeySource source) : source_(source) {}

  std::vector<Key> Feed(std::string_view bytes);
  // The same, with where each key ends: how many bytes of `bytes` lie
  // before its end (0 for a key whose bytes came in earlier calls, found
  // complete only by the first byte of these).
  std::vector<Key> Feed(std::string_view bytes, std::vector<size_t>& ends);
  std::vector<Key> Timeout();
  bool pending() const { return !buffer_.empty(); }

 private:
  void Push(char byte, std::vector<Key>& keys, std::vector<size_t>& ends, size_t at);

  KeySource source_;
  std::string buffer_;  // the start of a sequence not yet complete
  bool after_cr_ = false;
};

}  // namespace dialmap
