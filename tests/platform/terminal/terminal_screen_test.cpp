/*
 * Runs the terminal screen against a pseudo-terminal and feeds what it writes to an emulator, so
 * the tests judge what a user would see as well as the line modes left behind. The fixture keeps
 * the modes found at the start, and the tests compare with them after each way of leaving: normal
 * scope exit, an exception, a signal, a stop. Cases in which a signal ends or stops the process
 * run in a forked child that shares the pseudo-terminal, while the parent collects its output and
 * wait status.
 */
#include "platform/terminal/terminal_screen.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "vterm_screen.h"

namespace dialmap {
namespace {

using testing::VtermScreen;

// A pseudo-terminal: the screen works on its slave side, the test plays
// the terminal on its master side.
class Pty {
 public:
  Pty(int rows, int cols) {
    winsize size{static_cast<unsigned short>(rows), static_cast<unsigned short>(cols), 0, 0};
    if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) ADD_FAILURE() << "openpty";
    // Without this a read with nothing to fetch would block the test; with it the read fails and
    // Output() returns what it has.
    fcntl(master_, F_SETFL, O_NONBLOCK);
  }
  ~Pty() {
    close(master_);
    close(slave_);
  }

  int slave() const { return slave_; }

  // What the program wrote, once it has stopped writing for a moment.
  std::string Output() {
    std::string out;
    for (;;) {
      pollfd readable{master_, POLLIN, 0};
      // Fifty milliseconds without a byte count as the end of the output, so each call takes at
      // least that long, even when nothing was written, unless poll or read fails first.
      if (poll(&readable, 1, 50) <= 0) return out;
      char buffer[4096];
      const ssize_t n = read(master_, buffer, sizeof buffer);
      if (n <= 0) return out;
      out.append(buffer, static_cast<size_t>(n));
    }
  }
  void Type(std::string_view keys) {
    ASSERT_EQ(write(master_, keys.data(), keys.size()), ssize_t(keys.size()));
  }
  void Resize(int rows, int cols) {
    winsize size{static_cast<unsigned short>(rows), static_cast<unsigned short>(cols), 0, 0};
    // Setting the size on the master side changes what the slave side reports, as when a user
    // resizes a window.
    ioctl(master_, TIOCSWINSZ, &size);
  }
  termios Modes() const {
    termios modes{};
    tcgetattr(slave_, &modes);
    return modes;
  }

 private:
  int master_ = -1;
  int slave_ = -1;
};

// Compares the flags and control characters field by field; line speeds are not looked at, and
// padding in the struct cannot cause a false difference.
bool SameModes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_lflag == b.c_lflag &&
         a.c_cflag == b.c_cflag && std::equal(a.c_cc, a.c_cc + NCCS, b.c_cc);
}

VideoMemory Greeting() {
  VideoMemory video;
  const std::string text = "Enter a number: ";
  for (size_t i = 0; i < text.size(); ++i) {
    video.SetCell(static_cast<int>(i), Cell{static_cast<uint8_t>(text[i]), 0x17});
  }
  // The text has 16 characters, so the cursor goes right after it, to column 17 counted from 1,
  // which the emulator reports as 16.
  video.PlaceCursor(1, 17);
  video.SetCursorShape(7, 8);
  return video;
}

class TerminalScreenTest : public ::testing::Test {
 protected:
  Pty pty{25, 80};
  VtermScreen vt{25, 80};
  // Members are initialised in the order they are declared, so this must stay below `pty`; it
  // records the modes before a test can change them.
  const termios original = pty.Modes();

  void SeeOutput() { vt.Feed(pty.Output()); }
  // Output of another process, until `done` holds (five seconds at most).
  bool SeeOutputUntil(const std::function<bool()>& done) {
    // Each round ends after 50 quiet milliseconds, so 100 rounds make the five seconds when the
    // other process writes nothing.
    for (int i = 0; i < 100 && !done(); ++i) SeeOutput();
    return done();
  }
};

