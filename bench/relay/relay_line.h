// One line of the stream the relay benchmarks send through the host: 16
// colours, about 80 columns. The shadow benchmark feeds the same lines.
#pragma once

#include <cstdio>
#include <string>

namespace dialmap::bench {

inline std::string RelayLine(int n) {
  char line[160];
  const int length = std::snprintf(line, sizeof line,
                                   "\x1b[%dm%08d the quick brown fox jumps over the lazy dog "
                                   "\x1b[1;%dm0123456789\x1b[0m abcdefghij\r\n",
                                   31 + n % 7, n, 90 + n % 8);
  return std::string(line, static_cast<size_t>(length));
}

}  // namespace dialmap::bench
