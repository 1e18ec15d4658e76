/*
 * Converts code page 437 text character by character: to UTF-8 through the tables of cp437, or to
 * ASCII in two steps, from code to line-drawing key and from key to a plain character.
 */
#include "text/charset.h"

#include "text/cp437.h"

namespace dialmap {
namespace {

constexpr uint8_t kFirstFrame = 179;  // │
constexpr uint8_t kLastFrame = 218;   // ┌
// The keys of codes 179 to 218 by the shape each one has: single, double
// and mixed lines alike.
constexpr std::string_view kFrameKeys = "xuuukkuxkjjjkmvwtqnttmlvwtqnvvwwmmllnnjl";
// One key for each code from 179 to 218, 40 in all, keeps the lookup in LineDrawingKey inside the
// table.
static_assert(kFrameKeys.size() == kLastFrame - kFirstFrame + 1);

struct Fallback {
  char key;
  char ascii;
};
constexpr Fallback kFallbacks[] = {{'q', '-'}, {'x', '|'}, {'a', ':'}, {'0', '#'}};

}  // namespace

char LineDrawingKey(uint8_t code) {
  if (code >= 176 && code <= 178) return 'a';
  // Code 196 takes element 17, 'q', which falls back to '-'.
  if (code >= kFirstFrame && code <= kLastFrame) return kFrameKeys[code - kFirstFrame];
  if (code >= 219 && code <= 223) return '0';
  return '\0';
}

char LineDrawingFallback(char key) {
  for (const Fallback& f : kFallbacks) {
    if (f.key == key) return f.ascii;
  }
  return '+';  // the corners, tees and crossing
}

char AsciiForm(uint8_t code) {
  if (code >= 32 && code < 127) return static_cast<char>(code);
  if (code == 0 || code == 255) return ' ';
  const char key = LineDrawingKey(code);
  // Codes without a key, such as 1 or 130, become '?'.
  return key != '\0' ? LineDrawingFallback(key) : '?';
}

std::string Cp437ToCharset(std::string_view text, Charset charset) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (charset == Charset::kUtf8) {
      AppendUtf8(Cp437ToUnicode(static_cast<uint8_t>(c)), out);
    } else {
      out += AsciiForm(static_cast<uint8_t>(c));
    }
  }
  return out;
}

}  // namespace dialmap
