#include "platform/key_parser.h"

namespace dialmap {

// Minimal stand-in until the full decoder lands: one byte, one key.
std::vector<Key> KeyParser::Feed(std::string_view bytes) {
  std::vector<Key> keys;
  for (char c : bytes) keys.push_back(key::Char(c == 127 ? key::kBackspace : c));
  return keys;
}

std::vector<Key> KeyParser::Timeout() { return {}; }

}  // namespace dialmap
