// X11 key events as the hot key chord's input. The X server reports keys
// by keycode; the keyboard mapping says which keycodes are the chord's
// four keys (Shift_L, Shift_R, Control_L, Control_R, by a key's first
// keysym, as a key is named by its unshifted symbol), which the chord
// ignores (Alt, AltGr, the lock and group keys) and which are other keys
// (everything else, Super, Hyper and Meta included). Another key held
// while a chord key goes down spoils the chord as well: the chord itself
// only learns of keys pressed after its own. A pure decoder: the X
// connection is x11_key_source.h.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/host/keys/hot_key_chord.h"

namespace dialmap {

// One input for HotKeyChord: OnChordKey(key, pressed) or OnOtherKey().
struct ChordInput {
  enum class Kind : uint8_t { kChordKey, kOtherKey };
  Kind kind = Kind::kOtherKey;
  ChordKey key = ChordKey::kLeftShift;  // kChordKey
  bool pressed = false;                 // kChordKey

  bool operator==(const ChordInput&) const = default;
};

// Feeds `input` to `chord`; true when it fires.
bool FeedChord(const ChordInput& input, HotKeyChord& chord);

class X11KeyDecoder {
 public:
  // The core keyboard mapping (GetKeyboardMapping): `per_keycode` keysyms
  // for each keycode from `first` on. Keycodes it leaves out are other keys.
  void SetMapping(uint8_t first, uint8_t per_keycode, std::span<const uint32_t> keysyms);

  // A key went down or up: its input for the chord, if any, onto `out`
  // (nothing for ignored keys and for other keys going up).
  void OnKey(uint32_t keycode, bool pressed, std::vector<ChordInput>& out);

  // A pointer button went down: a click with Ctrl+Shift held is no chord.
  void OnButton(std::vector<ChordInput>& out);

 private:
  enum class Role : uint8_t { kOther, kIgnored, kChord };
  struct KeyRole {
    Role role = Role::kOther;
    ChordKey key = ChordKey::kLeftShift;
  };
  static KeyRole RoleOf(std::span<const uint32_t> keysyms);

  std::array<KeyRole, 256> roles_{};
  std::bitset<256> others_down_;
};

}  // namespace dialmap
