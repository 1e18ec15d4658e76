// The probe child on its own in a pseudo-terminal: its known screens equal
// a reference terminal fed the library's bytes (on both screen buffers),
// it logs what it receives and reads its commands from kitty key events
// too, and it floods, reports its size, runs a job in cooked mode and exits
// with the status asked for.
#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "e2e/harness/probe_log.h"
#include "e2e/harness/probe_output.h"
#include "e2e/harness/pty_session.h"
#include "e2e/harness/screen_compare.h"

namespace dialmap::e2e {
namespace {

SessionOptions Probe(const ProbeLog& log, std::string_view init) {
  SessionOptions options{.binary = DIALMAP_PROBE_CHILD};
  options.env = ProbeEnvironment(DIALMAP_PROBE_CHILD, log, init);
  return options;
}

TEST(ProbeChildTest, KnownScreensEqualTheReferenceOnBothBuffers) {
  ProbeLog log;
  PtySession session(Probe(log, "draw main"));
  TerminalEmulator reference(25, 80);
  reference.Feed(probe::DrawBytes(probe::Screen::kMain, 25, 80));
  ASSERT_TRUE(session.WaitForText("DIALMAP PROBE MAIN SCREEN"));
  ASSERT_TRUE(log.Mark(session));
  EXPECT_TRUE(SameScreen(session.screen(), reference));
  EXPECT_FALSE(session.cursor().visible);
  EXPECT_EQ(session.screen().modes().margin_top(), 4);
  EXPECT_TRUE(session.screen().modes().DecMode(6));

  for (const char* command : {"draw alt", "alt off"}) {
    session.Type(std::string(command) + "\r");
    reference.Feed(*probe::OutputOf(command, 25, 80));
    ASSERT_TRUE(log.WaitForReceived(session, std::string(command) + "\r"));
    ASSERT_TRUE(log.Mark(session));
    EXPECT_TRUE(SameScreen(session.screen(), reference)) << command;
  }
  // A screen that differs is told apart, cell and mode.
  reference.Feed("\x1b[?1h\x1b[1;1Hx");
  EXPECT_FALSE(SameScreen(session.screen(), reference));
}

TEST(ProbeChildTest, LogsEveryByteAndReadsCommandsTypedAsKittyKeys) {
  ProbeLog log;
  PtySession session(Probe(log, "push 31\nquery"));
  ASSERT_TRUE(log.WaitForReceived(session, "\x1b[?31u"));
  EXPECT_EQ(session.screen().kitty_flags(), 31);
  session.Type("write Ok!\r");
  ASSERT_TRUE(session.WaitForText("Ok!"));
  EXPECT_NE(log.Bytes().find("\x1b[57441;2u\x1b[111:79;2;79u"), std::string::npos)
      << Printable(log.Bytes());
  session.Type("pop\r");
  ASSERT_TRUE(session.WaitFor([](const TerminalEmulator& t) { return t.kitty_flags() == 0; },
                              "the probe's flags popped"));
  session.Send("\x01\x1b[A");
  ASSERT_TRUE(log.WaitForReceived(session, "\x01\x1b[A"));
  // A terminal's answers in strings (DCS, OSC) type nothing.
  session.Send("\x1bP1$r2 q\x1b\\\x1b]11;rgb:0/0/0\x07write after\r");
  ASSERT_TRUE(session.WaitForText("after"));
  EXPECT_FALSE(session.screen().Contains("unknown")) << session.screen().Dump();
}

TEST(ProbeChildTest, FloodsReportsItsSizeRunsAJobAndExits) {
  ProbeLog log;
  PtySession session(Probe(log, "flood 300"));
  ASSERT_TRUE(session.WaitForText("flood done 300"));
  std::vector<int> expected(300);
  std::iota(expected.begin(), expected.end(), 1);
  EXPECT_EQ(probe::FloodNumbers(session.output()), expected);

  session.Resize(30, 100);
  session.Type("size\r");
  ASSERT_TRUE(session.WaitForText("size 30x100"));
  // The job gets the terminal in the modes the probe started with.
  session.Type("run stty -a | grep -o -- '-\\?icanon'; exit 3\r");
  ASSERT_TRUE(session.WaitForText("[exit 3]"));
  EXPECT_NE(session.output().find("icanon\r\n"), std::string::npos);
  EXPECT_EQ(session.output().find("-icanon"), std::string::npos);
  session.Type("exit 7\r");
  ASSERT_TRUE(session.WaitForExit());
  EXPECT_EQ(session.exit_status(), ExitStatus::Exited(7));
}

// A marker comes once the probe has done what it read, while a job runs
// too, and shows nothing; a size marker comes with each new size.
TEST(ProbeChildTest, MarkersComeAfterWhatItHasDoneAndShowNothing) {
  ProbeLog log;
  PtySession session(Probe(log, "prompt"));
  ASSERT_TRUE(session.WaitForText("probe$"));
  session.Type("flood 3000\r");
  ASSERT_TRUE(log.WaitForReceived(session, "flood 3000\r"));
  ASSERT_TRUE(log.Mark(session));
  EXPECT_NE(session.output().find(probe::FloodDone(3000)), std::string::npos);
  const size_t from = session.output().size();
  session.Resize(30, 100);
  EXPECT_TRUE(log.WaitForSize(session, from, 30, 100));

  session.Type("run read line\r");
  ASSERT_TRUE(log.WaitForReceived(session, "run read line\r"));
  ASSERT_TRUE(log.Mark(session));
  EXPECT_EQ(session.output().find("[exit"), std::string::npos) << "the job still runs";
  session.Type("\r");
  ASSERT_TRUE(session.WaitForText("[exit 0]"));
  EXPECT_FALSE(session.screen().Contains("probe mark")) << session.screen().Dump();
  EXPECT_FALSE(session.screen().Contains("7777")) << session.screen().Dump();
}

}  // namespace
}  // namespace dialmap::e2e
