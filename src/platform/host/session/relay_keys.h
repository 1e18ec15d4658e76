// The terminal's keys while the session runs, taken as the hot key's plan
// says. Without split input its bytes go to the child as they came. With
// it they are cut into items (input_splitter.h): kitty key events feed the
// chord and reach the child re-encoded in its own modes (a release only
// of a key it saw go down); focus reports feed the focus gate and reach
// the child only when it asked for them; everything else reaches it as
// it came. The chord also takes the console's shift state and the keys a
// source of every window saw, behind the gate. Bytes for the child are
// appended to the caller's string; the modes come from the output filter.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/host/keys/child_key_encoder.h"
#include "platform/host/keys/focus_gate.h"
#include "platform/host/keys/hot_key_chord.h"
#include "platform/host/keys/hot_key_plan.h"
#include "platform/host/keys/input_splitter.h"
#include "platform/host/session/output_filter.h"

namespace dialmap {

class RelayKeys {
 public:
  RelayKeys(const HotKeyPlan& plan, const OutputFilter& filter) : plan_(plan), filter_(filter) {}

  // True when a key of `bytes` fired the chord: what came after it in
  // `bytes` is the menu's (TakeAfterChord).
  bool Take(std::string_view bytes, std::string& to_child);
  // A key sequence is open: Timeout() once its rest is too late.
  bool pending() const { return splitter_.pending(); }
  void Timeout(std::string& to_child);
  std::string TakeAfterChord();

  // A round of the relay's loop begins (focus_gate.h).
  void BeginRound() { focus_.BeginRound(); }
  bool OnConsoleShift(uint8_t state);
  // A key from a source of every window's keys; true when it fires.
  bool OnOutsideKey(const ChordInput& input);
  // For the gate on X's input focus (focus_gate.h).
  void AskWindowUntilReported(std::function<bool()> window_has_focus) {
    focus_.AskWindowUntilReported(std::move(window_has_focus));
  }
  // Nothing held, nothing spoilt: after an activation.
  void ResetChord() { chord_.Reset(); }
  // After the menu, which took their releases (the chord's own among
  // them): the child sees every key it saw go down come up.
  void ReleaseHeld(std::string& to_child);
  // Uninstalled: no chord fires any more. `typed` (after the menu's last
  // key) still goes as the terminal encoded it; from then on its bytes
  // reach the child as they come.
  void Release(std::string_view typed, std::string& to_child);

 private:
  // True when the item fires the chord; otherwise it goes to the child.
  bool TakeItem(const InputItem& item, std::string& to_child);
  ChildKeyModes ChildKeys() const;
  bool TrackChildKey(const KittyKeyEvent& key);

  HotKeyPlan plan_;
  const OutputFilter& filter_;
  bool chord_on_ = true;
  InputSplitter splitter_;
  HotKeyChord chord_;
  FocusGate focus_;
  std::vector<InputItem> items_;
  // Keys the child saw go down and not yet up.
  std::vector<KittyKeyEvent> down_;
  std::string after_chord_;
};

}  // namespace dialmap
