// The bytes a terminal speaking the kitty keyboard protocol sends for one
// key event under the program's flags, as kitty 0.26 encodes them: text as
// UTF-8 where the flags allow, CSI number[:shifted] ; modifiers[:type]
// [; text] u and the functional forms (CSI 1;5A, CSI 2~) otherwise, Enter,
// Tab and Backspace kept legacy until "report all keys", releases only with
// "report event types", modifier and lock keys only with "report all keys".
#pragma once

#include <optional>
#include <string>

#include "e2e/harness/kitty_key_table.h"

namespace dialmap::e2e {

// The protocol's flags.
namespace kitty_flags {
inline constexpr int kDisambiguate = 1;
inline constexpr int kReportEventTypes = 2;
inline constexpr int kReportAlternateKeys = 4;
inline constexpr int kReportAllKeys = 8;
inline constexpr int kReportText = 16;
inline constexpr int kAll = 31;
}  // namespace kitty_flags

enum class KeyAction { kPress = 1, kRepeat = 2, kRelease = 3 };

struct KeyEvent {
  KeyId key = 0;
  KeyAction action = KeyAction::kPress;
  int modifiers = 0;          // kitty_mods bits as the terminal reports them, locks included
  uint32_t shifted = 0;       // the character with Shift, when Shift is held and changes it
  std::u32string text = {};  // what the event types (none for releases or with Ctrl, Alt ...)
};

// The bytes for `event` under `flags` (not 0); empty when the terminal
// sends nothing. nullopt where the terminal falls back to its legacy
// encoding (the caller's, e.g. libvterm's): Esc without disambiguation, and
// modified keys under flags that ask for neither disambiguation nor event
// types nor all keys.
std::optional<std::string> EncodeKittyKey(const KeyEvent& event, int flags);

}  // namespace dialmap::e2e
