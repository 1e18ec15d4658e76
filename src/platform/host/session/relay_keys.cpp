#include "platform/host/session/relay_keys.h"

#include <utility>

namespace dialmap {
namespace {

constexpr size_t kMaxKeysDown = 16;

}  // namespace

bool RelayKeys::Take(std::string_view bytes, std::string& to_child) {
  if (!plan_.split_input) {
    chord_.OnOtherInput();
    to_child.append(bytes);
    return false;
  }
  items_.clear();
  splitter_.Feed(bytes, items_);
  for (size_t i = 0; i < items_.size(); ++i) {
    if (!TakeItem(items_[i], to_child)) continue;
    for (size_t j = i + 1; j < items_.size(); ++j) after_chord_ += items_[j].bytes;
    return true;
  }
  return false;
}

void RelayKeys::Timeout(std::string& to_child) {
  items_.clear();
  splitter_.Timeout(items_);
  for (const InputItem& item : items_) TakeItem(item, to_child);
}

std::string RelayKeys::TakeAfterChord() { return std::exchange(after_chord_, {}); }

// With split input but no kitty events (the X11 source) the terminal's
// bytes are legacy keys: they go on as they came, and only the focus
// reports are taken out.
bool RelayKeys::TakeItem(const InputItem& item, std::string& to_child) {
  switch (item.kind) {
    case InputItem::Kind::kKey:
      if (plan_.kitty_events()) {
        if (chord_on_ && chord_.OnKey(item.key)) return true;
        if (TrackChildKey(item.key)) to_child += EncodeForChild(item.key, ChildKeys());
        return false;
      }
      chord_.OnOtherInput();
      to_child += item.bytes;
      return false;
    case InputItem::Kind::kBytes:
      chord_.OnOtherInput();
      to_child += item.bytes;
      return false;
    case InputItem::Kind::kCutKey:
      // A kitty terminal sends every key whole, Esc too: what is cut is
      // the start of an event whose rest came too late, and its bytes
      // would reach the child as text. A legacy terminal's lone Esc is
      // the Esc key.
      chord_.OnOtherInput();
      if (!plan_.kitty_events()) to_child += item.bytes;
      return false;
    case InputItem::Kind::kFocusIn:
    case InputItem::Kind::kFocusOut: {
      const bool focused = item.kind == InputItem::Kind::kFocusIn;
      focus_.OnFocus(focused, chord_);
      to_child += FocusReportForChild(focused, filter_.modes().focus_reports);
      return false;
    }
    case InputItem::Kind::kKeyboardFlags:
      return false;
  }
  return false;
}

ChildKeyModes RelayKeys::ChildKeys() const {
  const ChildModes& modes = filter_.modes();
  return {modes.application_cursor, modes.application_keypad, filter_.child_kitty_flags()};
}

// True when the child is to see the event: a release only of a key it saw
// go down (the menu's Esc comes up after the menu).
bool RelayKeys::TrackChildKey(const KittyKeyEvent& key) {
  const bool was_down = std::erase_if(down_, [&](const KittyKeyEvent& down) {
                          return down.number == key.number && down.final_byte == key.final_byte;
                        }) > 0;
  if (key.type == KeyEventType::kRelease) return was_down;
  // No keyboard holds this many down: presses whose releases went missing.
  if (down_.size() == kMaxKeysDown) down_.erase(down_.begin());
  down_.push_back(key);
  return true;
}

void RelayKeys::ReleaseHeld(std::string& to_child) {
  for (auto down = down_.rbegin(); down != down_.rend(); ++down) {
    KittyKeyEvent release = *down;
    release.type = KeyEventType::kRelease;
    release.text.clear();
    to_child += EncodeForChild(release, ChildKeys());
  }
  down_.clear();
}

bool RelayKeys::OnConsoleShift(uint8_t state) {
  return chord_on_ && chord_.OnConsoleShiftState(state);
}

bool RelayKeys::OnOutsideKey(const ChordInput& input) {
  return chord_on_ && focus_.Pass(input, chord_);
}

void RelayKeys::Release(std::string_view typed, std::string& to_child) {
  chord_on_ = false;
  Take(typed, to_child);
  plan_ = PlanHotKey({});
}

}  // namespace dialmap
