// A fuzzer's input as bytes and a place to cut them (the first byte says
// where), and the ways of feeding them that must all come to the same:
// whole, in two pieces at the cut, a byte at a time. For readers that also
// time out: pieces with timeouts between them, as the input's bytes say.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace dialmap::fuzz {

struct CutInput {
  std::string_view bytes;
  size_t cut = 0;
};

// Nothing for an empty input.
inline bool TakeCutInput(const uint8_t* data, size_t size, CutInput& input) {
  if (size == 0) return false;
  input.bytes = std::string_view(reinterpret_cast<const char*>(data + 1), size - 1);
  input.cut = data[0] % (input.bytes.size() + 1);
  return true;
}

// For a fuzzer that runs in more than one way: the first byte chooses
// how, the cut input follows.
inline bool TakeChoiceAndCutInput(const uint8_t* data, size_t size, uint8_t& choice, CutInput& input) {
  if (size == 0) return false;
  choice = data[0];
  return TakeCutInput(data + 1, size - 1, input);
}

// Whole first.
inline std::vector<std::vector<std::string_view>> Feedings(const CutInput& input) {
  const std::string_view bytes = input.bytes;
  std::vector<std::string_view> bytewise;
  for (size_t i = 0; i < bytes.size(); ++i) bytewise.push_back(bytes.substr(i, 1));
  return {{bytes}, {bytes.substr(0, input.cut), bytes.substr(input.cut)}, bytewise};
}

// The first byte of each piece says how long it is (its low six bits) and
// whether a timeout follows it (0x40).
template <typename Feed, typename Timeout>
void FeedTimedPieces(const uint8_t* data, size_t size, Feed feed, Timeout timeout) {
  size_t i = 0;
  while (i < size) {
    const uint8_t control = data[i++];
    const size_t length = std::min<size_t>(control & 0x3F, size - i);
    feed(std::string_view(reinterpret_cast<const char*>(data + i), length));
    i += length;
    if ((control & 0x40) != 0) timeout();
  }
}

}  // namespace dialmap::fuzz
