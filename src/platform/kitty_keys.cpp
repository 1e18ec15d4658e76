/*
 * Turns a kitty protocol control sequence into a key event, and an event into the program's key.
 * Decoding splits the parameters at ';' and then at ':', and gives up on the whole sequence at the
 * first malformed field. Translation first drops releases and modifier keys, then rewrites a
 * keypad key as its main key, then looks for a named key, and treats what remains as text. The
 * tables in between tie wire numbers to names and names to PC codes. Nothing is kept between
 * calls, so the caller must pass whole sequences.
 */
#include "platform/kitty_keys.h"

#include <array>

#include "platform/pc_keys.h"

namespace dialmap {
namespace {

constexpr uint32_t kMaxCodePoint = 0x10FFFF;
constexpr int kMaxModifiers = 255;

// Fields of a sequence's parameters: at most three, split at ';'.
constexpr size_t kMaxFields = 3;
using Fields = std::array<std::string_view, kMaxFields>;

// Splits `text` at `separator` into at most `limit` parts; false when
// there are more.
bool Split(std::string_view text, char separator, size_t limit, Fields& parts, size_t& count) {
  // An empty text still yields one empty part, so a sequence without parameters reaches the field
  // decoders. The limit is checked before the write, which keeps `count` within the array as long
  // as `limit` is at most kMaxFields.
  count = 0;
  for (;;) {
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
    // No overflow: the value before this step is at most `max`, here no more than 0x10FFFF, and
    // ten times that plus 9 fits in 32 bits.
    value = value * 10 + static_cast<uint32_t>(c - '0');
    if (value > max) return std::nullopt;
  }
  return value;
}

// Finals outside this set, such as Z, are refused, which leaves them to the caller's own table of
// CSI finals.
bool IsKeyFinal(char final_byte, std::string_view parameters) {
  // CSI 1;5R is also a cursor report (row 1, column 5); a report never
  // comes without parameters nor with a ':' sub-field.
  if (final_byte == 'R') return parameters.empty() || parameters.find(':') != std::string_view::npos;
  return std::string_view("u~ABCDEFHPQS").find(final_byte) != std::string_view::npos;
}

// number[:shifted[:base]]. The letter forms carry 1 or nothing.
bool DecodeKeyField(std::string_view field, KittyKeyEvent& event) {
  // Reads event.final_byte, so that must be set before the call. CSI A passes with its number
  // defaulting to 1, while CSI ~ and CSI u fail for want of one.
  Fields parts;
  size_t count = 0;
  if (!Split(field, ':', 3, parts, count)) return false;
  const bool letter = event.final_byte != 'u' && event.final_byte != '~';
  if (parts[0].empty() && !letter) return false;
  const std::optional<uint32_t> number = Number(parts[0], 1, kMaxCodePoint);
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
  // The wire value is at least 1, so its maximum is one above the largest bit set. For "5:3" the
  // modifiers become 4 (Ctrl) and the type 3 (release); an empty field means no modifiers and a
  // press.
  const std::optional<uint32_t> wire = Number(parts[0], 1, kMaxModifiers + 1);
  const std::optional<uint32_t> type = Number(count > 1 ? parts[1] : "", 1, 3);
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
    // An empty part is refused although Number would accept it, and so are surrogates, which are
    // no characters by themselves.
    if (digits.empty() || !ch || (*ch >= 0xD800 && *ch <= 0xDFFF)) return false;
    event.text += static_cast<char32_t>(*ch);
    if (end == std::string_view::npos) return true;
    field.remove_prefix(end + 1);
  }
}

struct WireKey {
  uint32_t number;
  char final_byte;
  NamedKey named;
};
// The number alone does not name a key, so the final byte is part of the match: 13 with 'u' is
// Enter, 13 with '~' is F3.
constexpr WireKey kWireKeys[] = {
    {kitty::kEscapeKey, 'u', NamedKey::kEscape}, {kitty::kEnterKey, 'u', NamedKey::kEnter},
    {kitty::kTabKey, 'u', NamedKey::kTab},       {kitty::kBackspaceKey, 'u', NamedKey::kBackspace},
    {2, '~', NamedKey::kInsert},    {3, '~', NamedKey::kDelete},
    {1, '~', NamedKey::kHome},      {7, '~', NamedKey::kHome},     {1, 'H', NamedKey::kHome},
    {4, '~', NamedKey::kEnd},       {8, '~', NamedKey::kEnd},      {1, 'F', NamedKey::kEnd},
    {5, '~', NamedKey::kPageUp},    {6, '~', NamedKey::kPageDown},
    {1, 'A', NamedKey::kUp},        {1, 'B', NamedKey::kDown},
    {1, 'C', NamedKey::kRight},     {1, 'D', NamedKey::kLeft},
    {1, 'E', NamedKey::kKeypadBegin}, {kitty::kKeypadBegin, 'u', NamedKey::kKeypadBegin},
    {kitty::kKeypadBegin, '~', NamedKey::kKeypadBegin},
    {1, 'P', NamedKey::kF1},  {11, '~', NamedKey::kF1},  {1, 'Q', NamedKey::kF2}, {12, '~', NamedKey::kF2},
    {1, 'R', NamedKey::kF3},  {13, '~', NamedKey::kF3},  {1, 'S', NamedKey::kF4}, {14, '~', NamedKey::kF4},
    {15, '~', NamedKey::kF5}, {17, '~', NamedKey::kF6},  {18, '~', NamedKey::kF7},
    {19, '~', NamedKey::kF8}, {20, '~', NamedKey::kF9},  {21, '~', NamedKey::kF10},
    {23, '~', NamedKey::kF11}, {24, '~', NamedKey::kF12},
    {29, '~', NamedKey::kMenu}, {kitty::kMenuKey, 'u', NamedKey::kMenu},
};

// Keypad keys by what they stand for: a character, or a main key's wire form.
struct KeypadKey {
  uint32_t number;
  uint32_t main_number;
  char main_final;
};
// The right-hand pair must be a form kWireKeys knows, or a character with 'u': 57419 becomes 1
// with 'A', which is then found as Up. The digits are computed in MainKeyOf instead.
constexpr KeypadKey kKeypadKeys[] = {
    {kitty::kKeypadDecimal, '.', 'u'},  {kitty::kKeypadDivide, '/', 'u'},
    {kitty::kKeypadMultiply, '*', 'u'}, {kitty::kKeypadSubtract, '-', 'u'},
    {kitty::kKeypadAdd, '+', 'u'},      {kitty::kKeypadEnter, kitty::kEnterKey, 'u'},
    {kitty::kKeypadEqual, '=', 'u'},    {kitty::kKeypadSeparator, ',', 'u'},
    {57417, 1, 'D'}, {57418, 1, 'C'}, {57419, 1, 'A'}, {57420, 1, 'B'}, {57421, 5, '~'},
    {57422, 6, '~'}, {57423, 1, 'H'}, {57424, 1, 'F'}, {57425, 2, '~'}, {57426, 3, '~'},
};

struct NamedProgramKey {
  NamedKey named;
  Key key;
};
// F1 to F10 are computed and need no row. Menu and the keypad's Begin have none either, so they
// give no key.
const NamedProgramKey kNamedProgramKeys[] = {
    {NamedKey::kEscape, key::Char(key::kEsc)},      {NamedKey::kEnter, key::Char(key::kEnter)},
    {NamedKey::kTab, key::Char(key::kTab)},         {NamedKey::kBackspace, key::Char(key::kBackspace)},
    {NamedKey::kInsert, key::Extended(key::kInsert)}, {NamedKey::kDelete, key::Extended(key::kDelete)},
    {NamedKey::kHome, key::Extended(key::kHome)},   {NamedKey::kEnd, key::Extended(key::kEnd)},
    {NamedKey::kPageUp, key::Extended(key::kPageUp)}, {NamedKey::kPageDown, key::Extended(key::kPageDown)},
    {NamedKey::kUp, key::Extended(key::kUp)},       {NamedKey::kDown, key::Extended(key::kDown)},
    {NamedKey::kRight, key::Extended(key::kRight)}, {NamedKey::kLeft, key::Extended(key::kLeft)},
    {NamedKey::kF11, key::Extended(pc_key::kF11)},  {NamedKey::kF12, key::Extended(pc_key::kF12)},
};

std::optional<Key> ProgramKeyOfNamed(NamedKey named, int modifiers) {
  // Must come before the table, whose Tab row ignores Shift.
  if (named == NamedKey::kTab && (modifiers & kitty::kShift)) return key::Extended(pc_key::kShiftTab);
  if (named >= NamedKey::kF1 && named <= NamedKey::kF10) {
    // Relies on kF1 to kF10 being consecutive in NamedKey: F3 is 59 + 2 = 61. F11 and F12 do not
    // continue that run, hence their rows in the table.
    return key::Extended(static_cast<char>(key::kF1 + static_cast<int>(named) - static_cast<int>(NamedKey::kF1)));
  }
  for (const NamedProgramKey& entry : kNamedProgramKeys) {
    if (entry.named == named) return entry.key;
  }
  return std::nullopt;
}

// What the key types: its text, else its key with Shift applied.
char32_t TypedCharacter(const KittyKeyEvent& event) {
  // A program key holds one character, so a longer text yields 0, which is outside the printable
  // range.
  if (!event.text.empty()) return event.text.size() == 1 ? event.text[0] : 0;
  if (!(event.modifiers & kitty::kShift)) return event.number;
  if (event.shifted) return event.shifted;
  if (event.number >= 'a' && event.number <= 'z') return event.number - 'a' + 'A';
  return event.number;
}

// With Ctrl or Alt held the reported text and Shift play no part; the physical key decides. Ctrl
// and Alt together give nothing.
std::optional<Key> ProgramKeyOfText(const KittyKeyEvent& event) {
  if (event.modifiers & kitty::kCtrl) {
    if (event.modifiers & kitty::kAlt) return std::nullopt;
    return pc_key::CtrlKey(PhysicalKeyOf(event));
  }
  if (event.modifiers & kitty::kAlt) return pc_key::AltKey(PhysicalKeyOf(event));
  return pc_key::CharKey(TypedCharacter(event));
}

}  // namespace

