// `dialmap /R` in xterm on a virtual X display: xterm does not report Ctrl
// and Shift alone, so the hot key comes from the X server's raw key
// events, pressed with xdotool, and counts only while xterm reports that it
// has the focus. The probe child is the session's shell; xterm's own log
// is the screen. Every Ctrl and Shift pair in either order opens the menu
// and Esc gives the screen back; a lone modifier, Ctrl+Shift+A, a chord
// pressed in another window (also with the host too slow to see it before
// the focus came back) or in the menu do not open it: a probe command
// typed in xterm afterwards reaches the shell only if the menu stayed
// shut. SIGTERM, relaying or in the menu, gives xterm back as it was.
// Skipped where Xvfb, xterm or xdotool are not installed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "e2e/harness/probe_log.h"
#include "e2e/harness/real_terminal.h"
#include "e2e/harness/x_display.h"
#include "e2e/resident_session.h"

namespace dialmap::e2e {
namespace {

// xterm runs this: a line, dialmap ($0) with the probe ($1) as the user's
// shell, how it ended and whether the terminal's settings are as before;
// then the probe again, logging to $2, asks xterm for the modes the
// session host touches (DECRQM) and the device attributes, which end the
// answers.
constexpr const char* kScript =
    "printf 'shell before\\n'; before=$(stty -g); SHELL=\"$1\" \"$0\" /R; status=$?; "
    "if [ \"$(stty -g)\" = \"$before\" ]; then termios=same; else termios=changed; fi; "
    "printf 'dialmap ended %s, termios %s\\n' $status $termios; "
    "DIALMAP_PROBE_LOG=\"$2\" "
    "DIALMAP_PROBE_INIT='write \\e[?1004$p\\e[?1049$p\\e[?2004$p\\e[?25$p\\e[c' exec \"$1\"";

constexpr std::string_view kFocusIn = "\x1b[I";
constexpr std::string_view kFocusOut = "\x1b[O";

class ResidentXtermTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const auto missing = MissingProgram({"Xvfb", "xterm", "xdotool"})) {
      GTEST_SKIP() << *missing << " (it is in the test packages of ./dev)";
    }
    display_ = std::make_unique<XDisplay>();
  }

  // xterm with /R running in it, the probe's prompt shown, xterm focused.
  // `init`: the probe's first commands. The probe turns focus reports on
  // for itself, to show that the host has seen xterm's (a chord read in
  // the same round as a focus report does not count).
  void Start(const std::string& init = "prompt") {
    log_ = std::make_unique<ProbeLog>();
    after_ = std::make_unique<ProbeLog>();
    RealTerminalOptions options{
        .argv = {"/bin/sh", "-c", kScript, DIALMAP_BINARY, DIALMAP_PROBE_CHILD, after_->path()},
        .env = ProbeEnvironment(DIALMAP_PROBE_CHILD, *log_, "write \\e[?1004h\n" + init),
        .working_dir = dirs_.data().path()};
    options.env["LANG"] = "C.UTF-8";
    options.env["XDG_RUNTIME_DIR"] = dirs_.runtime_dir();
    options.env["DIALMAP_SOCK"] = std::nullopt;
    xterm_ = std::make_unique<XtermTerminal>(*display_, options);
    ASSERT_TRUE(xterm_->WaitForText("probe$"));
    const auto focus_in = Awaiting(kFocusIn);
    ASSERT_TRUE(display_->Focus(xterm_->window_id()));
    ASSERT_TRUE(focus_in());
  }

  // Call, then act, then wait: until the probe has received `report` after
  // what it had received at the call.
  std::function<::testing::AssertionResult()> Awaiting(std::string_view report) const {
    const size_t from = log_->Bytes().size();
    return [this, report, from] {
      return log_->WaitFor(
          [&](const std::string& bytes) { return bytes.find(report, from) != std::string::npos; },
          "xterm's focus report " + Printable(report), RealTerminal::kRealTerminalWait);
    };
  }

  ::testing::AssertionResult WaitForMenu() {
    return xterm_->WaitFor([](const TerminalEmulator& t) { return ResidentMenuShown(t); }, "the menu");
  }

  // Esc at the menu, and the screen is `before` again.
  ::testing::AssertionResult LeaveMenu(const std::string& before) {
    if (!display_->Tap("Escape")) return ::testing::AssertionFailure() << "xdotool failed";
    return xterm_->WaitFor([&](const TerminalEmulator& t) { return t.Dump() == before; },
                           "the screen as before the menu:\n" + before);
  }

  // A probe command typed in xterm whose output shows that the shell got
  // it: the menu is not up.
  ::testing::AssertionResult ShellAnswers(const std::string& word) {
    if (!display_->Xdotool({"type", "write " + word}) || !display_->Tap("Return")) {
      return ::testing::AssertionFailure() << "xdotool failed";
    }
    auto shown = xterm_->WaitForText(word);
    if (shown && ResidentMenuShown(*xterm_->Screen())) {
      return ::testing::AssertionFailure() << "the menu is up:\n" << xterm_->Screen()->Dump();
    }
    return shown;
  }

  std::string Dump() { return xterm_->Screen()->Dump(); }

  // dialmap's process, from the first line of its state file.
  pid_t HostPid() const {
    std::ifstream state(dirs_.state_file());
    std::string word;
    pid_t pid = 0;
    state >> word >> pid;
    EXPECT_EQ(word, "pid") << "no pid in the state file";
    return pid;
  }

  ResidentDirs dirs_;
  std::unique_ptr<XDisplay> display_;
  std::unique_ptr<ProbeLog> log_;    // the session's shell
  std::unique_ptr<ProbeLog> after_;  // the probe that runs after dialmap
  std::unique_ptr<XtermTerminal> xterm_;
};

