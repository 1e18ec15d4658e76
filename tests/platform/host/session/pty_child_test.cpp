/*
 * Starts real programs on pseudo-terminals through PtyChild and checks what they find there and
 * what remains once they end. Several tests run a small sh script that prints a word and then
 * blocks in read: ReadUntil waits for that word on the master, the test inspects or changes the
 * session, and Type sends the newline that lets the script go on. A test that acted before the
 * word was seen would race with the script's start. The last two tests start no process and check
 * how UserShell and EnvironmentWith treat the test's own environment.
 */
#include "platform/host/session/pty_child.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <system_error>

#include "platform/host/read_until.h"
#include "support/scoped_env.h"

namespace dialmap {
namespace {

using testing::ReadUntil;
using testing::ScopedEnv;

// LC_ALL=C keeps the wording of tools such as stty fixed, since tests search their output for
// exact text.
ChildSpec Shell(const std::string& script, int rows = 25, int cols = 80) {
  ChildSpec setup;
  setup.argv = {"/bin/sh", "-c", script};
  setup.env = EnvironmentWith("LC_ALL", "C");
  setup.rows = rows;
  setup.cols = cols;
  return setup;
}

void Type(const PtyChild& child, const std::string& text) {
  ASSERT_EQ(write(child.master(), text.data(), text.size()), static_cast<ssize_t>(text.size()));
}

// Sleeps until the shell has ended, then reaps it.
std::optional<int> WaitAndReap(PtyChild& child) {
  // WNOWAIT leaves the ended shell waitable, so its status is still there for Reap to collect.
  siginfo_t info{};
  waitid(P_PID, child.pid(), &info, WEXITED | WNOWAIT);
  return child.Reap();
}

// A signal state of the test process that children must not inherit.
class MessySignals {
 public:
  // A blocked signal and an ignored one both pass through fork and exec, unlike a handler, so a
  // child shows them unless they are reset on its side.
  MessySignals() {
    sigset_t usr1;
    sigemptyset(&usr1);
    sigaddset(&usr1, SIGUSR1);
    pthread_sigmask(SIG_BLOCK, &usr1, &saved_mask_);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGINT, &ignore, &saved_int_);
  }
  ~MessySignals() {
    sigaction(SIGINT, &saved_int_, nullptr);
    pthread_sigmask(SIG_SETMASK, &saved_mask_, nullptr);
  }

 private:
  sigset_t saved_mask_{};
  struct sigaction saved_int_ {};
};

TEST(PtyChildTest, SessionHasItsSizeModesAndControllingTerminal) {
  // The redirection from /dev/tty works only with a controlling terminal, and read keeps the shell
  // alive while the test looks at its session.
  ChildSpec setup = Shell("stty size; stty -a; : </dev/tty && echo tty-ok; read x", 30, 100);
  termios modes{};
  cfmakeraw(&modes);
  modes.c_lflag |= ICANON | ECHO;
  modes.c_oflag |= OPOST | ONLCR;
  modes.c_cflag |= CREAD;
  cfsetspeed(&modes, B38400);
  // Control-G is 'G' - '@' = 71 - 64 = 7, which stty prints as ^G; the usual interrupt key is ^C,
  // so this shows that the given modes arrived.
  modes.c_cc[VINTR] = 'G' - '@';
  setup.modes = modes;
  PtyChild child(setup);
  const std::string out = ReadUntil(child.master(), "tty-ok");
  EXPECT_NE(out.find("30 100"), std::string::npos) << out;
  EXPECT_NE(out.find("intr = ^G"), std::string::npos) << out;
  EXPECT_NE(out.find("tty-ok"), std::string::npos) << out;
  EXPECT_EQ(getsid(child.pid()), child.pid());
  EXPECT_TRUE(child.ShellInForeground());
  EXPECT_TRUE(fcntl(child.master(), F_GETFL) & O_NONBLOCK);
  EXPECT_TRUE(fcntl(child.master(), F_GETFD) & FD_CLOEXEC);
  Type(child, "\n");
  EXPECT_EQ(WaitAndReap(child), 0);
}

TEST(PtyChildTest, ChildStartsWithDefaultSignalsAndOnlyItsTerminal) {
  MessySignals messy;
  const int leaked = open("/dev/null", O_RDONLY);  // no close-on-exec
  ASSERT_GE(leaked, 0);
  {
    ChildSpec setup;
    // cat reports its own state, with no shell between that could change it first. SigBlk and
    // SigIgn come before SigCgt in the status, so both are in the text read.
    setup.argv = {"cat", "/proc/self/status"};
    setup.env = EnvironmentWith("LC_ALL", "C");
    PtyChild child(setup);
    const std::string status = ReadUntil(child.master(), "SigCgt");
    EXPECT_NE(status.find("SigBlk:\t0000000000000000"), std::string::npos) << status;
    EXPECT_NE(status.find("SigIgn:\t0000000000000000"), std::string::npos) << status;
  }
  {
    PtyChild child(Shell("echo ready; read x"));
    ReadUntil(child.master(), "ready");  // past the loader's own descriptors
    std::set<std::string> fds;
    for (const auto& entry :
         std::filesystem::directory_iterator("/proc/" + std::to_string(child.pid()) + "/fd")) {
      fds.insert(entry.path().filename());
    }
    EXPECT_EQ(fds, (std::set<std::string>{"0", "1", "2"}));
  }
  close(leaked);
}

TEST(PtyChildTest, ReapGivesTheStatusAsAShellWould) {
  // A signal gives 128 plus its number: 143 for SIGTERM (15) and 137 for SIGKILL (9).
  const struct {
    const char* script;
    int status;
  } kCases[] = {{"exit 0", 0}, {"exit 3", 3}, {"kill -TERM $$", 128 + SIGTERM},
                {"kill -KILL $$", 128 + SIGKILL}};
  for (const auto& c : kCases) {
    PtyChild child(Shell(c.script));
    EXPECT_EQ(WaitAndReap(child), c.status) << c.script;
    EXPECT_EQ(child.Reap(), c.status) << "asked again";
    EXPECT_FALSE(child.ShellInForeground());
  }
}

TEST(PtyChildTest, AProgramThatCannotStartIsReportedWithItsReason) {
  const struct {
    const char* program;
    int error;
  } kCases[] = {{"dialmap-no-such-program", ENOENT}, {"/tmp", EACCES}};
  for (const auto& c : kCases) {
    ChildSpec setup;
    setup.argv = {c.program};
    try {
      PtyChild child(setup);
      ADD_FAILURE() << c.program << " started";
    } catch (const std::system_error& e) {
      EXPECT_EQ(e.code().value(), c.error) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.program), std::string::npos) << e.what();
    }
  }
  errno = 0;
  // ECHILD comes only when this process has no children at all, so a child left unreaped by an
  // earlier test in the same run fails this too.
  EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD) << "a failed child was not reaped";
}