std::optional<KittyKeyEvent> DecodeKittyKey(std::string_view sequence) {
  // The length check also guarantees a final byte and keeps size() - 3 below from wrapping around.
  if (sequence.size() < 3 || sequence.substr(0, 2) != "\x1b[") return std::nullopt;
  KittyKeyEvent event;
  event.final_byte = sequence.back();
  const std::string_view parameters = sequence.substr(2, sequence.size() - 3);
  if (!IsKeyFinal(event.final_byte, parameters)) return std::nullopt;
  // Refuses private markers such as '?' and '<', so replies and mouse reports end here. For ESC [
  // 97;5u the fields are "97" and "5": the letter a with Ctrl, later turned into character 1.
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
  // Both ranges rely on the key numbers being contiguous; Scroll Lock lies between Caps Lock and
  // Num Lock.
  return (n >= kitty::kLeftShift && n <= kitty::kIsoLevel5Shift) ||
         (n >= kitty::kCapsLockKey && n <= kitty::kNumLockKey);
}

NamedKey NamedKeyOf(const KittyKeyEvent& event) {
  for (const WireKey& entry : kWireKeys) {
    if (entry.number == event.number && entry.final_byte == event.final_byte) return entry.named;
  }
  return NamedKey::kOther;
}

bool IsKeypadKey(const KittyKeyEvent& event) {
  if (event.final_byte == '~') return event.number == kitty::kKeypadBegin;
  return event.final_byte == 'u' && event.number >= kitty::kKeypad0 && event.number <= kitty::kKeypadBegin;
}

