// Console output on standard output, as UTF-8 lines.
#pragma once

#include <cstdio>
#include <string>

#include "platform/console.h"
#include "text/cp437.h"

namespace dialmap {

class StdoutConsole : public Console {
 public:
  void Write(std::string_view text) override {
    // A line end stays a line end, not the glyph of code 10.
    std::string utf8;
    for (char c : text) utf8 += c == '\n' ? std::string(1, c) : Cp437ToUtf8(std::string_view(&c, 1));
    std::fwrite(utf8.data(), 1, utf8.size(), stdout);
    std::fflush(stdout);
  }
};

}  // namespace dialmap