TEST_F(ResidentXtermTest, InstallsWithTheX11HotKeyAndEveryCtrlShiftPairOpensTheMenu) {
  Start();
  const std::unique_ptr<TerminalEmulator> installed = xterm_->Screen();
  EXPECT_EQ(installed->RowText(1), "shell before");
  EXPECT_EQ(installed->RowText(3), kBannerTitle) << installed->Dump();
  EXPECT_EQ(installed->RowText(4), kBannerHint) << installed->Dump();
  EXPECT_EQ(installed->RowText(5), "probe$");
  EXPECT_FALSE(installed->Contains("/R needs")) << installed->Dump();

  const struct {
    const char* name;
    std::string_view ctrl;
    std::string_view shift;
  } kPairs[] = {{"left Ctrl, left Shift", xkeys::kControlL, xkeys::kShiftL},
                {"left Ctrl, right Shift", xkeys::kControlL, xkeys::kShiftR},
                {"right Ctrl, left Shift", xkeys::kControlR, xkeys::kShiftL},
                {"right Ctrl, right Shift", xkeys::kControlR, xkeys::kShiftR}};
  const std::string before = Dump();
  for (const auto& pair : kPairs) {
    for (bool ctrl_down_first : {true, false}) {
      for (bool ctrl_up_first : {true, false}) {
        SCOPED_TRACE(std::string(pair.name) + (ctrl_down_first ? ", Ctrl" : ", Shift") +
                     " pressed first, " + (ctrl_up_first ? "Ctrl" : "Shift") + " released first");
        const auto [first, second] = ctrl_down_first ? std::pair(pair.ctrl, pair.shift)
                                                     : std::pair(pair.shift, pair.ctrl);
        const auto [up_first, up_second] = ctrl_up_first ? std::pair(pair.ctrl, pair.shift)
                                                         : std::pair(pair.shift, pair.ctrl);
        ASSERT_TRUE(display_->Xdotool(KeyArgs({first, second}, {up_first, up_second})));
        ASSERT_TRUE(WaitForMenu());
        ASSERT_TRUE(LeaveMenu(before));
      }
    }
  }
  // Ctrl+Shift pressed while the menu is up is the menu's: it does not
  // open the menu again once it is left.
  ASSERT_TRUE(display_->Chord({xkeys::kControlL, xkeys::kShiftL}));
  ASSERT_TRUE(WaitForMenu());
  ASSERT_TRUE(display_->Chord({xkeys::kControlL, xkeys::kShiftL}));
  ASSERT_TRUE(LeaveMenu(before));
  EXPECT_TRUE(ShellAnswers("shell-after-menu"));
}

