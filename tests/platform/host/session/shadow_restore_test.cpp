// Giving the screen back: one terminal sees only the child's output; a
// second sees the same, then the menu (its preamble first, its own modes,
// colours and cursor), then the repaint and the restore. Both must show
// the same cells, cursor and modes. The terminals are libvterm's screen,
// with an output filter standing for the modes it does not tell.
#include "platform/host/session/shadow_restore.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/host/session/output_filter.h"
#include "platform/host/session/session_relay.h"
#include "platform/host/shadow/shadow_engine.h"
#include "text/cp437.h"
#include "platform/host/shadow/vterm_reference.h"

namespace dialmap {
namespace {

using testing::Difference;
using testing::VtermReference;

constexpr int kRows = 25;
constexpr int kCols = 80;

// The cursor style the terminals start in, told by the probe.
constexpr int kStartStyle = 2;

struct Terminal {
  Terminal() : screen(kRows, kCols), modes(0) { Feed("\x1b[2 q"); }
  void Feed(std::string_view bytes) {
    std::string ignored_terminal, ignored_child;
    modes.Feed(bytes, ignored_terminal, ignored_child);
    screen.Feed(bytes);
  }
  VtermReference screen;
  OutputFilter modes;
};

// The host's side: the filter, then the shadow, as the relay does it.
struct Host {
  // The shadow told the terminal's style, as the relay tells it.
  Host() : filter(31), shadow(kRows, kCols) { shadow.Feed("\x1b[2 q"); }
  std::string Relay(std::string_view child) {
    std::string to_terminal, to_child;
    filter.Feed(child, to_terminal, to_child);
    shadow.Feed(to_terminal);
    return to_terminal;
  }
  OutputFilter filter;
  ShadowEngine shadow;
};

// A menu's worth of drawing in modes of its own.
const std::string kMenu =
    "\x1b[?25l\x1b[2J\x1b[1;44;33m\x1b[5;20H\xe2\x95\x94\xe2\x95\x90\xe2\x95\x97 MENU "
    "\x1b[0;7m\x1b[10;10H[1] Lookup\x1b[3 q\x1b[?25h\x1b[20;30H\x1b[?1l\x1b[?2004h";

::testing::AssertionResult SameScreen(const Terminal& a, const Terminal& b) {
  const std::string difference = Difference(a.screen, "child", b.screen, "back ");
  if (!difference.empty()) return ::testing::AssertionFailure() << difference;
  if (a.screen.alt_screen() != b.screen.alt_screen()) return ::testing::AssertionFailure() << "screen";
  ChildModes ma = a.modes.modes(), mb = b.modes.modes();
  // The child's kitty flags are the host's to keep, not the restore's.
  ma.kitty_stacks = mb.kitty_stacks = {};
  if (!(ma == mb)) return ::testing::AssertionFailure() << "modes differ";
  return ::testing::AssertionSuccess();
}

struct Session {
  const char* name;
  std::string child;
  std::string after;  // the child goes on after the restore
};

std::string Lines(int count) {
  std::string out;
  for (int n = 0; n < count; ++n) {
    out += "\x1b[3" + std::to_string(n % 8) + ";4" + std::to_string((n + 3) % 8) + "mline " +
           std::to_string(n) + "\x1b[38;5;" + std::to_string(100 + n) + ";48;2;1;2;" +
           std::to_string(n) + "m x \x1b[1;4;7mbold\x1b[m\r\n";
  }
  return out;
}

const Session kSessions[] = {
    {"coloured shell output", Lines(40) + "\x1b[32mprompt$ \x1b[0;1m", "typed\r\nmore"},
    {"margins, origin mode, cursor inside",
     Lines(10) + "\x1b[5;15r\x1b[?6h\x1b[3;4Hin the region\x1b[42m", "\x1b[1;1Htop\n\n\n\n\n\n\n\n\n\n\n\n\n\n"},
    {"editor on the alternate screen, wide and combining, hidden cursor, bar",
     "sh$ vi\x1b[?1049h\x1b[?1h\x1b=\x1b[2J\x1b[1;1H\xe6\xbc\xa2\xe5\xad\x97 e\xcc\x81t\xc3\xa9"
     "\x1b[44m\x1b[K\x1b[m\x1b[25;1H-- INSERT --\x1b[?25l\x1b[6 q\x1b[3;5H",
     "\x1b[?25hxyz\x1b[?1049l\x1b[?1l\x1b>after"},
    {"line graphics left in G0, autowrap and insert modes",
     "\x1b(0lqqk\r\nx  x\x1b[?7l\x1b[4h\x1b[10;70H", "qqqqqqqqqqqqqqqqq\x1b(B done"},
    {"mouse, focus, paste and newline modes, underline cursor",
     "\x1b[?1002h\x1b[?1006h\x1b[?1004h\x1b[?2004h\x1b[20h\x1b[4 q top", "\nnext"},
    {"the child's kitty flags and a saved cursor",
     "\x1b[>1u\x1b[5;5Hsaved\x1b" "7\x1b[10;10Hhere", "\x1b" "8back"},
    {"a cursor saved above the margins of origin mode",
     "\x1b[2;3H\x1b[33msaved\x1b" "7\x1b[m\x1b[5;15r\x1b[?6h\x1b[3;4Hin", "\x1b" "8back"},
    {"mode 1047 screen", "main\x1b[?1047h\x1b[2;2Halt screen", "\x1b[?1047lmain again"},
};

void CheckRestore(const Session& session, bool menu_on_alternate) {
  Terminal child_only, with_menu;
  Host host;
  child_only.Feed(session.child);
  with_menu.Feed(host.Relay(session.child));
  const bool wrap = menu_on_alternate && !host.shadow.alt_screen();
  with_menu.Feed(MenuPreamble(host.filter.modes()) + (wrap ? "\x1b[?1049h" : "") + kMenu);
  with_menu.Feed(wrap ? "\x1b[?1049l" : RepaintCells(host.shadow));
  with_menu.Feed(StateRestore(host.shadow, host.filter.modes(), false, kStartStyle));
  EXPECT_TRUE(SameScreen(child_only, with_menu)) << "restored";
  child_only.Feed(session.after);
  with_menu.Feed(host.Relay(session.after));
  EXPECT_TRUE(SameScreen(child_only, with_menu)) << "after the child went on";
}

TEST(ShadowRestoreTest, RepaintAndStateGiveTheScreenBack) {
  for (const Session& session : kSessions) {
    SCOPED_TRACE(session.name);
    CheckRestore(session, false);
  }
}

TEST(ShadowRestoreTest, MenuOnTheAlternateScreenNeedsOnlyTheState) {
  for (const Session& session : kSessions) {
    SCOPED_TRACE(session.name);
    CheckRestore(session, true);
  }
}

TEST(ShadowRestoreTest, RepaintErasesTrailingBlanksAndKeepsColours) {
  ShadowEngine shadow(2, 10);
  shadow.Feed("\x1b[38;2;1;2;3;48;5;200mab\x1b[44m\x1b[K\x1b[m\r\n\x1b[91mc");
  EXPECT_EQ(RepaintCells(shadow),
            "\x1b[?6l\x1b[r\x1b[?7l\x1b[4l\x1b(B\x0f\x1b[0m"
            "\x1b[1;1H\x1b[0;38;2;1;2;3;48;5;200mab\x1b[0;44m\x1b[K"
            "\x1b[2;1H\x1b[0;91mc\x1b[0m\x1b[K");
}

// The session's bytes that the shadow takes for a code point beyond
// Unicode (or a surrogate) come back as U+FFFD, one a byte, as kitty
// shows them.
TEST(ShadowRestoreTest, RepaintWritesWellFormedUtf8) {
  for (const char* bytes : {"\xf4\x90\x80\x80", "\xf8\x88\x80\x80\x80", "\xed\xa0\x80"}) {
    ShadowEngine shadow(2, 10);
    shadow.Feed(std::string("a") + bytes + "b");
    const std::string repaint = RepaintCells(shadow);
    std::string text;
    EXPECT_TRUE(Utf8ToCp437(repaint, text)) << ::testing::PrintToString(repaint);
    const size_t a = repaint.find("a\xef\xbf\xbd");
    ASSERT_NE(a, std::string::npos) << ::testing::PrintToString(repaint);
    size_t at = a + 1;
    while (repaint.compare(at, 3, "\xef\xbf\xbd") == 0) at += 3;
    EXPECT_EQ(repaint.substr(at, 1), "b") << ::testing::PrintToString(repaint);
  }
}

// The cursor's style after the menu: the child's, else the one given for
// the terminal's own, else (-1) no DECSCUSR at all, for a saved cursor
// neither; and at the end of /R the terminal's style only when it told it,
// the cursor shown on the alternate screen before it is left.
// ESC as \\e, for a failure's message.
std::string Shown(std::string bytes) {
  for (size_t at = bytes.find('\x1b'); at != std::string::npos; at = bytes.find('\x1b', at)) {
    bytes.replace(at, 1, "\\e");
  }
  return bytes;
}

TEST(CursorStyleRestoreTest, TheChildsElseTheTerminalsOwnElseNone) {
  const struct {
    const char* child;
    int own_style;
    const char* ends_with;  // nullptr: no DECSCUSR
  } kCases[] = {
      {"prompt$ ", 2, "\x1b[?25h\x1b[2 q"},
      {"vi\x1b[5 q", 2, "\x1b[?25h\x1b[5 q"},
      {"\x1b[?25lhidden", 0, "\x1b[?25l\x1b[0 q"},
      {"prompt$ ", -1, nullptr},
      {"\x1b" "7saved", -1, nullptr},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.child);
    Host host;
    host.Relay(c.child);
    const std::string bytes = StateRestore(host.shadow, host.filter.modes(), false, c.own_style);
    if (c.ends_with == nullptr) {
      EXPECT_EQ(bytes.find(" q"), std::string::npos) << Shown(bytes);
    } else {
      EXPECT_TRUE(bytes.ends_with(c.ends_with)) << Shown(bytes);
    }
  }
  EXPECT_TRUE(GiveBackBytes(0, false, 2).ends_with("\x1b[2 q"));
  EXPECT_EQ(GiveBackBytes(0, false, -1).find(" q"), std::string::npos);
  const std::string from_alt = GiveBackBytes(0, true, -1);
  EXPECT_LT(from_alt.find("\x1b[?25h"), from_alt.find("\x1b[?1049l")) << Shown(from_alt);
}

}  // namespace
}  // namespace dialmap
