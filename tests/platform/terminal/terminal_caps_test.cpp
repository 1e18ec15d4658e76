/*
 * Loads terminal descriptions by name and checks the capabilities found and the strings that
 * Expand builds from them. The known names depend on the terminfo database of the machine, while
 * the made-up name exercises the built-in fallback.
 */
#include "platform/terminal/terminal_caps.h"

#include <gtest/gtest.h>

namespace dialmap {
namespace {

// The entries below come with every Debian system (ncurses-base).
TEST(TerminalCapsTest, FromTerminfo) {
  const TerminalCaps xterm = LoadTerminalCaps("xterm-256color", -1);
  EXPECT_EQ(xterm.colors, 256);
  EXPECT_TRUE(xterm.bce);
  EXPECT_TRUE(xterm.am && xterm.xenl);
  // Expand takes row and column from 0 and the sequence counts from 1, so 4, 9 becomes 5;10.
  EXPECT_EQ(Expand(xterm.cup, 4, 9), "\x1b[5;10H");
  EXPECT_EQ(Expand(xterm.setab, 19), "\x1b[48;5;19m");
  EXPECT_EQ(Expand(xterm.ss, 3), "\x1b[3 q");
  // Compared by its first 8 bytes, since some versions of the entry append more.
  EXPECT_EQ(xterm.smcup.substr(0, 8), "\x1b[?1049h");
  EXPECT_EQ(xterm.LineDrawing('q'), 'q');
  EXPECT_EQ(xterm.LineDrawing('0'), '\0');  // no solid block in xterm's set
  EXPECT_TRUE(xterm.Sgr0LeavesLineDrawing());

  const TerminalCaps linux_console = LoadTerminalCaps("linux", -1);
  EXPECT_EQ(linux_console.colors, 8);
  EXPECT_TRUE(linux_console.ss.empty());
  EXPECT_TRUE(linux_console.smcup.empty());
  EXPECT_EQ(linux_console.smacs, "\x0e");
  EXPECT_EQ(linux_console.enacs, "\x1b)0");
  EXPECT_EQ(linux_console.LineDrawing('0'), '0');
}

TEST(TerminalCapsTest, PaddingIsNotSent) {
  const TerminalCaps vt100 = LoadTerminalCaps("vt100", -1);
  // The vt100 entry has delays such as $<5> in these strings; sent as they are, they would appear
  // as text.
  EXPECT_EQ(Expand(vt100.cup, 0, 0), "\x1b[1;1H");
  EXPECT_EQ(vt100.el, "\x1b[K");
  EXPECT_EQ(vt100.colors, 0);
}

TEST(TerminalCapsTest, UnknownAndDumbTerminals) {
  const TerminalCaps unknown = LoadTerminalCaps("no-such-terminal-anywhere", -1);
  EXPECT_TRUE(unknown.addressable());
  EXPECT_EQ(unknown.colors, 8);
  EXPECT_FALSE(unknown.bce);
  EXPECT_TRUE(unknown.ss.empty());

  // A known terminal that cannot place the cursor is not addressable, unlike an unknown name,
  // which gets usable defaults.
  EXPECT_FALSE(LoadTerminalCaps("dumb", -1).addressable());
}

TEST(TerminalCapsTest, EmptyCapabilityExpandsToNothing) { EXPECT_EQ(Expand("", 1, 2), ""); }

}  // namespace
}  // namespace dialmap
