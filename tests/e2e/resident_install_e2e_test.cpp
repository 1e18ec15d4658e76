// `dialmap /R` from the outside: refused where the hot key cannot be seen,
// installed with its banner under the user's shell, found by a second copy,
// careful with its state file and socket, uninstalled, and the terminal
// given back however it ends.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "e2e/harness/termios_compare.h"
#include "e2e/resident_session.h"

namespace dialmap::e2e {
namespace {

namespace fs = std::filesystem;

// Counts what directory_iterator yields, which leaves out "." and ".." but includes hidden names.
// The constructor throws if the directory does not exist, so ExpectGivenBack also relies on the
// directory itself outliving the program.
size_t Entries(const std::string& directory) {
  size_t n = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(directory)) ++n;
  return n;
}

// The shell's screen as before /R, the cursor visible, the old modes.
void ExpectGivenBack(ResidentSession& r) {
  PtySession& s = r.session();
  EXPECT_FALSE(s.alt_screen());
  EXPECT_EQ(s.RowText(1), kShellScreen);
  EXPECT_TRUE(s.cursor().visible);
  // The kitty keyboard flags are kept in a separate stack for each screen buffer, so a push left
  // behind on either one would go on changing how keys are reported to the shell. Both have to be
  // empty.
  EXPECT_EQ(s.terminal().kitty_stacks().Pushes(ScreenBuffer::kMain), 0u);
  EXPECT_EQ(s.terminal().kitty_stacks().Pushes(ScreenBuffer::kAlternate), 0u);
  EXPECT_TRUE(SameTermios(s.CurrentTermios(), s.initial_termios()));
  EXPECT_FALSE(r.StateFileExists());
  // Only the contents must be gone: an empty directory passes, a leftover socket fails.
  EXPECT_EQ(Entries(r.runtime_dir() + "/dialmap"), 0u);
}

TEST(ResidentInstallE2eTest, APlainTerminalIsRefused) {
  // Without the kitty keyboard protocol the program has to end by itself, so this waits for the
  // exit and not for the installation.
  ResidentSession r({.kitty = false});
  PtySession& s = r.session();
  ASSERT_TRUE(s.WaitForExit());
  EXPECT_EQ(s.exit_status(), ExitStatus::Exited(1));
  EXPECT_TRUE(s.screen().Contains("needs a terminal that reports Ctrl and Shift"));
  // The refusal has to come before the banner; a banner followed by an error would fail here.
  EXPECT_FALSE(s.screen().Contains(std::string(kBannerHint)));
  EXPECT_TRUE(SameTermios(s.CurrentTermios(), s.initial_termios()));
  EXPECT_FALSE(r.StateFileExists());
}

TEST(ResidentInstallE2eTest, InstallsUnderTheShellAndASecondCopyFindsIt) {
  ResidentSession r;
  PtySession& s = r.session();
  ASSERT_TRUE(r.WaitInstalled());
  // The shell's line stays on row 1, an empty line follows, the banner takes rows 3 and 4, and the
  // child's prompt lands on row 5. The later row numbers in this test count on from there.
  EXPECT_EQ(s.RowText(1), kShellScreen);
  EXPECT_EQ(s.RowText(2), "");
  EXPECT_EQ(s.RowText(3), kBannerTitle);
  EXPECT_EQ(s.RowText(4), kBannerHint);
  EXPECT_EQ(s.RowText(5), "probe$");
  // One push is outstanding while the program is resident; ExpectGivenBack and the uninstall test
  // expect it to be back at 0.
  EXPECT_EQ(s.terminal().kitty_stacks().Pushes(ScreenBuffer::kMain), 1u);
  std::ifstream state(r.state_file());
  std::string first_line;
  std::getline(state, first_line);
  // The recorded pid is that of the process the session started, not of the shell under it.
  EXPECT_EQ(first_line, "pid " + std::to_string(s.pid()));

  // The switch is in lower case here and in upper case in the other tests, so both spellings are
  // covered.
  r.Command("run " DIALMAP_BINARY " /r");
  ASSERT_TRUE(s.WaitForText("[exit 0]"));
  EXPECT_EQ(s.RowText(5), "probe$");  // the probe does not echo
  EXPECT_EQ(s.RowText(6), "DIALMAP already installed!  Press [CTRL][SHIFT] to activate!");
  EXPECT_EQ(s.RowText(7), "");
  EXPECT_EQ(s.RowText(8), "[exit 0]");
  EXPECT_FALSE(s.exited());  // the first copy stays
  r.Chord();
  EXPECT_TRUE(r.WaitForMenu());
}

// DIALMAP_DEBUG=1: one line on standard error (here the terminal) names
// the hot key's source before the banner; the session's screen knows it,
// so the menu gives it back. Without it, the banner is alone.
TEST(ResidentInstallE2eTest, DialmapDebugNamesTheHotKeysSource) {
  constexpr std::string_view kReport = "dialmap: hot key from the terminal's kitty keyboard protocol";
  for (const char* debug : {"1", "0"}) {
    SCOPED_TRACE(std::string("DIALMAP_DEBUG=") + debug);
    ResidentSession r({.env = {{"DIALMAP_DEBUG", debug}}});
    PtySession& s = r.session();
    ASSERT_TRUE(r.WaitInstalled());
    const bool told = std::string_view(debug) == "1";
    EXPECT_EQ(s.RowText(2), told ? kReport : "") << s.screen().Dump();
    EXPECT_EQ(s.RowText(told ? 4 : 3), kBannerTitle) << s.screen().Dump();
    const std::string before = s.screen().Dump();
    r.Chord();
    ASSERT_TRUE(r.WaitForMenu());
    ASSERT_TRUE(r.LeaveMenu());
    EXPECT_EQ(s.screen().Dump(), before);
  }
}

TEST(ResidentInstallE2eTest, UninstallGrantedLeavesTheShellRunningWithoutTheHotKey) {
  ResidentSession r;
  PtySession& s = r.session();
  ASSERT_TRUE(r.WaitInstalled());
  r.Chord();
  ASSERT_TRUE(r.WaitForMenu());
  s.Type("u");
  ASSERT_TRUE(s.WaitForText("DIALMAP uninstalled!"));
  ASSERT_TRUE(r.log().Mark(s)) << "relayed again: the host is done";
  EXPECT_FALSE(s.alt_screen());
  // From the cursor after the prompt: that line ended, an empty one, the
  // text, then the prompt's row again, the cursor where it was on it.
  EXPECT_EQ(s.RowText(5), "probe$");
  EXPECT_EQ(s.RowText(6), "");
  EXPECT_EQ(s.RowText(7), "DIALMAP uninstalled!");
  EXPECT_EQ(s.RowText(8), "probe$");
  EXPECT_EQ(s.cursor().row, 8);
  EXPECT_EQ(s.cursor().col, 8);
  EXPECT_FALSE(r.StateFileExists());
  EXPECT_EQ(s.terminal().kitty_stacks().Pushes(ScreenBuffer::kMain), 0u);
  r.Chord();  // dead now: plain keys for the shell
  r.Command("write still here");
  ASSERT_TRUE(s.WaitForText("still here"));
  EXPECT_FALSE(s.screen().Contains("Exit to DOS"));
  r.Command("exit");
  ASSERT_TRUE(s.WaitForExit());
  EXPECT_EQ(s.exit_status(), ExitStatus::Exited(0));
  EXPECT_TRUE(SameTermios(s.CurrentTermios(), s.initial_termios()));
}

// A job the shell left running holds the pty open: the session still ends
// with the shell, and the terminal is given back.
TEST(ResidentInstallE2eTest, TheShellsEndEndsTheSessionThoughAJobItLeftHoldsThePty) {
  ResidentSession r;
  PtySession& s = r.session();
  ASSERT_TRUE(r.WaitInstalled());
  const std::string job_pid = r.data().PathOf("job.pid");
  r.Command("run sleep 30 & echo $! > " + job_pid);
  ASSERT_TRUE(s.WaitForText("[exit 0]"));
  r.Command("write bye\\r\\n");
  r.Command("exit");
  EXPECT_TRUE(s.WaitForExit());
  std::ifstream pid_text(job_pid);
  pid_t job = 0;
  pid_text >> job;
  ASSERT_GT(job, 0);
  kill(job, SIGKILL);
  ASSERT_TRUE(s.exited());
  EXPECT_EQ(s.exit_status(), ExitStatus::Exited(0));
  EXPECT_TRUE(s.screen().Contains("bye")) << "what the shell wrote before it ended";
  ExpectGivenBack(r);
}

// As script -e does: the shell's status is the host's, resident or
// uninstalled before the shell ended.
TEST(ResidentInstallE2eTest, TheSessionEndsWithItsShellsStatus) {
  for (bool uninstalled : {false, true}) {
    SCOPED_TRACE(uninstalled ? "uninstalled first" : "resident");
    ResidentSession r;
    PtySession& s = r.session();
    ASSERT_TRUE(r.WaitInstalled());
    if (uninstalled) {
      r.Chord();
      ASSERT_TRUE(r.WaitForMenu());
      s.Type("u");
      ASSERT_TRUE(s.WaitForText("DIALMAP uninstalled!"));
    }
    r.Command("exit 3");
    ASSERT_TRUE(s.WaitForExit());
    EXPECT_EQ(s.exit_status(), ExitStatus::Exited(3));
    EXPECT_TRUE(SameTermios(s.CurrentTermios(), s.initial_termios()));
  }
}

TEST(ResidentInstallE2eTest, UninstallRefusedWhileAnotherProgramHoldsTheTerminal) {
  ResidentSession r;
  PtySession& s = r.session();
  ASSERT_TRUE(r.WaitInstalled());
  r.Command("run sleep 30");
  ASSERT_TRUE(r.log().WaitForReceived(s, "run sleep 30\r"));
  ASSERT_TRUE(r.log().Mark(s)) << "the job runs";
  const std::string before = s.screen().Dump();
  r.Chord();
  ASSERT_TRUE(r.WaitForMenu());
  s.Type("U");
  ASSERT_TRUE(s.WaitForRow(
      1, "DIALMAP cannot be uninstalled at this time.  Usually this happens because"));
  EXPECT_EQ(s.RowText(2),
            "another program is in memory at the same time as DIALMAP.  Make sure that");
  EXPECT_EQ(s.RowText(3),
            "all programs have been EXITed from properly before attempting to uninstall.");
  EXPECT_EQ(s.RowText(5),
            "The program will remain in memory, and can be popped up with [CTRL][SHIFT].");
  s.keyboard().Tap('x');
  ASSERT_TRUE(r.log().Mark(s)) << "relayed again: the screen is back";
  EXPECT_EQ(s.screen().Dump(), before);
  EXPECT_TRUE(r.StateFileExists());
  r.Chord();
  EXPECT_TRUE(r.WaitForMenu());
}

TEST(ResidentInstallE2eTest, AStaleStateFileIsTakenOverAndOneInUseRefused) {
  {
    ResidentSession stale;
    stale.data().WriteFile("dmswap.$$$", "pid 999999\n");
    ASSERT_TRUE(stale.WaitInstalled());
  }
  ResidentSession first;
  ASSERT_TRUE(first.WaitInstalled());
  // A second copy outside the session (no DIALMAP_SOCK) on the same data.
  SessionOptions outside{.binary = DIALMAP_BINARY,
                         .args = {"/R"},
                         .working_dir = first.data().path(),
                         .env = {{"XDG_RUNTIME_DIR", first.runtime_dir()}}};
  PtySession second(outside);
  ASSERT_TRUE(second.WaitForExit());
  EXPECT_EQ(second.exit_status(), ExitStatus::Exited(1));
  EXPECT_TRUE(second.screen().Contains(
      "dmswap.$$$ is in use by process " + std::to_string(first.session().pid())))
      << second.Dump();
  EXPECT_FALSE(second.screen().Contains(std::string(kBannerTitle))) << "a refused copy has no banner";
  EXPECT_FALSE(second.screen().Contains(std::string(kBannerHint)));
  EXPECT_TRUE(first.StateFileExists());
}

// SIGKILL leaves the state file and the socket behind: the next /R takes
// the one over and removes the other.
TEST(ResidentInstallE2eTest, TheNextCopyCleansUpAfterOneKilledOutright) {
  ResidentSession killed;
  ASSERT_TRUE(killed.WaitInstalled());
  killed.session().Signal(SIGKILL);
  ASSERT_TRUE(killed.session().WaitForExit());
  const std::string sockets = killed.runtime_dir() + "/dialmap";
  ASSERT_TRUE(killed.StateFileExists());
  ASSERT_EQ(Entries(sockets), 1u);

  SessionOptions next{.binary = DIALMAP_BINARY,
                      .args = {"/R"},
                      .working_dir = killed.data().path(),
                      .env = {{"XDG_RUNTIME_DIR", killed.runtime_dir()},
                              {"DIALMAP_SOCK", std::nullopt},
                              {"DISPLAY", std::nullopt},
                              {"SHELL", "/bin/sh"}}};
  PtySession s(next);
  ASSERT_TRUE(s.WaitForText(std::string(kBannerHint)));
  EXPECT_TRUE(fs::exists(sockets + "/" + std::to_string(s.pid()) + ".sock"));
  EXPECT_EQ(Entries(sockets), 1u) << "the killed copy's socket is gone";
}

TEST(ResidentInstallE2eTest, AStateFileThatIsALinkIsRefusedAndItsTargetUntouched) {
  TempDataDir elsewhere;
  elsewhere.WriteFile("precious", "keep me");
  ResidentSession r;
  // The link has to be in place before the program looks for its state file.
  ASSERT_EQ(symlink(elsewhere.PathOf("precious").c_str(), r.state_file().c_str()), 0);
  ASSERT_TRUE(r.session().WaitForExit());
  EXPECT_EQ(r.session().exit_status(), ExitStatus::Exited(1));
  EXPECT_TRUE(r.session().screen().Contains("symbolic link")) << r.session().Dump();
  // An ordinary open for writing follows links, so a careless install would truncate or overwrite
  // the target.
  EXPECT_EQ(elsewhere.ReadFile("precious"), "keep me");
  EXPECT_TRUE(SameTermios(r.session().CurrentTermios(), r.session().initial_termios()));
}

TEST(ResidentInstallE2eTest, ADeadSocketIsNoResidentCopy) {
  TempDataDir sockets;
  sockets.MakeDirectory("dead");
  // With private permissions the directory itself gives no ground for rejection, which leaves the
  // dead socket as the thing under test.
  chmod(sockets.PathOf("dead").c_str(), 0700);
  const std::string path = sockets.PathOf("dead") + "/1.sock";
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The address was zeroed and the copy stops one byte short, so the path stays terminated.
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  // Closing does not unlink the path: the socket file remains, but connecting to it is refused.
  close(fd);  // bound, never listening: as after a crash

  ResidentDirs dirs;
  SessionOptions options{.binary = DIALMAP_BINARY,
                         .args = {"/R"},
                         .working_dir = dirs.data().path(),
                         .env = {{"XDG_RUNTIME_DIR", dirs.runtime_dir()},
                                 {"DIALMAP_SOCK", path},
                                 {"SHELL", "/bin/sh"}}};
  PtySession s(options);
  // The banner shows that this copy installed itself instead of reporting one already there.
  EXPECT_TRUE(s.WaitForText(std::string(kBannerHint)));
}

// A plain blocking connection to a Unix socket, or -1.
int ConnectTo(const std::string& path) {
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) return fd;
  close(fd);
  return -1;
}