TEST_F(TerminalScreenTest, TakesTheTerminalOverAtTheFirstPresentAndGivesItBack) {
  vt.Feed("$ dialmap\r\n");
  {
    TerminalScreen screen(pty.slave(), pty.slave(), AnsiTerminalCaps(256));
    // Constructing the screen must neither write nor change the modes; the takeover waits for the
    // first Present().
    EXPECT_EQ(pty.Output(), "");
    EXPECT_TRUE(SameModes(pty.Modes(), original));

    screen.Present(Greeting());
    SeeOutput();
    EXPECT_TRUE(vt.alternate_screen());
    EXPECT_EQ(vt.Row(0), "Enter a number:");
    EXPECT_EQ(vt.cursor_col(), 16);
    EXPECT_EQ(vt.cursor_shape(), VTERM_PROP_CURSORSHAPE_UNDERLINE);
    const termios raw = pty.Modes();
    EXPECT_EQ(raw.c_lflag & (ICANON | ECHO | ISIG), 0u);
    EXPECT_EQ(raw.c_iflag & (ICRNL | IXON), 0u);
  }
  // Kept as a string before it goes to the emulator, since the exact sequences are searched for
  // below and Output() gives each byte only once.
  const std::string leaving = pty.Output();
  vt.Feed(leaving);
  EXPECT_FALSE(vt.alternate_screen());
  EXPECT_EQ(vt.Row(0), "$ dialmap");
  EXPECT_TRUE(vt.cursor_visible());
  EXPECT_NE(leaving.find("\x1b[0 q"), std::string::npos);  // the terminal's own cursor style
  EXPECT_NE(leaving.find("\x1b[m"), std::string::npos);
  EXPECT_TRUE(SameModes(pty.Modes(), original));
}

TEST_F(TerminalScreenTest, UnwindingRestoresTheTerminal) {
  try {
    TerminalScreen screen(pty.slave(), pty.slave(), AnsiTerminalCaps(8));
    screen.Present(Greeting());
    // The destructor runs while the exception unwinds the inner scope, before the handler is
    // entered, so the checks below see a terminal already given back.
    throw std::runtime_error("something failed");
  } catch (const std::runtime_error&) {
  }
  SeeOutput();
  EXPECT_FALSE(vt.alternate_screen());
  EXPECT_TRUE(SameModes(pty.Modes(), original));
}

TEST_F(TerminalScreenTest, KeysAndTheLoneEsc) {
  TerminalScreen screen(pty.slave(), pty.slave(), AnsiTerminalCaps(256));
  screen.Present(Greeting());
  // One write carries four keys, and each NextKey() must return just one of them and keep the rest
  // for later calls.
  pty.Type("8\x1b[A\r\x7f");
  EXPECT_EQ(screen.NextKey(), "8");
  EXPECT_EQ(screen.NextKey(), key::Extended(key::kUp));
  EXPECT_EQ(screen.NextKey(), key::Char(key::kEnter));
  EXPECT_EQ(screen.NextKey(), key::Char(key::kBackspace));

  pty.Type("\x1b");
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(screen.NextKey(), key::Char(key::kEsc));
  // A lone ESC could begin an arrow key's sequence, so it may be reported only after the full
  // timeout has passed with nothing more to read.
  EXPECT_GE(std::chrono::steady_clock::now() - start,
            std::chrono::milliseconds(kEscTimeoutMs));
}

TEST_F(TerminalScreenTest, KeysFromAPipeThenEsc) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  ASSERT_EQ(write(fds[1], "1\n\x1b[B", 5), 5);
  // With the only write end closed, the reader meets end of file after the five bytes; from then
  // on each NextKey() gives Esc instead of waiting for ever.
  close(fds[1]);
  TerminalScreen screen(fds[0], pty.slave(), AnsiTerminalCaps(256));
  screen.Present(Greeting());
  EXPECT_EQ(screen.NextKey(), "1");
  EXPECT_EQ(screen.NextKey(), key::Char(key::kEnter));
  EXPECT_EQ(screen.NextKey(), key::Extended(key::kDown));
  EXPECT_EQ(screen.NextKey(), key::Char(key::kEsc));
  EXPECT_EQ(screen.NextKey(), key::Char(key::kEsc));
  close(fds[0]);
}

