// Whether the tmux that /R runs inside reports the focus of its panes:
// its option focus-events (off unless the user's ~/.tmux.conf has
// `set -g focus-events on`). With it on, tmux tells a pane that set
// CSI ? 1004 h when it stops being the pane shown (another pane or
// window chosen, the terminal around tmux losing the focus) and when it
// is shown again; it starts a pane as shown, sending no first report.
// Asked of the tmux server once, at the start, with the tmux program.
#pragma once

#include <optional>
#include <string_view>

namespace dialmap {

// `tmux show-options -gv focus-events`'s output.
std::optional<bool> FocusEventsFrom(std::string_view shown);

// Asks tmux (on PATH, its server found by TMUX); nullopt when it cannot
// be asked or does not answer within a second.
std::optional<bool> AskTmuxFocusEvents();

}  // namespace dialmap
