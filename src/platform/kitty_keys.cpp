/*
 * Reads one whole CSI sequence into a KittyKeyEvent and turns such an event into the program's
 * key. Decoding cuts the parameters at ';' and then at ':', and gives up the whole sequence at the
 * first field that does not fit. The way to a key drops releases and lone modifiers, folds the
 * keypad onto the main keys, tries the named keys and only then reads the event as text. No state
 * is kept between calls.
 */
#include "platform/kitty_keys.h"

#include <array>

#include "platform/pc_keys.h"

namespace dialmap {
namespace {

constexpr uint32_t kMaxCodePoint = 0x10FFFF;
// All eight modifier bits set (1 + 2 + ... + 128); on the wire the highest value is therefore 256.
constexpr int kMaxModifiers = 255;

// Fields of a sequence's parameters: at most three, split at ';'.
constexpr size_t kMaxFields = 3;
using Fields = std::array<std::string_view, kMaxFields>;

// Splits `text` at `separator` into at most `limit` parts; false when
// there are more.
bool Split(std::string_view text, char separator, size_t limit, Fields& parts, size_t& count) {
  count = 0;
  for (;;) {
    // Checked before the store, so `parts` is never overrun as long as `limit` is at most
    // kMaxFields. An empty text still gives one empty part.
    if (count == limit) return false;
    const size_t end = text.find(separator);
    parts[count++] = text.substr(0, end);
    if (end == std::string_view::npos) return true;
    text.remove_prefix(end + 1);
  }
}

// A decimal number of at most `max`; an empty text is `empty`.
std::optional<uint32_t> Number(std::string_view digits, uint32_t empty, uint32_t max) {
  if (digits.empty()) return empty;
  uint32_t value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<uint32_t>(c - '0');
    // Checking after each digit keeps the sum from wrapping: with `max` at 0x10FFFF the next step
    // stays below 12 million.
    if (value > max) return std::nullopt;
  }
  return value;
}

bool IsKeyFinal(char final_byte, std::string_view parameters) {
  // CSI 1;5R is also a cursor report (row 1, column 5); a report never
  // comes without parameters nor with a ':' sub-field.
  if (final_byte == 'R') return parameters.empty() || parameters.find(':') != std::string_view::npos;
  return std::string_view("u~ABCDEFHPQS").find(final_byte) != std::string_view::npos;
}

// number[:shifted[:base]]. The letter forms carry 1 or nothing.
bool DecodeKeyField(std::string_view field, KittyKeyEvent& event) {
  Fields parts;
  size_t count = 0;
  if (!Split(field, ':', 3, parts, count)) return false;
  const bool letter = event.final_byte != 'u' && event.final_byte != '~';
  if (parts[0].empty() && !letter) return false;
  // The default of 1 serves the letter forms only (CSI A); u and ~ without a number were refused
  // above.
  const std::optional<uint32_t> number = Number(parts[0], 1, kMaxCodePoint);
  // A sub-field left out or left empty reads as 0, not reported: 1089::99 has no shifted key and
  // base 99.
  const std::optional<uint32_t> shifted = Number(count > 1 ? parts[1] : "", 0, kMaxCodePoint);
  const std::optional<uint32_t> base = Number(count > 2 ? parts[2] : "", 0, kMaxCodePoint);
  if (!number || !shifted || !base || (letter && *number != 1)) return false;
  event.number = *number;
  event.shifted = *shifted;
  event.base_layout = *base;
  return true;
}

// modifiers[:type], the modifiers as 1 + bits.
bool DecodeModifierField(std::string_view field, KittyKeyEvent& event) {
  Fields parts;
  size_t count = 0;
  if (!Split(field, ':', 2, parts, count)) return false;
  const std::optional<uint32_t> wire = Number(parts[0], 1, kMaxModifiers + 1);
  const std::optional<uint32_t> type = Number(count > 1 ? parts[1] : "", 1, 3);
  // Zero is refused, as taking 1 off it would wrap and no event type has that value. So 5:3 is
  // Ctrl (5 - 1 = 4) released, and an empty field a plain press.
  if (!wire || *wire == 0 || !type || *type == 0) return false;
  event.modifiers = static_cast<int>(*wire - 1);
  event.type = static_cast<KeyEventType>(*type);
  return true;
}

// Code points separated by ':'.
bool DecodeTextField(std::string_view field, KittyKeyEvent& event) {
  if (field.empty()) return true;
  for (;;) {
    const size_t end = field.find(':');
    const std::string_view digits = field.substr(0, end);
    const std::optional<uint32_t> ch = Number(digits, 0, kMaxCodePoint);
    // Only the whole field may be empty, not one code point between colons; surrogates are no
    // characters.
    if (digits.empty() || !ch || (*ch >= 0xD800 && *ch <= 0xDFFF)) return false;
    event.text += static_cast<char32_t>(*ch);
    if (end == std::string_view::npos) return true;
    field.remove_prefix(end + 1);
  }
}

// `named` must not be kOther: the row is used without a check, and ProgramKeyOf rules that value
// out first.
std::optional<Key> ProgramKeyOfNamed(NamedKey named, int modifiers) {
  if (const ModifiedForm* modified = ModifiedFormOf(named, modifiers)) return modified->pc.ToKey();
  return RowOf(named)->pc.ToKey();
}

// What the key types: its text, else its key with Shift applied.
char32_t TypedCharacter(const KittyKeyEvent& event) {
  // Several code points make no single key and give 0.
  if (!event.text.empty()) return event.text.size() == 1 ? event.text[0] : 0;
  if (!(event.modifiers & kitty::kShift)) return event.number;
  if (event.shifted) return event.shifted;
  // Without a reported shifted key only a to z can be raised (97 becomes 65); a shifted digit
  // stays itself, since its symbol depends on the layout.
  if (event.number >= 'a' && event.number <= 'z') return event.number - 'a' + 'A';
  return event.number;
}

std::optional<Key> ProgramKeyOfText(const KittyKeyEvent& event) {
  if (event.modifiers & kitty::kCtrl) {
    // Ctrl and Alt together give no key, whatever text came with them.
    if (event.modifiers & kitty::kAlt) return std::nullopt;
    return pc_key::CtrlKey(PhysicalKeyOf(event));
  }
  if (event.modifiers & kitty::kAlt) return pc_key::AltKey(PhysicalKeyOf(event));
  return pc_key::CharKey(TypedCharacter(event));
}

}  // namespace

