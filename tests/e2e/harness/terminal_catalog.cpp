/*
 * Maps a terminal's name to its table row and to the class that runs it. The wayland flag of the
 * row decides the display and the kind of window that takes the focus away, while Start picks foot
 * by name, so the two must agree. TerminalDesk makes a display on the first call that asks for it
 * and hands out the same one afterwards; terminals and focus windows made through it need that
 * display, so they must go before the desk does.
 */
#include "e2e/harness/terminal_catalog.h"

#include <ostream>
#include <stdexcept>

#include "e2e/harness/multiplexers.h"
#include "e2e/harness/x_terminals.h"
#include "e2e/harness/x_windows.h"

namespace dialmap::e2e {
namespace {

using T = TerminalName;

// MissingFor names the first program that is absent, so the order here decides which one a skip
// message gives: without Xvfb and xterm, the xterm row reports Xvfb.
const std::vector<TerminalProfile> kTerminals = {
    {T::kXterm, "xterm", {"Xvfb", "xdotool", "xterm"}, false},
    {T::kKitty, "kitty", {"Xvfb", "xdotool", "kitty"}, false},
    {T::kKonsole, "konsole", {"Xvfb", "xdotool", "konsole"}, false},
    {T::kSt, "st", {"Xvfb", "xdotool", "st"}, false},
    {T::kAlacritty, "alacritty", {"Xvfb", "xdotool", "alacritty"}, false},
    {T::kUrxvt, "urxvt", {"Xvfb", "xdotool", "urxvt", "xrdb"}, false},
    {T::kMlterm, "mlterm", {"Xvfb", "xdotool", "mlterm"}, false},
    {T::kTmuxFocusEventsOn, "tmuxFocusEventsOn", {"Xvfb", "xdotool", "xterm", "tmux"}, false},
    {T::kTmuxFocusEventsOff, "tmuxFocusEventsOff", {"Xvfb", "xdotool", "xterm", "tmux"}, false},
    {T::kScreen, "screen", {"Xvfb", "xdotool", "xterm", "screen"}, false},
    {T::kFoot, "foot", {"sway", "swaymsg", "foot", "wtype"}, true},
};

std::unique_ptr<RealTerminal> StartOnX(const XDisplay& display, TerminalName name,
                                       const RealTerminalOptions& options) {
  switch (name) {
    case T::kXterm: return std::make_unique<XtermTerminal>(display, options);
    case T::kKitty: return std::make_unique<KittyTerminal>(display, options);
    case T::kKonsole: return std::make_unique<XTerminal>(display, XTerminalKind::kKonsole, options);
    case T::kSt: return std::make_unique<XTerminal>(display, XTerminalKind::kSt, options);
    case T::kAlacritty:
      return std::make_unique<XTerminal>(display, XTerminalKind::kAlacritty, options);
    case T::kUrxvt: return std::make_unique<XTerminal>(display, XTerminalKind::kUrxvt, options);
    case T::kMlterm: return std::make_unique<XTerminal>(display, XTerminalKind::kMlterm, options);
    case T::kTmuxFocusEventsOn: return std::make_unique<TmuxInXterm>(display, options, true);
    case T::kTmuxFocusEventsOff: return std::make_unique<TmuxInXterm>(display, options, false);
    case T::kScreen: return std::make_unique<ScreenInXterm>(display, options);
    // foot leaves the switch and meets the throw below, as would a value outside the enum; Start
    // sends it to sway before it can get here.
    case T::kFoot: break;
  }
  throw std::logic_error("not an X terminal");
}

class SpareWindowFocused : public TerminalDesk::FocusElsewhere {
 public:
  // window_ is built before the body runs, so there is a window to focus; when focusing fails, the
  // throw destroys it again.
  explicit SpareWindowFocused(const XDisplay& display) : window_(display) {
    if (!display.Focus(window_.window_id())) throw std::runtime_error("cannot focus a spare window");
  }

 private:
  SpareWindow window_;
};

// A second foot, which sway gives the focus as its window comes.
class OtherFootFocused : public TerminalDesk::FocusElsewhere {
 public:
  // The sleep keeps foot's window, and so the focus, for ten minutes at most; a test must be done
  // with it by then.
  explicit OtherFootFocused(const SwayDisplay& sway)
      : foot_(sway, RealTerminalOptions{.argv = {"sleep", "600"}}) {}

 private:
  FootTerminal foot_;
};

}  // namespace

void PrintTo(const TerminalProfile& profile, std::ostream* out) { *out << profile.label; }

const std::vector<TerminalProfile>& AllTerminals() { return kTerminals; }

const TerminalProfile& ProfileOf(TerminalName name) {
  for (const TerminalProfile& profile : kTerminals) {
    if (profile.name == name) return profile;
  }
  throw std::logic_error("no such terminal");
}

std::optional<std::string> MissingFor(const TerminalProfile& profile) {
  return MissingProgram(profile.programs);
}

XDisplay& TerminalDesk::x_display() {
  if (!x_display_) x_display_ = std::make_unique<XDisplay>();
  return *x_display_;
}

SwayDisplay& TerminalDesk::sway() {
  if (!sway_) sway_ = std::make_unique<SwayDisplay>();
  return *sway_;
}

KeyDisplay& TerminalDesk::DisplayFor(TerminalName name) {
  if (ProfileOf(name).wayland) return sway();
  return x_display();
}

std::unique_ptr<RealTerminal> TerminalDesk::Start(TerminalName name,
                                                  const RealTerminalOptions& options) {
  // Only the display that is needed gets started: foot does not bring up an X server here.
  if (name == T::kFoot) return std::make_unique<FootTerminal>(sway(), options);
  return StartOnX(x_display(), name, options);
}

std::unique_ptr<TerminalDesk::FocusElsewhere> TerminalDesk::TakeFocusAway(TerminalName from) {
  if (ProfileOf(from).wayland) return std::make_unique<OtherFootFocused>(sway());
  return std::make_unique<SpareWindowFocused>(x_display());
}

}  // namespace dialmap::e2e
