// Console output kept in a string, for tests.
#pragma once

#include <string>

#include "platform/console.h"

namespace dialmap {

class RecordingConsole : public Console {
 public:
  void Write(std::string_view text) override { text_ += text; }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

}  // namespace dialmap