TEST_F(TerminalScreenTest, ResizeRedrawsOrAsksForRoom) {
  auto screen_owner =
      std::make_unique<TerminalScreen>(pty.slave(), pty.slave(), AnsiTerminalCaps(256));
  TerminalScreen& screen = *screen_owner;
  const VideoMemory video = Greeting();
  screen.Present(video);
  SeeOutput();

  pty.Resize(43, 80);
  vt.Resize(43, 80);
  // The pseudo-terminal is not made this process's controlling terminal, so the resize alone
  // brings no SIGWINCH and the test raises it.
  raise(SIGWINCH);
  screen.Present(video);
  SeeOutput();
  EXPECT_EQ(vt.Row(0), "Enter a number:");
  EXPECT_TRUE(screen.CanShowRows(43));
  EXPECT_FALSE(screen.CanShowRows(50));

  pty.Resize(20, 70);
  vt.Resize(20, 70);
  raise(SIGWINCH);
  // The key is typed ahead so that NextKey() has something to return once it has dealt with the
  // resize.
  pty.Type("x");
  EXPECT_EQ(screen.NextKey(), "x");  // redrawn while waiting
  SeeOutput();
  // The notice is 56 characters long, so centring it in 70 columns leaves 7 blanks on the left;
  // row 9 is the middle of 20 rows counted from 0.
  EXPECT_EQ(vt.Row(9),
            std::string(7, ' ') + "DIALMAP needs a terminal of 80 x 24; this one is 70 x 20");
  EXPECT_FALSE(screen.CanShowRows(43));
  // The 25-row mode is still reported as possible at this size, although only the notice is on the
  // screen.
  EXPECT_TRUE(screen.CanShowRows(25));

  screen_owner.reset();  // the cursor style sent before the notice is still given back
  EXPECT_NE(pty.Output().find("\x1b[0 q"), std::string::npos);
}

TEST_F(TerminalScreenTest, SignalEndsTheWaitAndTheHandlerGoesWithTheScreen) {
  {
    TerminalScreen screen(pty.slave(), pty.slave(), AnsiTerminalCaps(256));
    screen.Present(Greeting());
    // The relay's handler lets the process go on, so raise() returns here and the signal surfaces
    // as an exception from the next wait.
    raise(SIGTERM);
    EXPECT_THROW(
        {
          try {
            screen.NextKey();
          } catch (const TerminalSignal& caught) {
            EXPECT_EQ(caught.signal, SIGTERM);
            // Thrown again so that EXPECT_THROW sees the exception after its signal number has
            // been checked.
            throw;
          }
        },
        TerminalSignal);
    EXPECT_THROW(screen.Present(Greeting()), TerminalSignal);  // until the run has ended
  }
  struct sigaction now {};
  // A null new action only reads the present one: the default must be back once the screen is
  // gone.
  sigaction(SIGTERM, nullptr, &now);
  EXPECT_EQ(now.sa_handler, SIG_DFL);
  SeeOutput();
  EXPECT_FALSE(vt.alternate_screen());
  EXPECT_TRUE(SameModes(pty.Modes(), original));
}

