/*
 * Picks the byte form of a key event for the child: legacy when no kitty flags are set, kitty
 * otherwise. The helpers below supply Ctrl codes, shifted characters, UTF-8 text and CSI
 * sequences.
 */
#include "platform/host/child_key_encoder.h"

#include <string_view>

#include "platform/host/child_key_encoding.h"
#include "text/cp437.h"

namespace dialmap {

std::string EncodeForChild(const KittyKeyEvent& event, const ChildKeyModes& modes) {
  if (modes.kitty_flags == 0) return child_key::EncodeLegacy(event, modes);
  return child_key::EncodeKitty(event, modes);
}

namespace child_key {
namespace {

struct CtrlEntry {
  char key;
  char code;
};
constexpr CtrlEntry kCtrlCodes[] = {
    {' ', 0},   {'2', 0},   {'@', 0},   {'3', 27},  {'[', 27}, {'4', 28}, {'\\', 28}, {'5', 29}, {']', 29},
    {'6', 30},  {'^', 30},  {'~', 30},  {'7', 31},  {'/', 31}, {'_', 31}, {'8', 127}, {'?', 127},
};

// The two strings pair up by position, so they must stay equally long and in the same order: '2'
// and '@' both sit at index 2.
constexpr std::string_view kUnshifted = "`1234567890-=[]\\;',./";
constexpr std::string_view kShifted = "~!@#$%^&*()_+{}|:\"<>?";

}  // namespace

char32_t CtrlCode(char32_t key) {
  if ((key >= 'a' && key <= 'z') || (key >= 'A' && key <= 'Z')) return key & 0x1F;
  for (const CtrlEntry& entry : kCtrlCodes) {
    if (static_cast<char32_t>(entry.key) == key) return static_cast<char32_t>(entry.code);
  }
  return key;
}

char32_t ShiftedAscii(char32_t key) {
  if (key >= 'a' && key <= 'z') return key - 'a' + 'A';
  // The bound comes before the narrowing cast, which could otherwise turn U+0131 into '1'.
  const size_t at = key < 0x80 ? kUnshifted.find(static_cast<char>(key)) : std::string_view::npos;
  return at == std::string_view::npos ? key : static_cast<char32_t>(kShifted[at]);
}

void AppendText(const std::u32string& text, std::string& out) {
  for (char32_t ch : text) AppendUtf8(ch, out);
}

std::string LegacyCsi(uint32_t number, int modifiers, char final_byte) {
  std::string out = "\x1b[";
  // A modifier needs the number before it, even 1: modifiers 4 with final A gives 1;5A after the
  // CSI, no modifiers just A.
  if (modifiers != 0 || number != 1) out += std::to_string(number);
  if (modifiers != 0) out += ';' + std::to_string(modifiers + 1);
  out += final_byte;
  return out;
}

}  // namespace child_key
}  // namespace dialmap
