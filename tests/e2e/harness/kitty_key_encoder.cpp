/*
 * Turns one key event into the bytes a terminal sends under the given flags. EncodeKittyKey first
 * settles the events that send nothing or plain text, then passes the rest to EncodeFunctional or
 * EncodeCharacterKey. Those two answer with legacy bytes, with nullopt, or with a CSI sequence
 * built by Serialize.
 */
#include "e2e/harness/kitty_key_encoder.h"

#include "text/cp437.h"

namespace dialmap::e2e {
namespace {

namespace f = kitty_flags;

// With several flags or-ed together this asks whether at least one is set.
bool Has(int flags, int flag) { return (flags & flag) != 0; }

std::string Utf8(const std::u32string& text) {
  std::string out;
  for (char32_t c : text) AppendUtf8(c, out);
  return out;
}

// CSI number[:shifted] [; modifiers[:type]] [; text] final, each part only
// when it says something.
std::string Serialize(const KeyEvent& event, WireForm wire, int flags, bool alternates) {
  const bool type = Has(flags, f::kReportEventTypes) && event.action != KeyAction::kPress;
  const bool text = Has(flags, f::kReportText) && !event.text.empty();
  const bool second = event.modifiers != 0 || type;
  std::string out = "\x1b[";
  // The number 1 may go only when nothing follows: Up alone is CSI A, with Ctrl it is CSI 1;5A.
  if (wire.number != 1 || alternates || second || text) out += std::to_string(wire.number);
  if (alternates) out += ":" + std::to_string(event.shifted);
  // Text without modifiers leaves the middle field empty: key a typing "a" gives CSI 97;;97u.
  if (second || text) out += ";";
  // A release without modifiers still writes 1 here, to carry its type: CSI 97;1:3u.
  if (second) out += std::to_string(event.modifiers + 1);
  if (type) out += ":" + std::to_string(static_cast<int>(event.action));
  for (size_t i = 0; text && i < event.text.size(); ++i) {
    out += (i == 0 ? ";" : ":") + std::to_string(static_cast<uint32_t>(event.text[i]));
  }
  return out + wire.final_byte;
}

std::optional<std::string> EncodeFunctional(const KeyEvent& event, int flags) {
  const KeyId key = event.key;
  if (event.modifiers == 0 && key == kitty_keys::kEscape &&
      !Has(flags, f::kDisambiguate | f::kReportAllKeys)) {
    return std::nullopt;
  }
  // Lock bits do not count as modifiers here, so Enter under Caps Lock is still a carriage return,
  // while Shift+Enter goes on to the checks below.
  const bool typing_key =
      key == kitty_keys::kEnter || key == kitty_keys::kTab || key == kitty_keys::kBackspace;
  // Kept legacy so that a shell stays usable after a program left its flags.
  if (typing_key && (event.modifiers & ~kitty_mods::kLocks) == 0 &&
      !Has(flags, f::kReportAllKeys)) {
    // The legacy bytes cannot mark a release; sending them would look like a second press.
    if (event.action == KeyAction::kRelease) return "";
    return key == kitty_keys::kEnter ? "\r" : key == kitty_keys::kTab ? "\t" : "\x7f";
  }
  if (!Has(flags, f::kDisambiguate | f::kReportEventTypes | f::kReportAllKeys)) return std::nullopt;
  return Serialize(event, WireFormOf(key), flags, false);
}

std::optional<std::string> EncodeCharacterKey(const KeyEvent& event, int flags) {
  const bool alternates = Has(flags, f::kReportAlternateKeys) && event.shifted != 0;
  const bool type = Has(flags, f::kReportEventTypes) && event.action != KeyAction::kPress;
  const bool text = Has(flags, f::kReportText) && !event.text.empty();
  // Alternates, an event type or text fit only in the CSI form, so the short forms are considered
  // when there are none.
  if (!alternates && !type && !text) {
    if (event.modifiers == 0 && !Has(flags, f::kReportAllKeys)) return Utf8({event.key});
    if (event.modifiers != 0 && !Has(flags, f::kDisambiguate | f::kReportAllKeys)) {
      return std::nullopt;
    }
  }
  return Serialize(event, WireForm{event.key, 'u'}, flags, alternates);
}

}  // namespace

std::optional<std::string> EncodeKittyKey(const KeyEvent& event, int flags) {
  if (IsModifierKey(event.key) && !Has(flags, f::kReportAllKeys)) return "";
  if (event.action == KeyAction::kRelease && !Has(flags, f::kReportEventTypes)) return "";
  // Tested before the functional split, so a keypad key that types a character sends that
  // character.
  if (!event.text.empty() && event.action != KeyAction::kRelease &&
      !Has(flags, f::kReportAllKeys)) {
    return Utf8(event.text);
  }
  if (IsFunctionalKey(event.key)) return EncodeFunctional(event, flags);
  return EncodeCharacterKey(event, flags);
}

}  // namespace dialmap::e2e
