// Console output kept in strings, standard output and standard error
// apart, for tests.
#pragma once

#include <string>

#include "platform/console.h"

namespace dialmap {

class RecordingConsole : public Console {
 public:
  void Write(std::string_view text) override { text_ += text; }
  void WriteError(std::string_view text) override { errors_ += text; }
  const std::string& text() const { return text_; }
  const std::string& errors() const { return errors_; }

 private:
  std::string text_;
  std::string errors_;
};

}  // namespace dialmap
