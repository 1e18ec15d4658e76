// The keys of a PC keyboard as the kitty keyboard protocol numbers them.
// A key is named by a KeyId: for a key that types a character, its code
// point unshifted ('a', '1', ';'); for the others, kitty's own number of the
// key (the number on the wire for most, a private one for the keys with a
// legacy wire form: Esc, Enter, Tab, Backspace, the arrows, Home, End,
// Insert, Delete, the page keys, F1 to F12, keypad Begin). The layout of the
// character keys is US (Shift+1 is '!').
#pragma once

#include <vterm.h>

#include <cstdint>
#include <optional>

namespace dialmap::e2e {

using KeyId = uint32_t;

namespace kitty_keys {

inline constexpr KeyId kEscape = 57344;
inline constexpr KeyId kEnter = 57345;
inline constexpr KeyId kTab = 57346;
inline constexpr KeyId kBackspace = 57347;
inline constexpr KeyId kInsert = 57348;
inline constexpr KeyId kDelete = 57349;
inline constexpr KeyId kLeft = 57350;
inline constexpr KeyId kRight = 57351;
inline constexpr KeyId kUp = 57352;
inline constexpr KeyId kDown = 57353;
inline constexpr KeyId kPageUp = 57354;
inline constexpr KeyId kPageDown = 57355;
inline constexpr KeyId kHome = 57356;
inline constexpr KeyId kEnd = 57357;
inline constexpr KeyId kCapsLock = 57358;
inline constexpr KeyId kScrollLock = 57359;
inline constexpr KeyId kNumLock = 57360;
inline constexpr KeyId kPrintScreen = 57361;
inline constexpr KeyId kPause = 57362;
inline constexpr KeyId kMenu = 57363;
// F1 to F35.
constexpr KeyId F(int n) { return 57363 + static_cast<KeyId>(n); }
// Keypad 0 to 9; the other keypad keys follow from 57409 (decimal, divide,
// multiply, subtract, add, enter, equal, separator, the arrows, page keys,
// home, end, insert, delete) to 57427 (begin).
constexpr KeyId Keypad(int digit) { return 57399 + static_cast<KeyId>(digit); }
inline constexpr KeyId kKeypadEnter = 57414;
inline constexpr KeyId kKeypadBegin = 57427;

inline constexpr KeyId kLeftShift = 57441;
inline constexpr KeyId kLeftControl = 57442;
inline constexpr KeyId kLeftAlt = 57443;
inline constexpr KeyId kLeftSuper = 57444;
inline constexpr KeyId kLeftHyper = 57445;
inline constexpr KeyId kLeftMeta = 57446;
inline constexpr KeyId kRightShift = 57447;
inline constexpr KeyId kRightControl = 57448;
inline constexpr KeyId kRightAlt = 57449;
inline constexpr KeyId kRightSuper = 57450;
inline constexpr KeyId kRightHyper = 57451;
inline constexpr KeyId kRightMeta = 57452;
inline constexpr KeyId kIsoLevel3Shift = 57453;
inline constexpr KeyId kIsoLevel5Shift = 57454;

}  // namespace kitty_keys

// Modifier bits, as the protocol reports them (the wire value minus one).
namespace kitty_mods {
inline constexpr int kShift = 1;
inline constexpr int kAlt = 2;
inline constexpr int kCtrl = 4;
inline constexpr int kSuper = 8;
inline constexpr int kHyper = 16;
inline constexpr int kMeta = 32;
inline constexpr int kCapsLock = 64;
inline constexpr int kNumLock = 128;
inline constexpr int kLocks = kCapsLock | kNumLock;
}  // namespace kitty_mods

// How a key is written on the wire: CSI number final, the number 1 left out
// when nothing follows it.
struct WireForm {
  uint32_t number = 0;
  char final_byte = 'u';
};

bool IsFunctionalKey(KeyId key);
WireForm WireFormOf(KeyId key);
// The modifier bit a modifier key holds (0 for other keys, AltGr included).
int ModifierBitOf(KeyId key);
// The lock bit a lock key toggles (Caps Lock, Num Lock; 0 for others).
int LockBitOf(KeyId key);
// The protocol's modifier and lock keys, whose own events are reported only
// with the "report all keys" flag.
bool IsModifierKey(KeyId key);
// The character a character key types with Shift (US layout); the key's own
// character when Shift does not change it.
uint32_t ShiftedOf(KeyId key);
// The key that types `ch` and whether Shift is needed for it; nullopt for a
// character no key of the US layout types.
struct KeyForChar {
  KeyId key = 0;
  bool shift = false;
};
std::optional<KeyForChar> KeyTyping(uint32_t ch);
// libvterm's name of a functional key, for the legacy encoding.
std::optional<VTermKey> LegacyKeyOf(KeyId key);
std::optional<KeyId> KeyOfLegacy(VTermKey key);

}  // namespace dialmap::e2e
