/*
 * Checks how the program asks a running tmux server for its focus-events option. A private server
 * is started from a one-line configuration, the TMUX variable is pointed at its socket, and the
 * answer is compared with what the configuration said. Further tests ask a socket path with no
 * server behind it, ask while a timer keeps interrupting, and feed the text parser directly. The
 * server and the variable are scoped objects, so they have to outlive the question.
 */
#include "platform/host/keys/tmux_focus_events.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/time.h>

#include <string>

#include "e2e/harness/child_process.h"
#include "e2e/harness/x_display.h"
#include "support/scoped_env.h"
#include "support/scratch_dir.h"

namespace dialmap {
namespace {

using e2e::ProcessOptions;
using e2e::RunCommand;
using testing::ScratchDir;

// A tmux server of the test's own, its session detached, found through
// TMUX as in one of its panes.
class TmuxServer {
 public:
  explicit TmuxServer(bool focus_events) {
    // The file has to exist before tmux starts, as -f is read when the server comes up.
    ScratchDir::WriteFile(dir_ / "tmux.conf", std::string("set -g focus-events ") +
                                                  (focus_events ? "on\n" : "off\n"));
    started_ = Tmux({"-f", dir_ / "tmux.conf", "new-session", "-d", "sleep 600"});
  }
  ~TmuxServer() { Tmux({"kill-server"}); }
  bool started() const { return started_; }
  std::string socket() const { return dir_ / "tmux.sock"; }

 private:
  bool Tmux(std::vector<std::string> args) const {
    // With -S each command, kill-server included, goes to the server on this socket and not to the
    // user's own.
    args.insert(args.begin(), {"tmux", "-S", socket()});
    return RunCommand(ProcessOptions{.argv = args}).status == 0;
  }

  ScratchDir dir_;
  bool started_ = false;
};

TEST(TmuxFocusEventsTest, TheRunningServerIsAskedForItsOption) {
  if (const auto missing = e2e::MissingProgram({"tmux"})) {
    GTEST_SKIP() << *missing << " (it is in the test packages of ./dev)";
  }
  for (bool on : {true, false}) {
    SCOPED_TRACE(on ? "on" : "off");
    const TmuxServer server(on);
    ASSERT_TRUE(server.started());
    // TMUX holds a socket path, a server pid and a session number. The last two are not this
    // server's, so the answer has to come through the path.
    const testing::ScopedEnv tmux("TMUX", server.socket() + ",1,0");
    EXPECT_EQ(AskTmuxFocusEvents(), on);
  }
  // No server listens here, so the answer is neither on nor off but nullopt.
  const testing::ScopedEnv nowhere("TMUX", "/nonexistent/tmux.sock,1,0");
  EXPECT_EQ(AskTmuxFocusEvents(), std::nullopt);
}

// SIGALRM every millisecond, its handler doing nothing and restarting no
// call: each wait and read the ask makes may be cut short.
class SignalStorm {
 public:
  SignalStorm() {
    struct sigaction action{};
    action.sa_handler = [](int) {};
    sigaction(SIGALRM, &action, &previous_);
    // First shot after 1000 microseconds, then one every 1000. The handler is in place by now;
    // SIGALRM's default action would end the process.
    const itimerval every{{0, 1000}, {0, 1000}};
    setitimer(ITIMER_REAL, &every, nullptr);
  }
  ~SignalStorm() {
    const itimerval off{};
    // The timer stops before the old action returns, or a late SIGALRM could meet the default
    // action and kill the test.
    setitimer(ITIMER_REAL, &off, nullptr);
    sigaction(SIGALRM, &previous_, nullptr);
  }

 private:
  struct sigaction previous_{};
};

TEST(TmuxFocusEventsTest, SignalsWhileAskingDoNotSpoilTheAnswer) {
  if (const auto missing = e2e::MissingProgram({"tmux"})) {
    GTEST_SKIP() << *missing << " (it is in the test packages of ./dev)";
  }
  const TmuxServer server(true);
  ASSERT_TRUE(server.started());
  const testing::ScopedEnv tmux("TMUX", server.socket() + ",1,0");
  // One ask might slip between two signals; twenty make an interrupted call likely.
  for (int round = 0; round < 20; ++round) {
    const SignalStorm storm;
    ASSERT_EQ(AskTmuxFocusEvents(), true) << "round " << round;
  }
}

TEST(TmuxFocusEventsTest, OnlyOnOrOffIsAnAnswer) {
  EXPECT_EQ(FocusEventsFrom("on\n"), true);
  EXPECT_EQ(FocusEventsFrom("off\n"), false);
  EXPECT_EQ(FocusEventsFrom(""), std::nullopt);
  EXPECT_EQ(FocusEventsFrom("invalid option: focus-events\n"), std::nullopt);
}

}  // namespace
}  // namespace dialmap
