// The cursor after /R in real xterm and mlterm (the X11 hot key, keys
// from xdotool): after a menu at the prompt, after U, and after /R has
// ended, a full-screen program (the probe entering the alternate screen)
// has its cursor shown, in the style the terminal started with (a steady
// block: both answer DECRQSS with "2 q"), as the terminal's answers say
// and its pixels show: hiding the cursor there changes the picture.
// Skipped where the terminal's packages are missing.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "e2e/harness/probe_log.h"
#include "e2e/harness/real_terminal.h"
#include "e2e/harness/terminal_answers.h"
#include "e2e/harness/terminal_catalog.h"
#include "e2e/harness/x_windows.h"
#include "e2e/resident_session.h"

namespace dialmap::e2e {
namespace {

using T = TerminalName;

// The terminal runs this: dialmap ($0) with the probe ($1) as the user's
// shell; once it has ended, the probe again, logging to $2, as a
// full-screen program that asks about its cursor.
constexpr const char* kScript =
    "SHELL=\"$1\" \"$0\" /R; printf 'dialmap ended\\n'; "
    "DIALMAP_PROBE_LOG=\"$2\" DIALMAP_PROBE_INIT='prompt' exec \"$1\"";

constexpr std::string_view kSteadyBlock = "2 q";

class ResidentCursorTest : public DeskTest<::testing::TestWithParam<TerminalName>> {
 protected:
  void SetUp() override { SKIP_WITHOUT_TERMINAL(GetParam()); }

  KeyDisplay& keys() { return desk().DisplayFor(GetParam()); }

  void Start() {
    RealTerminalOptions options{
        .argv = {"/bin/sh", "-c", kScript, DIALMAP_BINARY, DIALMAP_PROBE_CHILD, after_.path()},
        .env = ProbeEnvironment(DIALMAP_PROBE_CHILD, session_, "prompt"),
        .working_dir = dirs_.data().path()};
    options.env["LANG"] = "C.UTF-8";
    options.env["XDG_RUNTIME_DIR"] = dirs_.runtime_dir();
    options.env["DIALMAP_SOCK"] = std::nullopt;
    terminal_ = desk().Start(GetParam(), options);
    ASSERT_TRUE(keys().Focus(terminal_->window_id()));
    ASSERT_TRUE(terminal_->WaitForText("probe$"));
  }

  ::testing::AssertionResult OpenMenu() {
    const ModifierKeyNames& m = keys().modifier_keys();
    if (!keys().Chord({m.control_l, m.shift_l})) return ::testing::AssertionFailure() << "no keys";
    return terminal_->WaitFor([](const TerminalEmulator& t) { return ResidentMenuShown(t); },
                              "the menu");
  }

  // The probe logging to `log`, told to enter the alternate screen and ask
  // about its cursor, answers the cursor's mode and style; its pixels
  // change when it hides the cursor. Then back on the main screen.
  void ExpectCursorOnAlternateScreen(ProbeLog& log) {
    const size_t from = log.Bytes().size();
    ASSERT_TRUE(Command(log, "write \\e[?1049h\\e[H" + std::string(kAskMode25) +
                                 std::string(kAskCursorStyle),
                        [&](const std::string& b) {
                          return !SettingAnswers(b.substr(from)).empty();
                        }));
    const std::string answers = log.Bytes().substr(from);
    EXPECT_EQ(First(ModeAnswers(answers, 25)), 1) << Printable(answers);
    EXPECT_EQ(First(SettingAnswers(answers)), kSteadyBlock) << Printable(answers);
    const XDisplay& display = desk().x_display();
    const std::optional<WindowPicture> shown = SettledPicture(display, terminal_->window_id());
    ASSERT_TRUE(shown);
    ASSERT_TRUE(Command(log, "write \\e[?25l" + std::string(kAskMode25), [&](const std::string& b) {
      return ModeAnswers(b.substr(from), 25).size() == 2;
    }));
    EXPECT_TRUE(WaitForPicture(display, terminal_->window_id(),
                               [&](const WindowPicture& p) { return p != *shown; },
                               "the cursor hidden, after it was shown"));
    ASSERT_TRUE(Command(log, "write \\e[?25h\\e[?1049l" + std::string(kAskMode25),
                        [&](const std::string& b) {
                          return ModeAnswers(b.substr(from), 25).size() == 3;
                        }));
  }

  // A probe command typed in the terminal, then until `done` holds for
  // what that probe has received.
  ::testing::AssertionResult Command(ProbeLog& log, const std::string& command,
                                     const std::function<bool(const std::string&)>& done) {
    if (!keys().Type(command) || !keys().Tap("Return")) {
      return ::testing::AssertionFailure() << "the keys could not be typed";
    }
    return log.WaitFor(done, "the answers to " + command, RealTerminal::kRealTerminalWait);
  }

  ResidentDirs dirs_;
  ProbeLog session_;  // the session's shell
  ProbeLog after_;    // the probe that runs after dialmap
  std::unique_ptr<RealTerminal> terminal_;
};

TEST_P(ResidentCursorTest, ShownInItsStyleAfterTheMenuAfterUAndAfterExit) {
  ASSERT_NO_FATAL_FAILURE(Start());
  {
    SCOPED_TRACE("after a menu at the prompt that showed its own cursor");
    const std::unique_ptr<TerminalEmulator> before = terminal_->Screen();
    ASSERT_TRUE(OpenMenu());
    ASSERT_TRUE(keys().Tap("1"));
    ASSERT_TRUE(terminal_->WaitForText("Enter a number: "));
    ASSERT_TRUE(keys().Tap("Escape"));
    ASSERT_TRUE(terminal_->WaitFor([](const TerminalEmulator& t) { return ResidentMenuShown(t); },
                                   "the menu again"));
    ASSERT_TRUE(keys().Tap("Escape"));
    ASSERT_TRUE(terminal_->WaitFor(
        [&](const TerminalEmulator& t) {
          for (int row = 1; row <= t.rows(); ++row) {
            if (t.RowText(row) != before->RowText(row)) return false;
          }
          return true;
        },
        "the screen from before the menu:\n" + before->Dump()));
    ExpectCursorOnAlternateScreen(session_);
  }
  {
    SCOPED_TRACE("after U");
    ASSERT_TRUE(OpenMenu());
    ASSERT_TRUE(keys().Tap("u"));
    ASSERT_TRUE(terminal_->WaitForText("DIALMAP uninstalled!"));
    ExpectCursorOnAlternateScreen(session_);
  }
  {
    SCOPED_TRACE("after exit");
    ASSERT_TRUE(keys().Type("exit") && keys().Tap("Return"));
    ASSERT_TRUE(terminal_->WaitFor(
        [](const TerminalEmulator& t) {
          for (int row = 1; row < t.rows(); ++row) {
            if (t.RowText(row).ends_with("dialmap ended")) return t.RowText(row + 1).starts_with("probe$");
          }
          return false;
        },
        "the probe's prompt after dialmap"));
    ExpectCursorOnAlternateScreen(after_);
  }
}

INSTANTIATE_TEST_SUITE_P(, ResidentCursorTest, ::testing::Values(T::kXterm, T::kMlterm),
                         [](const ::testing::TestParamInfo<TerminalName>& terminal) {
                           return std::string(ProfileOf(terminal.param).label);
                         });

}  // namespace
}  // namespace dialmap::e2e