// Copies that connect and say nothing (yet) hold nothing up: keys and
// output go on meanwhile, and a query that comes later is answered.
TEST(ResidentInstallE2eTest, CopiesThatConnectAndSayNothingHoldUpNothing) {
  ResidentSession r;
  PtySession& s = r.session();
  ASSERT_TRUE(r.WaitInstalled());
  const std::string path = r.runtime_dir() + "/dialmap/" + std::to_string(s.pid()) + ".sock";
  const int asking = ConnectTo(path);
  ASSERT_GE(asking, 0);
  std::vector<int> silent;
  for (int i = 0; i < 3; ++i) silent.push_back(ConnectTo(path));
  r.Command("write typed meanwhile");
  ASSERT_TRUE(s.WaitForText("typed meanwhile"));
  const std::string query("DMQ\x01\xA1\xD1\xA1\xD1", 8);  // version 1, the query value
  ASSERT_EQ(send(asking, query.data(), query.size(), MSG_NOSIGNAL), 8);
  pollfd answered{asking, POLLIN, 0};
  ASSERT_EQ(poll(&answered, 1, 5000), 1);
  char answer[8] = {};
  EXPECT_EQ(recv(asking, answer, sizeof answer, MSG_WAITALL), 8);
  EXPECT_EQ(Printable(std::string(answer, 8)), Printable(std::string("DMA\x01\xD1\xA1\xD1\xA1", 8)));
  for (int fd : silent) close(fd);
  close(asking);
}