TEST(PtyChildTest, ForegroundFollowsTheShellsJobControl) {
  // set -m puts the job in a process group of its own and hands it the terminal. The closing true
  // keeps the shell from replacing itself with its last command, which would leave no separate
  // job.
  PtyChild child(Shell("set -m; echo ready; read x; sh -c 'echo job; sleep 30'; true"));
  ReadUntil(child.master(), "ready");
  EXPECT_TRUE(child.ShellInForeground());
  Type(child, "\n");
  ReadUntil(child.master(), "job\r\n");
  EXPECT_FALSE(child.ShellInForeground()) << "a job holds the terminal";
}

TEST(PtyChildTest, ResizeReachesTheSession) {
  PtyChild child(Shell("echo ready; read x; stty size"));
  ReadUntil(child.master(), "ready");
  child.Resize(40, 120);
  Type(child, "\n");
  EXPECT_NE(ReadUntil(child.master(), "40 120").find("40 120"), std::string::npos);
}

// True when the process has ended within a second.
bool Ends(int pidfd) {
  pollfd ended{pidfd, POLLIN, 0};
  return poll(&ended, 1, 1000) == 1;
}

TEST(PtyChildTest, DestructionEndsTheSessionEvenWhenItIgnoresTheHangup) {
  const char* kScripts[] = {
      "echo $$; read x",                            // an ordinary session
      "trap '' HUP; sleep 30 & echo $!; wait; wait",  // deaf to the hang-up, with a job
  };
  for (const char* script : kScripts) {
    pid_t shell = 0;
    int last_pidfd = -1;
    {
      PtyChild child(Shell(script));
      shell = child.pid();
      const std::string out = ReadUntil(child.master(), "\r\n");
      // Opened while the process lives, the pidfd stays tied to it even if its number is used
      // again. In the second script it is the sleep job, which is no child of this test.
      last_pidfd = static_cast<int>(syscall(SYS_pidfd_open, std::stoi(out), 0));
      ASSERT_GE(last_pidfd, 0) << out;
    }
    // A zombie would still answer kill with 0.
    EXPECT_EQ(kill(shell, 0), -1) << script << ": shell not reaped";
    EXPECT_TRUE(Ends(last_pidfd)) << script;
    close(last_pidfd);
  }
}

TEST(PtyChildTest, UserShellTakesAnExecutableShellVariableOnly) {
  ScopedEnv unset("SHELL", nullptr);
  const std::string from_passwd = UserShell();
  EXPECT_EQ(from_passwd[0], '/');
  const struct {
    const char* shell;
    std::string expected;
  } kCases[] = {{"/bin/sh", "/bin/sh"},
                {"/etc/passwd", from_passwd},  // not executable
                {"/bin", from_passwd},         // a directory
                {"sh", from_passwd},           // not a path
                {"", from_passwd}};
  for (const auto& c : kCases) {
    ScopedEnv shell("SHELL", c.shell);
    EXPECT_EQ(UserShell(), c.expected) << "SHELL=" << c.shell;
  }
}

TEST(PtyChildTest, EnvironmentWithSetsOneVariableAndKeepsTheRest) {
  ScopedEnv sock("DIALMAP_SOCK", "/old");
  // Its name starts with DIALMAP_SOCK, so a match that ignored the = would replace or drop it.
  ScopedEnv longer("DIALMAP_SOCKET", "kept");
  const std::vector<std::string> env = EnvironmentWith("DIALMAP_SOCK", "/new");
  EXPECT_EQ(std::count(env.begin(), env.end(), "DIALMAP_SOCK=/new"), 1);
  EXPECT_EQ(std::count(env.begin(), env.end(), "DIALMAP_SOCK=/old"), 0);
  EXPECT_EQ(std::count(env.begin(), env.end(), "DIALMAP_SOCKET=kept"), 1);
  EXPECT_EQ(env.size(), EnvironmentWith("DIALMAP_SOCK", "x").size());
}

}  // namespace
}  // namespace dialmap
