#include "platform/host/keys/hot_key_chord.h"

namespace dialmap {
namespace {

constexpr uint8_t kShiftKeys = 1u << static_cast<unsigned>(ChordKey::kLeftShift) |
                               1u << static_cast<unsigned>(ChordKey::kRightShift);
constexpr uint8_t kCtrlKeys = 1u << static_cast<unsigned>(ChordKey::kLeftCtrl) |
                              1u << static_cast<unsigned>(ChordKey::kRightCtrl);
constexpr int kSpoilingModifiers = kitty::kSuper | kitty::kHyper | kitty::kMeta;

std::optional<ChordKey> ChordKeyOf(const KittyKeyEvent& event) {
  if (event.final_byte != 'u') return std::nullopt;
  switch (event.number) {
    case kitty::kLeftShift: return ChordKey::kLeftShift;
    case kitty::kRightShift: return ChordKey::kRightShift;
    case kitty::kLeftControl: return ChordKey::kLeftCtrl;
    case kitty::kRightControl: return ChordKey::kRightCtrl;
    default: return std::nullopt;
  }
}

bool IsSpoilingModifierKey(const KittyKeyEvent& event) {
  const uint32_t n = event.number;
  return event.final_byte == 'u' && ((n >= kitty::kLeftSuper && n <= kitty::kLeftMeta) ||
                                     (n >= kitty::kRightSuper && n <= kitty::kRightMeta));
}

// The console's shift state as held chord keys. The usual keymaps give
// either Shift the plain Shift bit and either Ctrl the plain Ctrl bit.
uint8_t ConsoleHeld(uint8_t state) {
  uint8_t held = 0;
  if (state & (1u << 0 | 1u << 4)) held |= 1u << static_cast<unsigned>(ChordKey::kLeftShift);
  if (state & 1u << 5) held |= 1u << static_cast<unsigned>(ChordKey::kRightShift);
  if (state & (1u << 2 | 1u << 6)) held |= 1u << static_cast<unsigned>(ChordKey::kLeftCtrl);
  if (state & 1u << 7) held |= 1u << static_cast<unsigned>(ChordKey::kRightCtrl);
  return held;
}

constexpr ChordKey kChordKeys[] = {ChordKey::kLeftShift, ChordKey::kRightShift, ChordKey::kLeftCtrl,
                                   ChordKey::kRightCtrl};

}  // namespace

bool HotKeyChord::OnKey(const KittyKeyEvent& event) {
  const std::optional<ChordKey> own = ChordKeyOf(event);
  Resync(event.modifiers, own);
  const bool spoiling = (event.modifiers & kSpoilingModifiers) != 0;
  if (own) {
    // A repeat says the key is down, even if its press went missing.
    if (event.type != KeyEventType::kRelease) Press(*own);
    if (spoiling) Spoil();
    return event.type == KeyEventType::kRelease && Release(*own);
  }
  if (event.type == KeyEventType::kRelease) return false;
  if (spoiling || !IsModifierKey(event) || IsSpoilingModifierKey(event)) Spoil();
  return false;
}

void HotKeyChord::OnOtherInput() { Spoil(); }

bool HotKeyChord::OnConsoleShiftState(uint8_t state) {
  const uint8_t held = ConsoleHeld(state);
  bool fired = false;
  // Releases first: Ctrl up and Shift down in one sample is no chord.
  for (ChordKey key : kChordKeys) {
    if (Held(key) && !(held & Bit(key))) fired = Release(key) || fired;
  }
  for (ChordKey key : kChordKeys) {
    if (!Held(key) && (held & Bit(key))) Press(key);
  }
  return fired;
}

bool HotKeyChord::OnChordKey(ChordKey key, bool pressed) {
  if (!pressed) return Release(key);
  Press(key);
  return false;
}

void HotKeyChord::OnOtherKey() { Spoil(); }

void HotKeyChord::Reset() {
  held_ = 0;
  armed_ = false;
  spoilt_ = false;
}

void HotKeyChord::Press(ChordKey key) {
  held_ |= Bit(key);
  if (!spoilt_ && (held_ & kShiftKeys) && (held_ & kCtrlKeys)) armed_ = true;
}

// Fires on the first release while armed; the other key's release after
// it finds the chord disarmed.
bool HotKeyChord::Release(ChordKey key) {
  if (!Held(key)) return false;
  const bool fire = armed_ && !spoilt_;
  held_ &= static_cast<uint8_t>(~Bit(key));
  armed_ = false;
  if (held_ == 0) spoilt_ = false;
  return fire;
}

void HotKeyChord::Spoil() {
  if (held_ == 0) return;
  spoilt_ = true;
  armed_ = false;
}

void HotKeyChord::Resync(int modifiers, std::optional<ChordKey> own) {
  const bool own_shift = own && (Bit(*own) & kShiftKeys);
  const bool own_ctrl = own && (Bit(*own) & kCtrlKeys);
  if (!own_shift && !(modifiers & kitty::kShift)) held_ &= static_cast<uint8_t>(~kShiftKeys);
  if (!own_ctrl && !(modifiers & kitty::kCtrl)) held_ &= static_cast<uint8_t>(~kCtrlKeys);
  // A key found up without its release: that release fired nothing.
  if (!(held_ & kShiftKeys) || !(held_ & kCtrlKeys)) armed_ = false;
  if (held_ == 0) spoilt_ = false;
}

}  // namespace dialmap