TEST(ResidentInstallE2eTest, ASocketDirectoryOthersCanEnterIsNotUsed) {
  ResidentSession r;
  ASSERT_TRUE(r.WaitInstalled());
  // A query through a directory with loose permissions is no answer.
  const std::string loose = r.runtime_dir() + "/dialmap";
  // 0755 lets group and others enter the directory while the first copy is still running.
  chmod(loose.c_str(), 0755);
  r.Command("run DIALMAP_SOCK=$DIALMAP_SOCK " DIALMAP_BINARY " /R; echo status $?");
  ASSERT_TRUE(r.session().WaitForText("status 1"));
  EXPECT_FALSE(r.session().screen().Contains("already installed"));
  chmod(loose.c_str(), 0700);
}

// Modes a program left on (ended before it could undo them, say) are
// undone however the session ends, and the cursor stays where the session
// left it: turning origin mode off moves a terminal's cursor home.
TEST(ResidentInstallE2eTest, ModesTheSessionLeftOnAreUndoneWhenItEnds) {
  for (bool by_signal : {false, true}) {
    SCOPED_TRACE(by_signal ? "SIGTERM" : "the shell's exit");
    ResidentSession r;
    PtySession& s = r.session();
    ASSERT_TRUE(r.WaitInstalled());
    r.Command("write \\e[3;20r\\e[?6h\\e[4;9H\\e[?7l\\e[4h\\e[20h\\e(0\\e)0\\x0e\\e[?5hSET");
    ASSERT_TRUE(s.WaitForText("SET"));  // capitals: the same in the line-drawing set
    const CursorState at = s.cursor();
    if (by_signal) {
      s.Signal(SIGTERM);
    } else {
      r.Command("exit");
    }
    ASSERT_TRUE(s.WaitForExit());
    EXPECT_EQ(s.terminal().modes().Differences(TerminalModes(s.terminal().rows())), "");
    EXPECT_EQ(s.cursor().row, at.row);
    EXPECT_EQ(s.cursor().col, at.col);
  }
}

