// Input cut into pieces for the fuzzers that feed a parser in pieces: the
// next piece of up to `most` bytes, its size drawn from `seed`, which
// moves on, so that one seed cuts one input the same way every time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace dialmap {

inline std::string_view NextPiece(std::string_view& input, size_t most, uint32_t& seed) {
  seed = seed * 1103515245 + 12345;
  const std::string_view piece = input.substr(0, (seed >> 16) % most + 1);
  input.remove_prefix(piece.size());
  return piece;
}

}  // namespace dialmap