// In a child process, so that the signal can end it.
int ChildEndedBy(const std::function<void(TerminalScreen&)>& run, int tty) {
  const pid_t child = fork();
  if (child == 0) {
    {
      // The inner scope matters: _exit() runs no destructors, so the screen has to be destroyed
      // before it is called. In turn _exit() keeps the child from running the test program's own
      // exit handlers.
      TerminalScreen screen(tty, tty, AnsiTerminalCaps(256));
      screen.Present(Greeting());
      run(screen);
    }
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  // A positive result is the signal that ended the child; 0 or less is its negated exit status, so
  // the two cannot be confused.
  return WIFSIGNALED(status) ? WTERMSIG(status) : -WEXITSTATUS(status);
}

TEST_F(TerminalScreenTest, SignalAfterTheLastWaitEndsTheProcessRestored) {
  // No call is left to throw for this signal, so the child must end by SIGHUP when the screen
  // goes, not reach _exit(0).
  EXPECT_EQ(ChildEndedBy([](TerminalScreen&) { raise(SIGHUP); }, pty.slave()), SIGHUP);
  SeeOutput();
  EXPECT_FALSE(vt.alternate_screen());
  EXPECT_TRUE(SameModes(pty.Modes(), original));
}

TEST_F(TerminalScreenTest, WatchdogRestoresABusyProgram) {
  const auto busy = [](TerminalScreen&) {
    raise(SIGINT);
    // pause() returns after each handled signal, so the loop keeps the child here and the
    // destructor never runs; only the watchdog can end it.
    for (;;) pause();  // never looks at the screen again
  };
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(ChildEndedBy(busy, pty.slave()), SIGINT);
  EXPECT_LT(std::chrono::steady_clock::now() - start,
            std::chrono::seconds(SignalRelay::kWatchdogSeconds + 2));
  SeeOutput();
  EXPECT_FALSE(vt.alternate_screen());
  EXPECT_TRUE(vt.cursor_visible());
  EXPECT_TRUE(SameModes(pty.Modes(), original));
}

// Signals that end the process at once, whatever it was doing: the
// terminal is given back from the handler, then the signal is raised again
// and ends the process as it would have.
TEST_F(TerminalScreenTest, FatalSignalsGiveTheTerminalBackFirst) {
  for (int sig : {SIGQUIT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) {
    SCOPED_TRACE(strsignal(sig));
    const auto fatal = [sig](TerminalScreen&) {
      // A core size limit of 0 keeps these deliberate crashes from leaving core files.
      const rlimit no_core{0, 0};
      setrlimit(RLIMIT_CORE, &no_core);
      raise(sig);
    };
    EXPECT_EQ(ChildEndedBy(fatal, pty.slave()), sig);
    SeeOutput();
    EXPECT_FALSE(vt.alternate_screen());
    EXPECT_TRUE(vt.cursor_visible());
    EXPECT_TRUE(SameModes(pty.Modes(), original));
  }
}

// An owner other than the screen (the resident host) gives its own bytes
// and may change them while the relay exists.
TEST_F(TerminalScreenTest, TheRelayRestoresWithTheLatestLeaveBytes) {
  const pid_t child = fork();
  if (child == 0) {
    termios raw = original;
    cfmakeraw(&raw);
    SignalRelay relay(pty.slave(), &original, "first");
    // The modes change after the relay was given the original ones, so a match at the end shows
    // that the relay put them back.
    tcsetattr(pty.slave(), TCSANOW, &raw);
    relay.SetLeave("[the host's leave bytes]");
    const rlimit no_core{0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
    raise(SIGQUIT);
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGQUIT);
  EXPECT_EQ(pty.Output(), "[the host's leave bytes]");
  EXPECT_TRUE(SameModes(pty.Modes(), original));
}

// SIGTSTP from outside: the terminal is the shell's while the process is
// stopped, and ours again, drawn afresh, once it continues.
TEST_F(TerminalScreenTest, AStopGivesTheTerminalBackUntilTheProcessContinues) {
  const int tty = pty.slave();
  const pid_t child = fork();
  if (child == 0) {
    // The system discards the stop of SIGTSTP in an orphaned process group; a parent in another
    // group of the same session keeps this group from being one.
    setpgid(0, 0);  // a group that job control may stop
    bool quit = false;
    {
      TerminalScreen screen(tty, tty, AnsiTerminalCaps(256));
      screen.Present(Greeting());
      quit = screen.NextKey() == "q";
    }
    _exit(quit ? 0 : 1);
  }
  // Waiting for the first drawing makes sure that the child has taken the terminal over before it
  // is stopped.
  ASSERT_TRUE(SeeOutputUntil([&] { return vt.Row(0) == "Enter a number:"; }));
  kill(child, SIGTSTP);
  int status = 0;
  // WUNTRACED makes waitpid() return for a stopped child too; without it the test would wait for
  // an exit that does not come.
  ASSERT_EQ(waitpid(child, &status, WUNTRACED), child);
  EXPECT_TRUE(WIFSTOPPED(status));
  SeeOutput();
  EXPECT_FALSE(vt.alternate_screen());
  EXPECT_TRUE(vt.cursor_visible());
  EXPECT_TRUE(SameModes(pty.Modes(), original));

  vt.Feed("\x1b[2J$ fg\r\n");  // the shell drew on the screen meanwhile
  kill(child, SIGCONT);
  // The child is still inside NextKey(), so the redraw has to come from that wait, without another
  // Present().
  EXPECT_TRUE(SeeOutputUntil([&] { return vt.Row(0) == "Enter a number:"; })) << vt.Row(0);
  EXPECT_TRUE(vt.alternate_screen());
  EXPECT_EQ(pty.Modes().c_lflag & (ICANON | ECHO | ISIG), 0u);
  pty.Type("q");
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  SeeOutput();
  EXPECT_FALSE(vt.alternate_screen());
  EXPECT_TRUE(SameModes(pty.Modes(), original));
}

}  // namespace
}  // namespace dialmap
