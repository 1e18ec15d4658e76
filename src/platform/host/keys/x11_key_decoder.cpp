/*
 * Sorts keycodes into three roles and turns key events into chord inputs. SetMapping fills roles_
 * through RoleOf and OnKey looks the role up, so until a mapping has been set every key counts as
 * another key. others_down_ remembers the held other keys from one call to the next. FeedChord
 * then hands an input to the chord.
 */
#include "platform/host/keys/x11_key_decoder.h"

#include <X11/keysym.h>

#include <algorithm>

namespace dialmap {
namespace {

constexpr uint32_t kNoSymbol = 0;

constexpr struct {
  uint32_t keysym;
  ChordKey key;
} kChordKeysyms[] = {
    {XK_Shift_L, ChordKey::kLeftShift},
    {XK_Shift_R, ChordKey::kRightShift},
    {XK_Control_L, ChordKey::kLeftCtrl},
    {XK_Control_R, ChordKey::kRightCtrl},
};

// Keys the chord does not see: Alt, AltGr and the other level shifts, the
// locks, the keyboard group (layout) switches.
constexpr uint32_t kIgnoredKeysyms[] = {
    XK_Alt_L,           XK_Alt_R,           XK_ISO_Level3_Shift, XK_ISO_Level3_Latch,
    XK_ISO_Level3_Lock, XK_ISO_Level5_Shift, XK_ISO_Level5_Latch, XK_ISO_Level5_Lock,
    XK_Mode_switch,     XK_ISO_Group_Latch, XK_ISO_Group_Lock,  XK_ISO_Next_Group,
    XK_ISO_Prev_Group,  XK_ISO_First_Group, XK_ISO_Last_Group,  XK_Caps_Lock,
    XK_Shift_Lock,      XK_ISO_Lock,        XK_Num_Lock,        XK_Scroll_Lock,
};

}  // namespace

bool FeedChord(const ChordInput& input, HotKeyChord& chord) {
  if (input.kind == ChordInput::Kind::kChordKey) return chord.OnChordKey(input.key, input.pressed);
  chord.OnOtherKey();
  return false;
}

// A row {XK_Shift_L, XK_ISO_Next_Group} is the left Shift, as the second symbol is not looked at;
// an empty or all-zero row is another key.
X11KeyDecoder::KeyRole X11KeyDecoder::RoleOf(std::span<const uint32_t> keysyms) {
  const auto first = std::find_if(keysyms.begin(), keysyms.end(),
                                  [](uint32_t keysym) { return keysym != kNoSymbol; });
  if (first == keysyms.end()) return {};
  for (const auto& chord_key : kChordKeysyms) {
    if (chord_key.keysym == *first) return {Role::kChord, chord_key.key};
  }
  if (std::ranges::find(kIgnoredKeysyms, *first) != std::end(kIgnoredKeysyms)) return {Role::kIgnored};
  return {};
}

void X11KeyDecoder::SetMapping(uint8_t first, uint8_t per_keycode, std::span<const uint32_t> keysyms) {
  roles_.fill({});
  if (per_keycode == 0) return;
  for (size_t keycode = first; keycode < roles_.size(); ++keycode) {
    const size_t at = (keycode - first) * per_keycode;
    // Stops at a row cut short: with first 8 and per_keycode 7, keycode 10 takes keysyms 14 to 20,
    // so 21 must be there.
    if (at + per_keycode > keysyms.size()) break;
    roles_[keycode] = RoleOf(keysyms.subspan(at, per_keycode));
  }
}

void X11KeyDecoder::OnKey(uint32_t keycode, bool pressed, std::vector<ChordInput>& out) {
  if (keycode >= roles_.size()) keycode = 0;  // no such key in the core protocol: another key
  const KeyRole role = roles_[keycode];
  if (role.role == Role::kIgnored) return;
  if (role.role == Role::kChord) {
    out.push_back({ChordInput::Kind::kChordKey, role.key, pressed});
    // This goes after the chord key's own input: with A held, left Ctrl yields kChordKey, then
    // kOtherKey (a default ChordInput).
    if (pressed && others_down_.any()) out.push_back({});
    return;
  }
  others_down_[keycode] = pressed;
  if (pressed) out.push_back({});
}

void X11KeyDecoder::OnButton(std::vector<ChordInput>& out) { out.push_back({}); }

}  // namespace dialmap