TEST_F(ResidentXtermTest, ALoneModifierOrCtrlShiftWithALetterDoesNotOpenTheMenu) {
  Start();
  const struct {
    const char* name;
    std::vector<std::string> keys;
    const char* shell_gets;  // what xterm sends for them
  } kCases[] = {
      {"left Shift alone", KeyArgs({xkeys::kShiftL}, {xkeys::kShiftL}), ""},
      {"right Shift alone", KeyArgs({xkeys::kShiftR}, {xkeys::kShiftR}), ""},
      {"left Ctrl alone", KeyArgs({xkeys::kControlL}, {xkeys::kControlL}), ""},
      {"right Ctrl alone", KeyArgs({xkeys::kControlR}, {xkeys::kControlR}), ""},
      {"Ctrl+Shift+A", KeyArgs({xkeys::kControlL, xkeys::kShiftL, "a"}, {"a", xkeys::kShiftL,
                                                                       xkeys::kControlL}),
       "\x01"},
  };
  int n = 0;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const size_t logged = log_->Bytes().size();
    ASSERT_TRUE(display_->Xdotool(c.keys));
    const std::string word = "shell-got-" + std::to_string(++n);
    ASSERT_TRUE(ShellAnswers(word));
    EXPECT_EQ(Printable(log_->Bytes().substr(logged)),
              Printable(std::string(c.shell_gets) + "write " + word + "\r"));
  }
  // The hot key itself still works.
  ASSERT_TRUE(display_->Chord({xkeys::kControlL, xkeys::kShiftL}));
  EXPECT_TRUE(WaitForMenu());
}

