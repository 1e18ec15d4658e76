// Arbitrary terminal input, fed in arbitrary pieces with timeouts between
// them: every key that comes out is one character or NUL + scan code, and
// nothing stays pending after a timeout.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "cut_input.h"
#include "platform/key_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace dialmap;
  KeyParser parser(KeySource::kPipe);
  auto check = [](const std::vector<Key>& keys) {
    for (const Key& k : keys) {
      if (k.size() != 1 && !key::IsExtended(k)) std::abort();
    }
  };
  fuzz::FeedTimedPieces(
      data, size, [&](std::string_view piece) { check(parser.Feed(piece)); },
      [&] {
        check(parser.Timeout());
        if (parser.pending()) std::abort();
      });
  check(parser.Timeout());
  return 0;
}
