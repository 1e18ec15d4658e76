// The terminal's bytes while the menu is up, as the menu's keys, one at a
// time, and what is left of them when the menu closes. A terminal hands
// over in one read whatever was typed since the last: under the resident
// host the keys after the one that closed the menu were typed for the
// session, and go to it as if typed after the menu closed, in their bytes
// as they came.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/key_codes.h"
#include "platform/key_parser.h"

namespace dialmap {

class MenuInput {
 public:
  explicit MenuInput(KeySource source = KeySource::kTerminal) : source_(source), parser_(source) {}

  void Add(std::string_view bytes);
  // The next key the bytes hold, if any.
  std::optional<Key> Next();
  // A sequence is open: Timeout() once its rest is too late.
  bool pending() const { return parser_.pending(); }
  // What is open becomes a key (a lone Esc) or is dropped. Called when
  // Next() has nothing more.
  void Timeout();
  // The bytes after the last key taken, and a fresh start.
  std::string TakeRest();

 private:
  KeySource source_;
  KeyParser parser_;
  std::string bytes_;         // from the end of the last key taken
  std::vector<Key> keys_;     // found in bytes_, not yet taken
  std::vector<size_t> ends_;  // where in bytes_ each of them ends
};

}  // namespace dialmap
