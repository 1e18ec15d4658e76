/*
 * Turns one keyboard's events into chord input, tracking the held keys in a bitset. OnEvent hands
 * key events to OnKey until the queue overflows, then discards everything through the next
 * SYN_REPORT and returns kResync. The caller must then call Resync, which emits the chord keys
 * that differ from the bitset and rebuilds it from the device's state.
 */
#include "platform/host/keys/evdev_key_decoder.h"

#include <algorithm>
#include <optional>

namespace dialmap {
namespace {

constexpr int32_t kRelease = 0;
constexpr int32_t kPress = 1;  // 2 is an auto-repeat

constexpr struct {
  uint16_t code;
  ChordKey key;
} kChordCodes[] = {
    {KEY_LEFTSHIFT, ChordKey::kLeftShift},
    {KEY_RIGHTSHIFT, ChordKey::kRightShift},
    {KEY_LEFTCTRL, ChordKey::kLeftCtrl},
    {KEY_RIGHTCTRL, ChordKey::kRightCtrl},
};

// Alt, AltGr (the right Alt) and the locks.
constexpr uint16_t kIgnoredCodes[] = {KEY_LEFTALT, KEY_RIGHTALT, KEY_CAPSLOCK, KEY_NUMLOCK,
                                      KEY_SCROLLLOCK};

std::optional<ChordKey> ChordKeyOf(uint16_t code) {
  for (const auto& entry : kChordCodes) {
    if (entry.code == code) return entry.key;
  }
  return std::nullopt;
}

bool Ignored(uint16_t code) {
  // The range check also keeps OnKey's index inside down_, which has KEY_MAX + 1 bits.
  return code > KEY_MAX || std::ranges::find(kIgnoredCodes, code) != std::end(kIgnoredCodes);
}

bool IsDown(std::span<const uint8_t> key_state, size_t code) {
  // Code 42 is bit 2 of byte 5; a code past the span's end counts as up, so an empty span releases
  // everything.
  return code / 8 < key_state.size() && (key_state[code / 8] & (1u << (code % 8))) != 0;
}

}  // namespace

EvdevKeyDecoder::Step EvdevKeyDecoder::OnEvent(const input_event& event,
                                               std::vector<ChordInput>& out) {
  if (event.type == EV_SYN && event.code == SYN_DROPPED) {
    dropping_ = true;
    return Step::kGoOn;
  }
  if (dropping_) {
    if (event.type != EV_SYN || event.code != SYN_REPORT) return Step::kGoOn;
    dropping_ = false;
    return Step::kResync;
  }
  if (event.type == EV_KEY) OnKey(event.code, event.value, out);
  return Step::kGoOn;
}

void EvdevKeyDecoder::OnKey(uint16_t code, int32_t value, std::vector<ChordInput>& out) {
  if (Ignored(code) || (value != kPress && value != kRelease)) return;
  const bool pressed = value == kPress;
  down_[code] = pressed;
  if (const std::optional<ChordKey> key = ChordKeyOf(code)) {
    out.push_back({ChordInput::Kind::kChordKey, *key, pressed});
    // The spoiling input follows the press, so it also covers a chord that this press begins.
    if (pressed && OthersDown()) out.push_back({});
  } else if (pressed) {
    out.push_back({});
  }
}

bool EvdevKeyDecoder::OthersDown() const {
  size_t chord_keys = 0;
  for (const auto& entry : kChordCodes) chord_keys += down_[entry.code] ? 1 : 0;
  // down_ counts the chord's keys too: Ctrl, Shift and A held give 3 against 2, so another key is
  // down.
  return down_.count() > chord_keys;
}

void EvdevKeyDecoder::Resync(std::span<const uint8_t> key_state, std::vector<ChordInput>& out) {
  dropping_ = false;
  const bool held = down_.any();
  if (held) out.push_back({});  // spoils first: the releases below must not fire
  for (const auto& entry : kChordCodes) {
    const bool now = IsDown(key_state, entry.code);
    if (down_[entry.code] != now) out.push_back({ChordInput::Kind::kChordKey, entry.key, now});
  }
  // Cleared only now, since the loop above compares against the old bits.
  down_.reset();
  for (size_t code = 0; code <= KEY_MAX; ++code) {
    if (!Ignored(static_cast<uint16_t>(code)) && IsDown(key_state, code)) down_[code] = true;
  }
  if (down_.any()) out.push_back({});  // what is held came across the gap
}

}  // namespace dialmap
