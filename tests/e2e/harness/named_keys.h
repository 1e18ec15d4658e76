// Keys as a user presses them. The terminal emulator turns each into the
// bytes a real terminal sends, in the keypad and cursor-key modes the
// program has set (CSI or SS3 arrows, CSI n ~ for the editing keys, SS3 or
// CSI for the function keys, DEL for Backspace, CR for Enter).
#pragma once

#include <vterm.h>

#include <cstdint>

namespace dialmap::e2e {

struct KeyPress {
  VTermKey key = VTERM_KEY_NONE;  // VTERM_KEY_NONE: the character `ch`
  uint32_t ch = 0;
  VTermModifier mod = VTERM_MOD_NONE;
};

namespace keys {

inline constexpr KeyPress kEnter{VTERM_KEY_ENTER};
inline constexpr KeyPress kEsc{VTERM_KEY_ESCAPE};
inline constexpr KeyPress kTab{VTERM_KEY_TAB};
inline constexpr KeyPress kBackspace{VTERM_KEY_BACKSPACE};
inline constexpr KeyPress kUp{VTERM_KEY_UP};
inline constexpr KeyPress kDown{VTERM_KEY_DOWN};
inline constexpr KeyPress kLeft{VTERM_KEY_LEFT};
inline constexpr KeyPress kRight{VTERM_KEY_RIGHT};
inline constexpr KeyPress kHome{VTERM_KEY_HOME};
inline constexpr KeyPress kEnd{VTERM_KEY_END};
inline constexpr KeyPress kPageUp{VTERM_KEY_PAGEUP};
inline constexpr KeyPress kPageDown{VTERM_KEY_PAGEDOWN};
inline constexpr KeyPress kInsert{VTERM_KEY_INS};
inline constexpr KeyPress kDelete{VTERM_KEY_DEL};

// F1 to F12.
constexpr KeyPress F(int n) { return KeyPress{static_cast<VTermKey>(VTERM_KEY_FUNCTION(n))}; }

// Ctrl with a letter: its control code.
constexpr KeyPress Ctrl(char letter) {
  return KeyPress{VTERM_KEY_NONE, static_cast<uint32_t>(letter), VTERM_MOD_CTRL};
}

}  // namespace keys
}  // namespace dialmap::e2e
