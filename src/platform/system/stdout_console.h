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
    const std::string utf8 = Cp437ToUtf8(text);
    std::fwrite(utf8.data(), 1, utf8.size(), stdout);
    std::fflush(stdout);
  }
};

}  // namespace dialmap
