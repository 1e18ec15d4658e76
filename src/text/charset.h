// The character set that text leaves the program in. Inside, text is code
// page 437; at the edges it becomes UTF-8 or, where the user's locale is
// not UTF-8 (C, ISO-8859-1 ...), plain ASCII: printable ASCII stays, the
// frames and shades become their characters of the VT100 line-drawing set
// (the set that terminfo's acsc maps; it has no double lines, so double
// lines become single ones), and every other character becomes '?'.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace dialmap {

enum class Charset { kUtf8, kAscii };

// The VT100 line-drawing key of a frame or shade character: 'q' for ─ and
// ═, 'l' for ┌ and ╔, 'a' (the checker board) for ░ ▒ ▓, '0' (the solid
// block) for █ ▄ ▌ ▐ ▀. '\0' for every other code.
char LineDrawingKey(uint8_t code);

// What a terminal without `key` in its set shows instead: '-', '|', '+'
// for the lines, ':' and '#' for the shades and blocks (ncurses' choice).
char LineDrawingFallback(char key);

// One code page 437 character in ASCII: itself (32-126), a blank (0 and
// 255), the fallback of its line-drawing key, or '?'.
char AsciiForm(uint8_t code);

// `text` in `charset`, every code its glyph (code 10 too).
std::string Cp437ToCharset(std::string_view text, Charset charset);

}  // namespace dialmap