// SIGQUIT and SIGSEGV stand for a crash: they end the host in their
// handler, where no destructor runs. A fault (SIGSEGV) takes the session
// with it, its shell hung up, and a line under the terminal says so.
TEST(ResidentInstallE2eTest, SignalsGiveTheTerminalBackWhileRelayingAndInTheMenu) {
  for (bool in_menu : {false, true}) {
    for (int sig : {SIGTERM, SIGHUP, SIGQUIT, SIGSEGV}) {
      SCOPED_TRACE(std::string(strsignal(sig)) + (in_menu ? " in the menu" : " relaying"));
      ResidentSession r({.init = "prompt\ndraw alt"});
      PtySession& s = r.session();
      ASSERT_TRUE(s.WaitForText("DIALMAP PROBE ALTERNATE SCREEN"));
      if (in_menu) {
        r.Chord();
        ASSERT_TRUE(r.WaitForMenu());
      }
      s.Signal(sig);
      ASSERT_TRUE(s.WaitForExit());
      EXPECT_EQ(s.exit_status(), ExitStatus::KilledBy(sig));
      ExpectGivenBack(r);
      EXPECT_EQ(s.screen().Contains("DIALMAP /R crashed: the session it ran has ended."),
                sig == SIGSEGV)
          << s.terminal().Dump();
    }
  }
}

}  // namespace
}  // namespace dialmap::e2e
