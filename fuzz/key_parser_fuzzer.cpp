// Arbitrary terminal input, fed in arbitrary pieces with timeouts between
// them: every key that comes out is one character or NUL + scan code, and
// nothing stays pending after a timeout.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <algorithm>
#include <string_view>
#include <vector>

#include "platform/key_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace dialmap;
  KeyParser parser(KeySource::kPipe);
  auto check = [](const std::vector<Key>& keys) {
    for (const Key& k : keys) {
      if (k.size() != 1 && !key::IsExtended(k)) std::abort();
    }
  };
  // The first byte of each piece says how long the piece is and whether a
  // timeout follows it.
  size_t i = 0;
  while (i < size) {
    const uint8_t control = data[i++];
    const size_t length = std::min<size_t>(control & 0x3F, size - i);
    check(parser.Feed(std::string_view(reinterpret_cast<const char*>(data + i), length)));
    i += length;
    if (control & 0x40) {
      check(parser.Timeout());
      if (parser.pending()) std::abort();
    }
  }
  check(parser.Timeout());
  return 0;
}
