/*
 * Translates between key numbers, wire forms, libvterm's key names, modifier bits and the
 * characters of a US keyboard. The constant tables hold the data, and the functions search them
 * from the top, with a default for a key that has no row. kLegacyForms serves both the wire form
 * and the libvterm name; kKeypad serves only the name, because its keys use the default wire form.
 */
#include "e2e/harness/kitty_key_table.h"

#include <array>
#include <string_view>

namespace dialmap::e2e {
namespace {

namespace k = kitty_keys;

// VTERM_KEY_NONE as legacy marks a key that has a wire form of its own but no libvterm name, as
// keypad Begin does.
struct FunctionalRow {
  KeyId key;
  WireForm wire;
  VTermKey legacy;
};

// Keys whose wire form is not "CSI <their number> u". F3 is CSI R, as
// kitty 0.26 sends it (later versions send CSI 13 ~).
constexpr std::array kLegacyForms = {
    FunctionalRow{k::kEscape, {27, 'u'}, VTERM_KEY_ESCAPE},
    FunctionalRow{k::kEnter, {13, 'u'}, VTERM_KEY_ENTER},
    FunctionalRow{k::kTab, {9, 'u'}, VTERM_KEY_TAB},
    FunctionalRow{k::kBackspace, {127, 'u'}, VTERM_KEY_BACKSPACE},
    FunctionalRow{k::kInsert, {2, '~'}, VTERM_KEY_INS},
    FunctionalRow{k::kDelete, {3, '~'}, VTERM_KEY_DEL},
    FunctionalRow{k::kLeft, {1, 'D'}, VTERM_KEY_LEFT},
    FunctionalRow{k::kRight, {1, 'C'}, VTERM_KEY_RIGHT},
    FunctionalRow{k::kUp, {1, 'A'}, VTERM_KEY_UP},
    FunctionalRow{k::kDown, {1, 'B'}, VTERM_KEY_DOWN},
    FunctionalRow{k::kPageUp, {5, '~'}, VTERM_KEY_PAGEUP},
    FunctionalRow{k::kPageDown, {6, '~'}, VTERM_KEY_PAGEDOWN},
    FunctionalRow{k::kHome, {1, 'H'}, VTERM_KEY_HOME},
    FunctionalRow{k::kEnd, {1, 'F'}, VTERM_KEY_END},
    FunctionalRow{k::F(1), {1, 'P'}, VTermKey(VTERM_KEY_FUNCTION(1))},
    FunctionalRow{k::F(2), {1, 'Q'}, VTermKey(VTERM_KEY_FUNCTION(2))},
    FunctionalRow{k::F(3), {1, 'R'}, VTermKey(VTERM_KEY_FUNCTION(3))},
    FunctionalRow{k::F(4), {1, 'S'}, VTermKey(VTERM_KEY_FUNCTION(4))},
    FunctionalRow{k::F(5), {15, '~'}, VTermKey(VTERM_KEY_FUNCTION(5))},
    FunctionalRow{k::F(6), {17, '~'}, VTermKey(VTERM_KEY_FUNCTION(6))},
    FunctionalRow{k::F(7), {18, '~'}, VTermKey(VTERM_KEY_FUNCTION(7))},
    FunctionalRow{k::F(8), {19, '~'}, VTermKey(VTERM_KEY_FUNCTION(8))},
    FunctionalRow{k::F(9), {20, '~'}, VTermKey(VTERM_KEY_FUNCTION(9))},
    FunctionalRow{k::F(10), {21, '~'}, VTermKey(VTERM_KEY_FUNCTION(10))},
    FunctionalRow{k::F(11), {23, '~'}, VTermKey(VTERM_KEY_FUNCTION(11))},
    FunctionalRow{k::F(12), {24, '~'}, VTermKey(VTERM_KEY_FUNCTION(12))},
    FunctionalRow{k::kKeypadBegin, {1, 'E'}, VTERM_KEY_NONE},
};

struct KeypadRow {
  KeyId key;
  VTermKey legacy;
};

// The keypad's arrows, page and editing keys have no row, so LegacyKeyOf gives nullopt for them.
constexpr std::array kKeypad = {
    KeypadRow{k::Keypad(0), VTERM_KEY_KP_0},  KeypadRow{k::Keypad(1), VTERM_KEY_KP_1},
    KeypadRow{k::Keypad(2), VTERM_KEY_KP_2},  KeypadRow{k::Keypad(3), VTERM_KEY_KP_3},
    KeypadRow{k::Keypad(4), VTERM_KEY_KP_4},  KeypadRow{k::Keypad(5), VTERM_KEY_KP_5},
    KeypadRow{k::Keypad(6), VTERM_KEY_KP_6},  KeypadRow{k::Keypad(7), VTERM_KEY_KP_7},
    KeypadRow{k::Keypad(8), VTERM_KEY_KP_8},  KeypadRow{k::Keypad(9), VTERM_KEY_KP_9},
    KeypadRow{57409, VTERM_KEY_KP_PERIOD},    KeypadRow{57410, VTERM_KEY_KP_DIVIDE},
    KeypadRow{57411, VTERM_KEY_KP_MULT},      KeypadRow{57412, VTERM_KEY_KP_MINUS},
    KeypadRow{57413, VTERM_KEY_KP_PLUS},      KeypadRow{k::kKeypadEnter, VTERM_KEY_KP_ENTER},
    KeypadRow{57415, VTERM_KEY_KP_EQUAL},     KeypadRow{57416, VTERM_KEY_KP_COMMA},
};

// The left and right keys of a pair share one bit, so the bit alone does not tell which of them is
// held.
struct ModifierRow {
  KeyId key;
  int bit;
};

namespace km = kitty_mods;

constexpr std::array kModifiers = {
    ModifierRow{k::kLeftShift, km::kShift},  ModifierRow{k::kRightShift, km::kShift},
    ModifierRow{k::kLeftControl, km::kCtrl}, ModifierRow{k::kRightControl, km::kCtrl},
    ModifierRow{k::kLeftAlt, km::kAlt},      ModifierRow{k::kRightAlt, km::kAlt},
    ModifierRow{k::kLeftSuper, km::kSuper},  ModifierRow{k::kRightSuper, km::kSuper},
    ModifierRow{k::kLeftHyper, km::kHyper},  ModifierRow{k::kRightHyper, km::kHyper},
    ModifierRow{k::kLeftMeta, km::kMeta},    ModifierRow{k::kRightMeta, km::kMeta},
};

// US layout: each character key's character and the one Shift gives.
constexpr std::string_view kUnshifted = "`1234567890-=[]\\;',./";
// Must match kUnshifted in length and order, because a position found in one string indexes the
// other unchecked: '1' and '!' are both at 1.
constexpr std::string_view kShifted = "~!@#$%^&*()_+{}|:\"<>?";

// The private numbers of the keys without a character.
constexpr KeyId kFirstFunctional = 57344;
// Equal to kIsoLevel5Shift, the highest key number in the header; a key numbered above it would be
// taken for a character.
constexpr KeyId kLastFunctional = 57454;

}  // namespace

// Tests the range only, so numbers inside it that name no key count as functional too.
bool IsFunctionalKey(KeyId key) { return key >= kFirstFunctional && key <= kLastFunctional; }

// A key without a row is written with its own number, so keypad 5 becomes CSI 57404 u.
WireForm WireFormOf(KeyId key) {
  for (const FunctionalRow& row : kLegacyForms) {
    if (row.key == key) return row.wire;
  }
  return WireForm{key, 'u'};
}

int ModifierBitOf(KeyId key) {
  for (const ModifierRow& row : kModifiers) {
    if (row.key == key) return row.bit;
  }
  return 0;
}

int LockBitOf(KeyId key) {
  if (key == k::kCapsLock) return km::kCapsLock;
  if (key == k::kNumLock) return km::kNumLock;
  return 0;
}

// Relies on the numbers being consecutive: the first range takes in both ISO level shifts, the
// second Scroll Lock, though ModifierBitOf and LockBitOf give 0 for these.
bool IsModifierKey(KeyId key) {
  return (key >= k::kLeftShift && key <= k::kIsoLevel5Shift) ||
         (key >= k::kCapsLock && key <= k::kNumLock);
}

uint32_t ShiftedOf(KeyId key) {
  if (key >= 'a' && key <= 'z') return key - 'a' + 'A';
  // The 0x80 bound keeps the cast from cutting a larger code down to a wrong match: 0x131 would
  // become '1'.
  const size_t at = key < 0x80 ? kUnshifted.find(static_cast<char>(key)) : std::string_view::npos;
  return at == std::string_view::npos ? key : static_cast<uint32_t>(kShifted[at]);
}

std::optional<KeyForChar> KeyTyping(uint32_t ch) {
  if (ch >= 'A' && ch <= 'Z') return KeyForChar{ch - 'A' + 'a', true};
  // Shifted characters are looked up before the fallback below, which would otherwise return '!'
  // as a key of its own instead of '1' with Shift.
  const size_t at = ch < 0x80 ? kShifted.find(static_cast<char>(ch)) : std::string_view::npos;
  if (at != std::string_view::npos) return KeyForChar{static_cast<KeyId>(kUnshifted[at]), true};
  // What is left from 0x20 up is its own key without Shift, such as 'a' or 0xE9. Control
  // characters, DEL and the functional key numbers are refused.
  if (ch >= 0x20 && ch != 0x7F && !IsFunctionalKey(ch)) return KeyForChar{ch, false};
  return std::nullopt;
}

std::optional<VTermKey> LegacyKeyOf(KeyId key) {
  for (const FunctionalRow& row : kLegacyForms) {
    // Skipping VTERM_KEY_NONE lets keypad Begin end in nullopt rather than in a name that is no
    // key.
    if (row.key == key && row.legacy != VTERM_KEY_NONE) return row.legacy;
  }
  for (const KeypadRow& row : kKeypad) {
    if (row.key == key) return row.legacy;
  }
  return std::nullopt;
}

// The reverse of LegacyKeyOf. Each libvterm name stands in one row at most, so the first match is
// the only one.
std::optional<KeyId> KeyOfLegacy(VTermKey key) {
  for (const FunctionalRow& row : kLegacyForms) {
    // Without the second test VTERM_KEY_NONE would come back as keypad Begin.
    if (row.legacy == key && key != VTERM_KEY_NONE) return row.key;
  }
  for (const KeypadRow& row : kKeypad) {
    if (row.legacy == key) return row.key;
  }
  return std::nullopt;
}

}  // namespace dialmap::e2e
