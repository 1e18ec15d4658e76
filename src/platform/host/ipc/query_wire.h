// The bytes of the installation query between two copies, version 1, all
// numbers little-endian:
//   query:  "DMQ" 01, AX (2 bytes), DX (2 bytes)                  8 bytes
//   answer: "DMA" 01, AX (2), DX (2), text length n (4), n bytes  12 + n
// The text is the console output the resident copy wrote while answering,
// at most kMaxConsoleText bytes. A decoder refuses anything else: another
// version, a longer text, bytes after the message.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/resident_services.h"

namespace dialmap {

inline constexpr uint8_t kQueryWireVersion = 1;
inline constexpr size_t kMaxConsoleText = 64 * 1024;

std::string EncodeQuery(Registers query);
// A longer text is cut to kMaxConsoleText.
std::string EncodeAnswer(Registers answer, std::string_view console_text);

class QueryDecoder {
 public:
  // False once the bytes cannot be a query.
  bool Feed(std::string_view bytes);
  bool complete() const { return bytes_.size() == kSize; }
  Registers registers() const;

 private:
  static constexpr size_t kSize = 8;
  std::string bytes_;
};

class AnswerDecoder {
 public:
  bool Feed(std::string_view bytes);
  bool complete() const;
  Registers registers() const;
  std::string console_text() const { return bytes_.substr(kHeaderSize); }

 private:
  static constexpr size_t kHeaderSize = 12;
  size_t TextLength() const;
  std::string bytes_;
};

}  // namespace dialmap
