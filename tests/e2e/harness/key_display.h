// A display that real terminals run on and that types real keys into the
// focused window: an X server (XDisplay, keys from xdotool) or a Wayland
// compositor (SwayDisplay, keys from wtype). Keys other than the modifiers
// go by their X key symbol names ("a", "Return", "Escape") on both; the
// modifier keys by the names each display gives.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dialmap::e2e {

struct ModifierKeyNames {
  std::string_view control_l;
  std::string_view control_r;
  std::string_view shift_l;
  std::string_view shift_r;
};

class KeyDisplay {
 public:
  virtual ~KeyDisplay() = default;
  // Gives the window (as the display's terminals name theirs) the keyboard
  // focus, waiting until it has it.
  virtual bool Focus(const std::string& window) const = 0;
  // Each key down in order, then up in the reverse order.
  virtual bool Chord(const std::vector<std::string_view>& keys) const = 0;
  // The text typed key by key.
  virtual bool Type(std::string_view text) const = 0;
  virtual const ModifierKeyNames& modifier_keys() const = 0;
  bool Tap(std::string_view key) const { return Chord({key}); }
};

}  // namespace dialmap::e2e
