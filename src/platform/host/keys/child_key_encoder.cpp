/*
 * Chooses the encoding for a key by whether the child has any kitty flags set, and holds the
 * helpers both encodings share: the Ctrl lookup, UTF-8 output and the legacy control keys.
 */
#include "platform/host/keys/child_key_encoder.h"

#include "platform/host/keys/child_key_encoding.h"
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

}  // namespace

char32_t CtrlCode(char32_t key) {
  // The low five bits are the same in both cases: 'a' (0x61) and 'A' (0x41) each give 1.
  if ((key >= 'a' && key <= 'z') || (key >= 'A' && key <= 'Z')) return key & 0x1F;
  for (const CtrlEntry& entry : kCtrlCodes) {
    if (static_cast<char32_t>(entry.key) == key) return static_cast<char32_t>(entry.code);
  }
  return key;
}

void AppendText(const std::u32string& text, std::string& out) {
  for (char32_t ch : text) AppendUtf8(ch, out);
}

std::string LegacyControlKey(NamedKey named, int modifiers) {
  const NamedKeyRow* row = RowOf(named);
  if (row == nullptr || row->xterm.style != XtermStyle::kControl) return {};
  std::string out = (modifiers & kitty::kAlt) ? std::string(1, kEsc) : std::string();
  // A modified form takes the place of the row's plain byte, but Alt's ESC stays in front of
  // either.
  if (const ModifiedForm* modified = ModifiedFormOf(named, modifiers)) return out.append(modified->xterm);
  return out + row->xterm.byte;
}

}  // namespace child_key
}  // namespace dialmap
