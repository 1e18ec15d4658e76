// Code page 437, the character set of every text inside the program, and
// its Unicode forms at the edges (terminal, pipes, printing, typed input).
// Every one of the 256 codes has a glyph: 0 shows as a blank, 1-31 and 127
// as the PC's pictures (smileys, arrows, the marker).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace dialmap {

char32_t Cp437ToUnicode(uint8_t code);

// Codes 0, 32 and 255 all show as a blank.
inline bool ShowsBlank(uint8_t code) { return code == 0 || code == ' ' || code == 255; }

// The code page 437 code of a Unicode character, if it has one. Control
// characters (below 32 and 127) map to themselves, so typed control keys
// stay what they are; U+0000 maps to 0.
std::optional<uint8_t> UnicodeToCp437(char32_t ch);

// Always well-formed: a code point outside Unicode, or a surrogate, as U+FFFD.
void AppendUtf8(char32_t ch, std::string& out);
std::string Cp437ToUtf8(std::string_view text);

// Codes below 128 only: the same text in code page 437 and in UTF-8.
bool IsAscii(std::string_view text);

// UTF-8 text from outside (the command line) as code page 437: a character
// it lacks, or a byte that is not UTF-8, becomes "?".
std::string Utf8ToCp437(std::string_view utf8);
// The same into `text`; false when some byte was not well-formed UTF-8.
bool Utf8ToCp437(std::string_view utf8, std::string& text);

// Decodes one UTF-8 sequence at the start of `bytes`. Returns the code
// point and the number of bytes used; a malformed or truncated sequence
// gives nullopt with `used` = bytes to skip (0 when more bytes may complete it).
struct Utf8Decoded {
  std::optional<char32_t> ch;
  size_t used = 0;
};
Utf8Decoded DecodeUtf8(std::string_view bytes);
// Whether it is a character UTF-8 may write: not written with more bytes
// than it needs ("/" as two bytes must not pass for "/"), no surrogate, no
// code point past U+10FFFF.
bool IsWellFormed(const Utf8Decoded& decoded);

}  // namespace dialmap
