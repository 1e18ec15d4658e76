// The dialmap program as built for users (in a release build a static-pie
// binary with its own copy of the terminfo library): it still finds the
// description of every terminal in the system's terminfo directories and
// in $TERMINFO, gives the terminal back when a signal ends it (and ends a
// print command it was waiting for), takes a write past the file size
// limit as a failed write, and waits while another program holds a write
// lock on a data file.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <set>
#include <sstream>
#include <string>

#include "e2e/harness/pty_session.h"
#include "e2e/harness/pty_spawn.h"
#include "e2e/harness/temp_data_dir.h"
#include "e2e/harness/watched_file.h"
#include "support/scripted_file_calls.h"

namespace dialmap::e2e {

// The entry's alternate-screen string as this test's (shared) terminfo
// library reads it; empty when it has none, cannot place its cursor or
// pads (program_e2e_terminfo.cpp: term.h's macros clash with the harness).
std::string AlternateScreen(const std::string& term);

namespace {

const std::string kAnswer =
    "The number 555-1234 is assigned to VAN NUYS in the 818 area code (LOCAL)";
const std::string kPagePrompt = "Press [P] to print page, any other key to continue";

// Every entry of the terminfo directories ncurses searches by default.
std::set<std::string> SystemTerminals() {
  std::set<std::string> names;
  for (const char* root : {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"}) {
    DIR* top = opendir(root);
    if (top == nullptr) continue;
    while (const dirent* letter = readdir(top)) {
      if (letter->d_name[0] == '.') continue;
      DIR* sub = opendir((std::string(root) + "/" + letter->d_name).c_str());
      if (sub == nullptr) continue;
      while (const dirent* entry = readdir(sub)) {
        if (entry->d_name[0] != '.') names.insert(entry->d_name);
      }
      closedir(sub);
    }
    closedir(top);
  }
  return names;
}

class ProgramE2eTest : public ::testing::Test {
 protected:
  ProgramE2eTest() { dir.CopySampleData(); }

  SessionOptions Batch(std::map<std::string, std::optional<std::string>> env = {}) {
    return {.binary = DIALMAP_BINARY,
            .args = {"818-555-1234"},
            .working_dir = dir.path(),
            .env = std::move(env),
            .screen_before = "$ dialmap 818-555-1234"};
  }

  TempDataDir dir;
};

TEST_F(ProgramE2eTest, EverySystemTerminalIsDescribed) {
  int checked = 0;
  for (const std::string& term : SystemTerminals()) {
    const std::string smcup = AlternateScreen(term);
    if (smcup.empty()) continue;
    SCOPED_TRACE("TERM=" + term);
    PtySession session(Batch({{"TERM", term}}));
    // In the bytes, not on the screen: the test's emulator misreads the
    // cursor moves of some of these terminals, and a later row may be
    // drawn over the answer before the screen is looked at.
    const auto answered = [&] { return session.output().find("555-1234") != std::string::npos; };
    ASSERT_TRUE(session.WaitUntil(answered, "the answer in the program's output"));
    session.Send("x");
    ASSERT_TRUE(session.WaitForExit());
    EXPECT_NE(session.output().find(smcup), std::string::npos) << Printable(session.output());
    ++checked;
  }
  EXPECT_GE(checked, 5) << checked;  // xterm, screen, tmux, linux, rxvt at least
}

TEST_F(ProgramE2eTest, TheTerminfoVariableIsHonoured) {
  // An entry of our own whose alternate-screen string also sets a private
  // mode that no other entry has.
  dir.WriteFile("probe.src",
                "dialmap-probe|a terminal only this test knows,\n"
                "\tam, xenl, cols#80, lines#25, colors#8,\n"
                "\tcup=\\E[%i%p1%d;%p2%dH, clear=\\E[H\\E[2J, el=\\E[K, sgr0=\\E[m,\n"
                "\tsetaf=\\E[3%p1%dm, setab=\\E[4%p1%dm, civis=\\E[?25l, cnorm=\\E[?25h,\n"
                "\tsmcup=\\E[?1049h\\E[?7727h, rmcup=\\E[?7727l\\E[?1049l,\n");
  const std::string compiled = dir.PathOf("terminfo");
  const std::string tic = "tic -x -o " + compiled + " " + dir.PathOf("probe.src");
  ASSERT_EQ(std::system(tic.c_str()), 0);
  PtySession session(Batch({{"TERM", "dialmap-probe"}, {"TERMINFO", compiled}}));
  ASSERT_TRUE(session.WaitForRow(3, kAnswer));
  session.Send("x");
  ASSERT_TRUE(session.WaitForExit());
  EXPECT_NE(session.output().find("\x1b[?1049h\x1b[?7727h"), std::string::npos);
  EXPECT_NE(session.output().find("\x1b[?7727l\x1b[?1049l"), std::string::npos);
}

TEST_F(ProgramE2eTest, TerminatingSignalsGiveTheTerminalBack) {
  for (int sig : {SIGTERM, SIGHUP, SIGINT}) {
    SCOPED_TRACE(strsignal(sig));
    PtySession session(Batch());
    ASSERT_TRUE(session.WaitForText(kPagePrompt));
    session.Signal(sig);
    ASSERT_TRUE(session.WaitForExit());
    EXPECT_EQ(session.exit_status(), ExitStatus::KilledBy(sig));
    EXPECT_FALSE(session.alt_screen());
    EXPECT_EQ(session.RowText(1), "$ dialmap 818-555-1234");
    EXPECT_TRUE(session.cursor().visible);
    const termios now = session.CurrentTermios();
    EXPECT_EQ(now.c_lflag, session.initial_termios().c_lflag);
  }
}

// A print command still running when a signal ends the program is ended
// with it: it runs in a process group of its own, which the terminal's
// hang-up does not reach.
TEST_F(ProgramE2eTest, ASignalDuringAPrintEndsThePrintCommand) {
  dir.WriteFile("print.sh", "#!/bin/sh\necho $$ > " + dir.PathOf("print.pid") + "\nexec sleep 600\n");
  chmod(dir.PathOf("print.sh").c_str(), 0755);
  for (int sig : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(sig));
    const WatchedFile pid_file(dir.PathOf("print.pid"));
    PtySession session(Batch({{"DIALMAP_LPT1", "|" + dir.PathOf("print.sh")}}));
    ASSERT_TRUE(session.WaitForText(kPagePrompt));
    session.Send("p1");
    pid_t printing = 0;
    ASSERT_TRUE(session.WaitUntil(
        [&] {
          std::istringstream(pid_file.Bytes()) >> printing;
          return printing > 0;
        },
        "the print command to start", kDefaultWait, pid_file.wake_fd()));
    const int print_ended = PidFdOpen(printing);
    ASSERT_GE(print_ended, 0);
    session.Signal(sig);
    ASSERT_TRUE(session.WaitForExit());
    EXPECT_EQ(session.exit_status(), ExitStatus::KilledBy(sig));
    pollfd ended{print_ended, POLLIN, 0};
    EXPECT_EQ(poll(&ended, 1, 2000), 1) << "the print command is still running";
    close(print_ended);
    kill(printing, SIGKILL);
  }
}

// Under a file size limit short of the settings bytes (ulimit -f), saving
// the colours is a failed write like any other, not the end of the
// program: the reason on the last row, the file as it was, the menu going
// on, the terminal given back.
TEST_F(ProgramE2eTest, SavingTheColoursPastTheFileSizeLimitIsAFailedWrite) {
  const std::string before = dir.ReadFile("dialmap.dat");
  PtySession session({.binary = "/bin/sh",
                      .args = {"-c", "ulimit -f 6 && exec " DIALMAP_BINARY},
                      .working_dir = dir.path(),
                      .screen_before = "$ dialmap"});
  ASSERT_TRUE(session.WaitForText("9) Exit to DOS"));
  session.Type("4");
  ASSERT_TRUE(session.WaitForText("Current foreground color:"));
  session.Press({keys::kRight, keys::kEnter});
  ASSERT_TRUE(session.WaitForText("File too large"));
  session.Press(keys::kEnter);
  ASSERT_TRUE(session.WaitForText("9) Exit to DOS"));
  session.Press(keys::kEsc);
  ASSERT_TRUE(session.WaitForExit());
  EXPECT_EQ(session.exit_status(), ExitStatus::Exited(0));
  EXPECT_FALSE(session.alt_screen());
  EXPECT_EQ(session.RowText(1), "$ dialmap");
  EXPECT_EQ(dir.ReadFile("dialmap.dat"), before);
}

TEST_F(ProgramE2eTest, AWriteLockOfAnotherProgramIsWaitedFor) {
  dialmap::testing::LockHeldElsewhere lock(dir.PathOf("dialmap.dat"), F_WRLCK);
  ASSERT_TRUE(lock.held());
  PtySession session(Batch());
  // Only quiet can say that the answer waits for the lock.
  ASSERT_TRUE(session.WaitQuiet(Milliseconds(300)));
  EXPECT_EQ(session.output().find("555-1234"), std::string::npos);
  lock.Release();  // gives the lock up
  ASSERT_TRUE(session.WaitForRow(3, kAnswer));
  session.Send("x");
  ASSERT_TRUE(session.WaitForExit());
  EXPECT_EQ(session.exit_status(), ExitStatus::Exited(0));
}

}  // namespace
}  // namespace dialmap::e2e
