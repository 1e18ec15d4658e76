// Plain console output before the screen is set up: the missing-file
// messages and the resident banners. Text is code page 437.
#pragma once

#include <string_view>

namespace dialmap {

class Console {
 public:
  virtual ~Console() = default;
  virtual void Write(std::string_view text) = 0;
  void WriteLine(std::string_view text) {
    Write(text);
    Write("\n");
  }
};

}  // namespace dialmap
