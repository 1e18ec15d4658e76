// The hot key: Ctrl with either or both Shift keys, pressed and released
// with nothing else between. It fires on the first release of one of the
// held keys, so Ctrl+Shift+X stays a shortcut of the program that runs.
// Alt, AltGr and the lock keys do not matter; Super, Hyper or Meta held,
// any other key, a paste or any byte for the child spoil it until every
// key is up. Fed from one of three sources: kitty key events, the Linux
// console's shift state, or X11 raw modifier events.
//
// Kitty events are tracked by press and release of the four keys, not by
// modifier bits (terminals differ on a modifier's own bit: kitty 0.26 sets
// it on the release, the protocol on the press); the held set is put right
// from the modifier bits of every event but for the event's own kind (a
// clear Shift bit on a Ctrl key's event means no Shift is held), since a
// release can go missing (a terminal shortcut that swallowed it). A
// release of another key spoils nothing: that key went down before.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/kitty_keys.h"

namespace dialmap {

enum class ChordKey : uint8_t { kLeftShift, kRightShift, kLeftCtrl, kRightCtrl };

class HotKeyChord {
 public:
  // True when this event fires the chord.
  bool OnKey(const KittyKeyEvent& event);
  // Input that is no key event (bytes for the child, a paste).
  void OnOtherInput();

  // The Linux console's shift state (TIOCLINUX subcode 6: bit 0 Shift,
  // 2 Ctrl, 3 Alt, 4 left Shift, 5 right Shift, 6 left Ctrl, 7 right
  // Ctrl). True when the change fires the chord.
  bool OnConsoleShiftState(uint8_t state);

  // X11: one of the four keys went down or up, or some other key did
  // (Alt, AltGr and the lock keys are not reported).
  bool OnChordKey(ChordKey key, bool pressed);
  void OnOtherKey();

  // Nothing held, nothing spoilt: after an activation.
  void Reset();

 private:
  bool Held(ChordKey key) const { return (held_ & Bit(key)) != 0; }
  static uint8_t Bit(ChordKey key) { return static_cast<uint8_t>(1u << static_cast<unsigned>(key)); }
  void Press(ChordKey key);
  bool Release(ChordKey key);
  void Spoil();
  void Resync(int modifiers, std::optional<ChordKey> own);

  uint8_t held_ = 0;     // ChordKey bits
  bool armed_ = false;   // some Ctrl and some Shift were held together
  bool spoilt_ = false;  // something else came: nothing fires until all are up
};

}  // namespace dialmap
