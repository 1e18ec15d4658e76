// The kernel's key events (struct input_event, as a keyboard under
// /dev/input sends them) as the hot key chord's input. Left and right Ctrl
// and Shift are the chord's keys; Alt, AltGr and the lock keys are not
// seen; every other key (Super and Meta too) spoils the chord when it goes
// down, and so does a chord key going down while another key is held.
// Auto-repeats tell nothing new. A pure decoder, one per device: the
// devices are evdev_key_source.h.
//
// When the device's queue overflowed (SYN_DROPPED) the events up to the
// next SYN_REPORT are worthless and the rest of that stretch is lost: the
// device's key state (EVIOCGKEY) then puts the held keys right. Whatever
// was held across the gap spoils the chord, as it may have hidden any
// key; a key that went up meanwhile fires nothing.
#pragma once

#include <linux/input.h>

#include <bitset>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/host/keys/x11_key_decoder.h"

namespace dialmap {

// EVIOCGKEY's answer: a bit for each key code, set while the key is down.
inline constexpr size_t kKeyStateBytes = (KEY_MAX + 1 + 7) / 8;

class EvdevKeyDecoder {
 public:
  enum class Step : uint8_t {
    kGoOn,
    kResync,  // events were lost: pass the device's key state to Resync
  };

  // One event of the device: its input for the chord, if any, onto `out`.
  Step OnEvent(const input_event& event, std::vector<ChordInput>& out);

  // The keys down now, after a gap or at the start; empty when the state
  // cannot be read (taken as every key up, as when the device is gone).
  void Resync(std::span<const uint8_t> key_state, std::vector<ChordInput>& out);

 private:
  void OnKey(uint16_t code, int32_t value, std::vector<ChordInput>& out);
  bool OthersDown() const;  // some key down that is not one of the chord's

  std::bitset<KEY_MAX + 1> down_;  // keys seen down that the chord does not ignore
  bool dropping_ = false;          // from SYN_DROPPED to the next SYN_REPORT
};

}  // namespace dialmap
