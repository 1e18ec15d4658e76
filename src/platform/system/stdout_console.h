// The console of a real run: standard output, and standard error for
// complaints, in the character set of the user's locale.
#pragma once

#include <cstdio>
#include <string>

#include "platform/console.h"
#include "text/charset.h"

namespace dialmap {

class StdoutConsole : public Console {
 public:
  explicit StdoutConsole(Charset charset = Charset::kUtf8) : charset_(charset) {}
  void Write(std::string_view text) override { Put(text, stdout); }
  void WriteError(std::string_view text) override { Put(text, stderr); }

 private:
  // A line end stays a line end, not the glyph of code 10.
  void Put(std::string_view text, std::FILE* stream) {
    std::string encoded;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string_view::npos; start = end + 1) {
      encoded += Cp437ToCharset(text.substr(start, end - start), charset_) + "\n";
    }
    encoded += Cp437ToCharset(text.substr(start), charset_);
    std::fwrite(encoded.data(), 1, encoded.size(), stream);
    std::fflush(stream);
  }

  Charset charset_;
};

}  // namespace dialmap
