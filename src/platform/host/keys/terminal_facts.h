// What the environment tells of the terminal /R runs in, as plain values
// read once at the edge, and what follows for the hot key:
// - Wayland (WAYLAND_DISPLAY): the X server there (Xwayland) sees the keys
//   of X programs only, so its raw key events say nothing of a terminal
//   that is no X client (no X window of its own found).
// - urxvt (COLORTERM=rxvt..., TERM=rxvt-unicode...): its ISO 14755 mode
//   starts on Ctrl+Shift itself and takes the next key for itself, unless
//   the user's X resources turn it off; no control sequence does that
//   from inside the session.
// - tmux (TMUX) or GNU screen (STY): the outer terminal's kitty keyboard
//   protocol does not pass through them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace dialmap {

// The variables as found; an empty value is taken as unset.
struct TerminalEnvironment {
  std::string wayland_display = {};  // WAYLAND_DISPLAY
  std::string window_id = {};        // WINDOWID
  std::string colorterm = {};        // COLORTERM
  std::string term = {};             // TERM
  std::string tmux = {};             // TMUX
  std::string sty = {};              // STY
};

bool OnWayland(const TerminalEnvironment& environment);
bool InMultiplexer(const TerminalEnvironment& environment);
bool InTmux(const TerminalEnvironment& environment);
bool IsUrxvt(const TerminalEnvironment& environment);
// False inside GNU screen (STY set, or TERM screen*, as over ssh): it
// writes the body of a control string it does not know on the screen.
bool IgnoresUnknownStrings(const TerminalEnvironment& environment);
// False inside GNU screen (STY set): its windows have an alternate screen
// only with `altscreen on`, which a program cannot ask about.
bool HasAlternateScreen(const TerminalEnvironment& environment);

// WINDOWID as an X window: decimal, as terminals write it (or 0x and hex);
// nullopt when unset, zero or no number.
std::optional<uint32_t> WindowIdOf(std::string_view value);

// Whether the X server's key events can tell of this terminal: not on
// Wayland unless the terminal has an X window.
bool XSeesTerminalKeys(bool wayland, bool x_window_known);

// Whether the X resources (the RESOURCE_MANAGER text that xrdb loads)
// turn urxvt's ISO 14755 mode, or its keycap part that eats the key after
// Ctrl+Shift, off: URxvt.iso14755: false or URxvt.iso14755_52: false (also
// for the names urxvt, Rxvt, rxvt and the loose forms *iso14755). The more
// specific entry wins, as X's resource manager has it.
bool Iso14755Off(std::string_view resources);

}  // namespace dialmap
