#include "platform/host/keys/terminal_facts.h"

#include <gtest/gtest.h>

namespace dialmap {
namespace {

TEST(TerminalFactsTest, TheEnvironmentNamesTheTerminalAndWhatItRunsIn) {
  const struct {
    const char* what;
    TerminalEnvironment environment;
    bool wayland;
    bool multiplexer;
    bool urxvt;
    bool ignores_unknown_strings = true;
  } kCases[] = {
      {"nothing set", {}, false, false, false},
      {"xterm on X11", {.window_id = "4194317", .term = "xterm-256color"}, false, false, false},
      {"a Wayland desktop", {.wayland_display = "wayland-0", .term = "foot"}, true, false, false},
      {"tmux", {.term = "tmux-256color", .tmux = "/tmp/tmux-1000/default,1234,0"}, false, true,
       false},
      {"GNU screen", {.term = "screen", .sty = "1234.pts-0.host"}, false, true, false, false},
      {"GNU screen over ssh", {.term = "screen.xterm-256color"}, false, false, false, false},
      {"urxvt by COLORTERM", {.colorterm = "rxvt-xpm", .term = "xterm"}, false, false, true},
      {"urxvt by TERM", {.term = "rxvt-unicode-256color"}, false, false, true},
      {"urxvt inside tmux as screen", {.colorterm = "rxvt", .term = "screen", .tmux = "x"}, false,
       true, true, false},
      {"old rxvt is not urxvt", {.term = "rxvt"}, false, false, false},
      {"COLORTERM truecolor", {.colorterm = "truecolor"}, false, false, false},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(OnWayland(c.environment), c.wayland) << c.what;
    EXPECT_EQ(InMultiplexer(c.environment), c.multiplexer) << c.what;
    EXPECT_EQ(IsUrxvt(c.environment), c.urxvt) << c.what;
    EXPECT_EQ(IgnoresUnknownStrings(c.environment), c.ignores_unknown_strings) << c.what;
  }
}

TEST(TerminalFactsTest, WindowIdIsANumberThatNamesAWindow) {
  const struct {
    const char* value;
    std::optional<uint32_t> window;
  } kCases[] = {
      {"4194317", 4194317}, {"0x40000d", 0x40000d}, {"0X1F", 0x1f},
      {"", std::nullopt},   {"0", std::nullopt},     {"0x", std::nullopt},
      {"12ab", std::nullopt}, {" 12", std::nullopt}, {"-5", std::nullopt},
      {"4294967296", std::nullopt},
  };
  for (const auto& c : kCases) EXPECT_EQ(WindowIdOf(c.value), c.window) << c.value;
}

TEST(TerminalFactsTest, TheXResourcesTellWhetherUrxvtTakesCtrlShift) {
  const struct {
    const char* resources;
    bool off;
  } kCases[] = {
      {"", false},
      {"URxvt.font:\txft:mono\nXft.dpi:\t96\n", false},
      {"URxvt.iso14755:\tfalse\n", true},
      {"URxvt.iso14755_52:\tfalse\n", true},
      {"URxvt*iso14755: off\n", true},
      {"urxvt.iso14755:\tFalse\n", true},
      {"Rxvt.iso14755_52: 0", true},
      {"*iso14755:\tfalse\n", true},
      {"URxvt.iso14755:\ttrue\nURxvt.iso14755_52:\ttrue\n", false},
      // The more specific entry wins, whatever the order.
      {"URxvt.iso14755:\ttrue\n*iso14755:\tfalse\n", false},
      {"*iso14755:\ttrue\nURxvt*iso14755:\tfalse\n", true},
      {"URxvt.iso14755:\ttrue\nURxvt*iso14755:\tfalse\n", false},
      // Another program's, or another resource of urxvt's.
      {"XTerm.iso14755:\tfalse\n", false},
      {"URxvt.vt.iso14755:\tfalse\n", false},
      {"URxvt.myiso14755:\tfalse\n", false},
      {"URxvt.iso14755_52x:\tfalse\n", false},
      {".iso14755:\tfalse\n", false},
      {"URxvt.iso14755:\tmaybe\n", false},
      {"URxvt.iso14755 false\n", false},
  };
  for (const auto& c : kCases) EXPECT_EQ(Iso14755Off(c.resources), c.off) << c.resources;
}

}  // namespace
}  // namespace dialmap
