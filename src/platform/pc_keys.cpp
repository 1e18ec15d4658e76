/*
 * Maps a character to the key a PC keyboard gave for it with Alt, with Ctrl or with neither, by
 * arithmetic on letter and digit ranges and small tables for the rest. The functions are
 * independent of one another, and an empty result means no key.
 */
#include "platform/pc_keys.h"

#include "text/cp437.h"

namespace dialmap::pc_key {
namespace {

constexpr int kAltDigitBase = 120;  // Alt+1 is 120, ..., Alt+9 is 128, Alt+0 is 129

// The PC's Alt+letter scan codes, a to z.
constexpr char kAltLetters[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                  49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

struct CtrlCode {
  char32_t key;
  char code;
};
constexpr CtrlCode kCtrlCodes[] = {
    {'[', 27}, {'\\', 28}, {']', 29}, {'6', 30}, {'^', 30}, {'-', 31}, {'_', 31},
};

}  // namespace

std::optional<Key> AltKey(char32_t key) {
  // Indexed by distance from 'a': c is entry 2, scan code 46.
  if (key >= 'a' && key <= 'z') return key::Extended(kAltLetters[key - 'a']);
  if (key >= 'A' && key <= 'Z') return key::Extended(kAltLetters[key - 'A']);
  if (key >= '1' && key <= '9') return key::Extended(static_cast<char>(kAltDigitBase + key - '1'));
  // Zero sorts before '1' but has the last code, so it is handled apart.
  if (key == '0') return key::Extended(static_cast<char>(kAltDigitBase + 9));
  return std::nullopt;
}

std::optional<Key> CtrlKey(char32_t key) {
  if (key >= 'a' && key <= 'z') return key::Char(static_cast<char>(key - 'a' + 1));
  if (key >= 'A' && key <= 'Z') return key::Char(static_cast<char>(key - 'A' + 1));
  if (key == '2' || key == '@') return key::Extended(kCtrlAt);
  for (const CtrlCode& entry : kCtrlCodes) {
    if (entry.key == key) return key::Char(entry.code);
  }
  return std::nullopt;
}

std::optional<Key> CharKey(char32_t ch) {
  if (ch >= 0x20 && ch < 0x7F) return key::Char(static_cast<char>(ch));
  const std::optional<uint8_t> code = UnicodeToCp437(ch);
  if (!code || *code < 0x80) return std::nullopt;
  return key::Char(static_cast<char>(*code));
}

}  // namespace dialmap::pc_key