std::optional<KittyKeyEvent> DecodeKittyKey(std::string_view sequence) {
  // The length check also keeps `size() - 3` below from wrapping.
  if (sequence.size() < 3 || sequence.substr(0, 2) != "\x1b[") return std::nullopt;
  KittyKeyEvent event;
  event.final_byte = sequence.back();
  const std::string_view parameters = sequence.substr(2, sequence.size() - 3);
  if (!IsKeyFinal(event.final_byte, parameters)) return std::nullopt;
  if (parameters.find_first_not_of("0123456789;:") != std::string_view::npos) return std::nullopt;
  Fields fields;
  size_t count = 0;
  if (!Split(parameters, ';', kMaxFields, fields, count)) return std::nullopt;
  if (!DecodeKeyField(fields[0], event)) return std::nullopt;
  if (count > 1 && !DecodeModifierField(fields[1], event)) return std::nullopt;
  if (count > 2 && !DecodeTextField(fields[2], event)) return std::nullopt;
  return event;
}

bool IsModifierKey(const KittyKeyEvent& event) {
  if (event.final_byte != 'u') return false;
  const uint32_t n = event.number;
  return (n >= kitty::kLeftShift && n <= kitty::kIsoLevel5Shift) ||
         (n >= kitty::kCapsLockKey && n <= kitty::kNumLockKey);
}

NamedKey NamedKeyOf(const KittyKeyEvent& event) { return NamedKeyOfForm({event.number, event.final_byte}); }

// Begin counts with either final byte, u or ~; the letter forms do not.
bool IsKeypadKey(const KittyKeyEvent& event) {
  if (event.final_byte == '~') return event.number == kitty::kKeypadBegin;
  return event.final_byte == 'u' && event.number >= kitty::kKeypad0 && event.number <= kitty::kKeypadBegin;
}

KittyKeyEvent MainKeyOf(const KittyKeyEvent& event) {
  if (!IsKeypadKey(event) || event.number == kitty::kKeypadBegin) return event;
  KittyKeyEvent main = event;
  // The alternates belonged to the keypad key; left in, a shifted one would win over the main
  // key's number in TypedCharacter.
  main.shifted = 0;
  main.base_layout = 0;
  // The keypad table needs a row for every number from kKeypad0 to kKeypadDelete, as the pointer
  // is not checked.
  const KeypadRow* row = KeypadRowOf(event.number);
  main.number = row->main.number;
  main.final_byte = row->main.final_byte;
  return main;
}

uint32_t PhysicalKeyOf(const KittyKeyEvent& event) {
  // For 1089 with base 99 this gives 99; 233 without a base stays 233, and an ASCII key keeps its
  // own number whatever the base.
  if (event.number >= 0x80 && event.base_layout > 0 && event.base_layout < 0x80) return event.base_layout;
  return event.number;
}

std::optional<Key> ProgramKeyOf(const KittyKeyEvent& event) {
  if (event.type == KeyEventType::kRelease || IsModifierKey(event)) return std::nullopt;
  // Folding comes before the lookup, so that a keypad arrow finds the same named key as the main
  // one.
  const KittyKeyEvent main = MainKeyOf(event);
  const NamedKey named = NamedKeyOf(main);
  if (named != NamedKey::kOther) return ProgramKeyOfNamed(named, main.modifiers);
  // What is left is text only with final u and a number below the functional range.
  if (main.final_byte != 'u' || main.number >= kitty::kFirstFunctional) return std::nullopt;
  return ProgramKeyOfText(main);
}

}  // namespace dialmap
