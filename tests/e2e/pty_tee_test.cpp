// The pty tee between a pseudo-terminal of the test's and the probe child:
// everything the probe writes reaches the terminal and the log alike, byte
// for byte; keys reach the probe; the terminal's size reaches it, at start
// and when it changes, and with --size the probe starts only once the
// terminal has that size; the probe's exit status is the tee's, and the
// terminal's modes are as before.
#include <gtest/gtest.h>

#include <string>

#include "e2e/harness/probe_log.h"
#include "e2e/harness/pty_session.h"
#include "e2e/harness/temp_data_dir.h"
#include "e2e/harness/termios_compare.h"

namespace dialmap::e2e {
namespace {

class PtyTeeTest : public ::testing::Test {
 protected:
  SessionOptions Tee(std::vector<std::string> tee_args, std::string_view init) {
    SessionOptions options{.binary = DIALMAP_PTY_TEE, .args = std::move(tee_args)};
    options.args.insert(options.args.end(), {log_path_, DIALMAP_PROBE_CHILD});
    options.env = ProbeEnvironment(DIALMAP_PROBE_CHILD, probe_log_, init);
    return options;
  }

  TempDataDir dir_;
  std::string log_path_ = dir_.PathOf("tee.log");
  ProbeLog probe_log_;
};

TEST_F(PtyTeeTest, RelaysBothWaysLogsTheOutputAndPassesTheSizeAndTheStatus) {
  PtySession session(Tee({}, "size\nwrite \\e[31mred\\e[0m\\r\\n"));
  ASSERT_TRUE(session.WaitForText("size 25x80"));
  session.Resize(30, 100);
  session.Type("size\r");
  ASSERT_TRUE(session.WaitForText("size 30x100"));
  EXPECT_EQ(probe_log_.Bytes(), "size\r");
  session.Type("exit 3\r");
  ASSERT_TRUE(session.WaitForExit());
  EXPECT_EQ(session.exit_status(), ExitStatus::Exited(3));
  EXPECT_EQ(Printable(dir_.ReadFile("tee.log")), Printable(session.output()));
  EXPECT_TRUE(SameTermios(session.CurrentTermios(), session.initial_termios()));
}

TEST_F(PtyTeeTest, WithASizeTheProgramStartsOnceTheTerminalHasIt) {
  PtySession session(Tee({"--size", "30x100"}, "size"));
  // Only quiet can say that the program has not started.
  ASSERT_TRUE(session.WaitQuiet());
  EXPECT_EQ(session.output(), "");
  session.Resize(30, 100);
  ASSERT_TRUE(session.WaitForText("size 30x100"));
}

}  // namespace
}  // namespace dialmap::e2e
