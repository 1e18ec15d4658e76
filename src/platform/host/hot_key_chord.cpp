/*
 * The handlers ignore their arguments and keep no state, so calls may come in any order, and those
 * that return a bool answer false.
 */
#include "platform/host/hot_key_chord.h"

// Not built yet: the chord never fires.
namespace dialmap {

bool HotKeyChord::OnKey(const KittyKeyEvent&) { return false; }
void HotKeyChord::OnOtherInput() {}
bool HotKeyChord::OnConsoleShiftState(uint8_t) { return false; }
bool HotKeyChord::OnChordKey(ChordKey, bool) { return false; }
void HotKeyChord::OnOtherKey() {}
void HotKeyChord::Reset() {}
bool HotKeyChord::Press(ChordKey) { return false; }
bool HotKeyChord::Release(ChordKey) { return false; }

}  // namespace dialmap
