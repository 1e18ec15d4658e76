// The keyboard of a terminal that speaks the kitty keyboard protocol: keys
// go down, repeat and come up one by one, the modifier and lock keys
// included, and each event is sent in the flags in force on the screen the
// program shows. With flags 0 the keys are encoded by libvterm as a legacy
// xterm sends them, releases and lone modifiers sending nothing. Real
// terminals differ on a modifier key's own bit in its events; both styles
// can be played (see ModifierBitStyle).
#pragma once

#include <vterm.h>

#include <functional>
#include <initializer_list>
#include <set>
#include <string>
#include <string_view>

#include "e2e/harness/kitty_key_encoder.h"
#include "e2e/harness/kitty_key_table.h"
#include "e2e/harness/named_keys.h"

namespace dialmap::e2e {

enum class ModifierBitStyle {
  // A modifier key's own bit in its press and its release events (Ctrl down
  // is CSI 57442;5u); lock bits as they are after the event.
  kOnPressAndRelease,
  // The X11 state before the event, as kitty 0.26 reports it on X11 after
  // its first key: Ctrl down is CSI 57442u, Ctrl up CSI 57442;5:3u; a lock
  // bit appears from the release of its key's first press and goes after
  // the release of its second.
  kOnReleaseOnly,
};

class KittyKeyboard {
 public:
  using Sink = std::function<void(std::string_view)>;

  // `flags` gives the flags in force on the screen shown; `sink` takes the
  // kitty encodings, libvterm's output callback the legacy ones.
  KittyKeyboard(VTerm* vterm, std::function<int()> flags, Sink sink);

  void Down(KeyId key);
  void Repeat(KeyId key);
  void Up(KeyId key);
  void Tap(KeyId key);
  // The keys of `press` down in that order, then the keys of `release` up
  // in that order (by default the reverse of `press`).
  void Chord(std::initializer_list<KeyId> press, std::initializer_list<KeyId> release = {});
  // A key with its modifiers as one keystroke: with flags 0 exactly the
  // legacy bytes, otherwise the modifier keys down, the key tapped, the
  // modifier keys up.
  void Press(const KeyPress& key);
  // Text typed key by key (Shift where the US layout needs it; CR, Tab,
  // DEL, ESC and the other control characters as their keys). With flags 0
  // the text's own bytes.
  void Type(std::string_view utf8);
  // Bracketed (CSI 200~ ... CSI 201~) when the program enabled mode 2004.
  void Paste(std::string_view text);

  // Caps Lock and Num Lock as if toggled before (kitty_mods lock bits).
  void SetLocks(int lock_bits) { locks_ = lock_bits & kitty_mods::kLocks; }
  void set_style(ModifierBitStyle style) { style_ = style; }
  ModifierBitStyle style() const { return style_; }
  // The modifier bits of the keys held now.
  int HeldModifiers() const;
  int locks() const { return locks_; }

 private:
  void Send(KeyId key, KeyAction action, int modifiers);
  void SendLegacy(KeyId key, int modifiers);
  // Updates the lock state for the event; returns the lock bits it reports.
  int StepLocks(KeyId key, KeyAction action);
  KeyEvent EventFor(KeyId key, KeyAction action, int modifiers) const;

  VTerm* vterm_;
  std::function<int()> flags_;
  Sink sink_;
  ModifierBitStyle style_ = ModifierBitStyle::kOnPressAndRelease;
  std::set<KeyId> held_;
  int locks_ = 0;
  int unlocking_ = 0;  // lock keys pressed a second time, unlocking on release
};

}  // namespace dialmap::e2e