// The session host stopped (SIGSTOP), as on a machine too busy to run it,
// until its terminal has input waiting: then it reads that input and the
// X events from before it in one round of its loop.
class HeldHost {
 public:
  explicit HeldHost(pid_t pid)
      : pid_(pid),
        tty_(open(("/proc/" + std::to_string(pid) + "/fd/0").c_str(),
                  O_RDONLY | O_NOCTTY | O_CLOEXEC)) {
    kill(pid_, SIGSTOP);
  }
  ~HeldHost() {
    kill(pid_, SIGCONT);
    if (tty_ >= 0) close(tty_);
  }
  ::testing::AssertionResult WaitForInput() const {
    pollfd input{tty_, POLLIN, 0};
    if (tty_ >= 0 &&
        poll(&input, 1, static_cast<int>(RealTerminal::kRealTerminalWait.count())) == 1) {
      return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "no input came for the session host";
  }

 private:
  pid_t pid_;
  int tty_;
};

TEST_F(ResidentXtermTest, ACtrlShiftInAnotherWindowDoesNotOpenTheMenu) {
  Start();
  const XtermTerminal other(*display_, RealTerminalOptions{.argv = {"sleep", "600"}});
  for (bool held : {false, true}) {
    SCOPED_TRACE(held ? "the host held up until the focus is back" : "the host awake");
    const auto focus_out = Awaiting(kFocusOut);
    ASSERT_TRUE(display_->Focus(other.window_id()));
    ASSERT_TRUE(focus_out());
    const auto focus_in = Awaiting(kFocusIn);
    {
      std::optional<HeldHost> host;
      if (held) host.emplace(HostPid());
      ASSERT_TRUE(display_->Chord({xkeys::kControlL, xkeys::kShiftL}));
      ASSERT_TRUE(display_->Chord({xkeys::kShiftR, xkeys::kControlR}));
      ASSERT_TRUE(display_->Focus(xterm_->window_id()));
      if (host) {
        ASSERT_TRUE(host->WaitForInput());
      }
    }
    ASSERT_TRUE(focus_in());
    EXPECT_TRUE(ShellAnswers(held ? "shell-after-held" : "shell-still-here"));
  }
  // Focused again, the hot key works again.
  ASSERT_TRUE(display_->Chord({xkeys::kControlL, xkeys::kShiftL}));
  EXPECT_TRUE(WaitForMenu());
}

// xterm sends Ctrl+J as a line feed, and Enter as CR: at the menu the
// line feed is a control character like any other, not Enter, so it runs
// no item and Esc then leaves the menu at once.
TEST_F(ResidentXtermTest, CtrlJAtTheMenuIsNotEnter) {
  Start();
  const std::string before = Dump();
  ASSERT_TRUE(display_->Chord({xkeys::kControlL, xkeys::kShiftL}));
  ASSERT_TRUE(WaitForMenu());
  ASSERT_TRUE(display_->Tap("ctrl+j"));
  EXPECT_TRUE(LeaveMenu(before));
}

// How xterm answers DECRQM for `mode`: "1" set, "2" reset.
std::string ModeState(const std::string& answers, int mode) {
  const std::string head = "\x1b[?" + std::to_string(mode) + ";";
  const size_t at = answers.find(head);
  if (at == std::string::npos) return "no answer";
  return answers.substr(at + head.size(), answers.find("$y", at) - at - head.size());
}

// Typed in xterm: the probe asks xterm whether focus reports are on; the
// answer goes through the host to the probe. `first`: the probe turns
// them off for itself before it asks.
std::string FocusReportsState(const XDisplay& display, ProbeLog& log, bool first) {
  const size_t from = log.Bytes().size();
  const std::string ask = first ? "write \\e[?1004l\\e[?1004$p" : "write \\e[?1004$p";
  if (!display.Xdotool({"type", ask}) || !display.Tap("Return")) return "xdotool failed";
  const std::string head = "\x1b[?1004;";
  const auto answered = log.WaitFor(
      [&](const std::string& bytes) { return bytes.find("$y", bytes.find(head, from)) != std::string::npos; },
      "xterm's answer on mode 1004", RealTerminal::kRealTerminalWait);
  if (!answered) return "no answer";
  return ModeState(log.Bytes().substr(from), 1004);
}

// Stopped from outside and continued (the shell xterm runs has no job
// control, so it goes on at once), the host gives xterm back and takes
// it again: the focus reports the hot key needs are on again, although
// the session's own program does not want them.
TEST_F(ResidentXtermTest, AStopFromOutsideKeepsTheFocusReportsOfTheHotKey) {
  Start();
  ASSERT_EQ(FocusReportsState(*display_, *log_, true), "1");
  const size_t from = xterm_->Output().size();
  ASSERT_EQ(kill(HostPid(), SIGTSTP), 0);
  // Given back (the shell's modes, ending in the saved cursor restored)
  // and taken again (the session's modes set outright).
  ASSERT_TRUE(xterm_->WaitFor(
      [&](const TerminalEmulator&) {
        const std::string out = xterm_->Output();
        const size_t left = out.find("\x1b[?1004l\x1b[?2004l", from);
        return left != std::string::npos && out.find("\x1b[?2004", left + 16) != std::string::npos;
      },
      "the terminal given back and taken again"));
  EXPECT_EQ(FocusReportsState(*display_, *log_, false), "1");
  ASSERT_TRUE(display_->Chord({xkeys::kControlL, xkeys::kShiftL}));
  EXPECT_TRUE(WaitForMenu());
}

TEST_F(ResidentXtermTest, SigtermGivesXtermBackAsItWas) {
  for (bool in_menu : {false, true}) {
    SCOPED_TRACE(in_menu ? "in the menu" : "relaying");
    // The session's program turns on bracketed paste (and focus reports).
    Start("write \\e[?2004h\nprompt");
    const std::unique_ptr<TerminalEmulator> before = xterm_->Screen();
    const pid_t pid = HostPid();
    ASSERT_GT(pid, 0);
    if (in_menu) {
      ASSERT_TRUE(display_->Chord({xkeys::kControlR, xkeys::kShiftL}));
      ASSERT_TRUE(WaitForMenu());
    }
    ASSERT_EQ(kill(pid, SIGTERM), 0);
    ASSERT_TRUE(xterm_->WaitForText("dialmap ended"));
    const std::unique_ptr<TerminalEmulator> screen = xterm_->Screen();
    EXPECT_FALSE(screen->alt_screen());
    // The shell may add its word on the killed job after the prompt.
    for (int row = 1; row <= 5; ++row) {
      EXPECT_TRUE(screen->RowText(row).starts_with(before->RowText(row))) << screen->Dump();
    }
    EXPECT_EQ(screen->RowText(6), "dialmap ended 143, termios same") << screen->Dump();
    EXPECT_FALSE(dirs_.StateFileExists());
    EXPECT_TRUE(std::filesystem::is_empty(dirs_.runtime_dir() + "/dialmap"));
    ASSERT_TRUE(after_->WaitFor(
        [](const std::string& bytes) { return bytes.find('c') != std::string::npos; },
        "xterm's answers", RealTerminal::kRealTerminalWait));
    const std::string answers = after_->Bytes();
    EXPECT_EQ(ModeState(answers, 1004), "2") << Printable(answers);
    EXPECT_EQ(ModeState(answers, 1049), "2") << Printable(answers);
    EXPECT_EQ(ModeState(answers, 2004), "2") << Printable(answers);
    EXPECT_EQ(ModeState(answers, 25), "1") << Printable(answers);
  }
}

}  // namespace
}  // namespace dialmap::e2e