KittyKeyEvent MainKeyOf(const KittyKeyEvent& event) {
  // Begin stays as it is because kWireKeys lists its own forms. Past this point the final byte is
  // 'u'.
  if (!IsKeypadKey(event) || event.number == kitty::kKeypadBegin) return event;
  KittyKeyEvent main = event;
  // The alternates were reported for the keypad key and would mislead the Shift and layout
  // handling of the main one. Modifiers, type and text are kept.
  main.shifted = 0;
  main.base_layout = 0;
  if (event.number < kitty::kKeypad0 + 10) {
    // For example 57404 is five past kKeypad0 and becomes '5'.
    main.number = '0' + (event.number - kitty::kKeypad0);
    return main;
  }
  for (const KeypadKey& entry : kKeypadKeys) {
    if (entry.number == event.number) {
      main.number = entry.main_number;
      main.final_byte = entry.main_final;
    }
  }
  return main;
}

uint32_t PhysicalKeyOf(const KittyKeyEvent& event) {
  // An ASCII key keeps its own number even when a base layout key is reported, so Ctrl follows the
  // letter of a rearranged Latin layout.
  if (event.number >= 0x80 && event.base_layout > 0 && event.base_layout < 0x80) return event.base_layout;
  return event.number;
}

std::optional<Key> ProgramKeyOf(const KittyKeyEvent& event) {
  if (event.type == KeyEventType::kRelease || IsModifierKey(event)) return std::nullopt;
  // The keypad step must precede the name lookup, or keypad arrows would match no row. Names in
  // turn precede text, since Esc, Enter, Tab and Backspace have numbers in the character range.
  const KittyKeyEvent main = MainKeyOf(event);
  const NamedKey named = NamedKeyOf(main);
  if (named != NamedKey::kOther) return ProgramKeyOfNamed(named, main.modifiers);
  if (main.final_byte != 'u' || main.number >= kitty::kFirstFunctional) return std::nullopt;
  return ProgramKeyOfText(main);
}

}  // namespace dialmap
