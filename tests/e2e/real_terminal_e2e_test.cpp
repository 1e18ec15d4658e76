// The harness's real terminals on a virtual X display: the plain menu road
// of dialmap in kitty and in xterm, read back, Esc pressed as a real X key
// event and the shell's screen back; and kitty 0.26's reports of modifier
// keys under flags 31 measured afresh against the harness's own kitty
// keyboard (see real_terminal.h for the findings). Skipped where Xvfb,
// xdotool or the terminal are not installed.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "e2e/harness/probe_log.h"
#include "e2e/harness/real_terminal.h"
#include "e2e/harness/temp_data_dir.h"
#include "e2e/harness/x_display.h"

namespace dialmap::e2e {
namespace {

namespace k = kitty_keys;

// Runs dialmap ($0) between two lines, then stays for the screen to be read.
constexpr const char* kShell =
    "printf 'shell before\\n'; \"$0\"; printf 'dialmap ended %s\\n' $?; exec sleep 600";

class RealTerminalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const auto missing = MissingProgram({"Xvfb", "xdotool"})) GTEST_SKIP() << *missing;
    display_ = std::make_unique<XDisplay>();
  }
  static bool Have(const std::string& terminal) { return !MissingProgram({terminal}); }

  using Opener = std::function<std::unique_ptr<RealTerminal>(const RealTerminalOptions&)>;

  // A shell's line, dialmap's menu, and the shell's line again after Esc.
  void MenuRoadAndBack(const Opener& open) {
    TempDataDir dir;
    dir.CopySampleData();
    const std::unique_ptr<RealTerminal> terminal = open(RealTerminalOptions{
        .argv = {"/bin/sh", "-c", kShell, DIALMAP_BINARY},
        .env = {{"LANG", "C.UTF-8"}},
        .working_dir = dir.path()});
    ASSERT_TRUE(terminal->WaitForText("DIALMAP v4.0"));
    ASSERT_TRUE(display_->Focus(terminal->window_id()));
    ASSERT_TRUE(display_->Tap("Escape"));
    ASSERT_TRUE(terminal->WaitForText("dialmap ended 0"));
    const std::unique_ptr<TerminalEmulator> screen = terminal->Screen();
    EXPECT_EQ(screen->RowText(1), "shell before") << screen->Dump();
    EXPECT_FALSE(screen->Contains("DIALMAP v4.0")) << screen->Dump();
  }

  std::unique_ptr<XDisplay> display_;
};

TEST_F(RealTerminalTest, MenuRoadInKittyThenTheShellBack) {
  if (!Have("kitty")) GTEST_SKIP() << "kitty is not installed";
  MenuRoadAndBack([&](const RealTerminalOptions& options) {
    return std::make_unique<KittyTerminal>(*display_, options);
  });
}

TEST_F(RealTerminalTest, MenuRoadInXtermThenTheShellBack) {
  if (!Have("xterm")) GTEST_SKIP() << "xterm is not installed";
  MenuRoadAndBack([&](const RealTerminalOptions& options) {
    return std::make_unique<XtermTerminal>(*display_, options);
  });
}

std::vector<std::string> Taps(std::initializer_list<std::string_view> keys) {
  std::vector<std::string> args;
  for (std::string_view key : keys) args.insert(args.end(), {"key", std::string(key)});
  return args;
}

struct Measured {
  const char* what;
  std::vector<std::string> xdotool;
  std::function<void(KittyKeyboard&)> keys;  // the same keys on the harness's keyboard
};

// What the probe receives in kitty for each key sequence equals what the
// harness's keyboard sends for it in kitty's style.
void ExpectAsKittySends(const XDisplay& display, const ProbeLog& log,
                        const std::vector<Measured>& cases, ModifierBitStyle style) {
  TerminalEmulator harness(25, 80);
  std::string sent;
  harness.SetReplySink([&](std::string_view bytes) { sent += bytes; });
  harness.Feed("\x1b[>31u");
  harness.keyboard().set_style(style);
  for (const Measured& c : cases) {
    const size_t before = log.Bytes().size();
    sent.clear();
    c.keys(harness.keyboard());
    ASSERT_TRUE(display.Xdotool(c.xdotool)) << c.what;
    const auto arrived = [&](const std::string& bytes) {
      return bytes.size() >= before + sent.size();
    };
    ASSERT_TRUE(log.WaitFor(arrived, c.what));
    EXPECT_EQ(Printable(log.Bytes().substr(before)), Printable(sent)) << c.what;
  }
}

// The bytes of `keys` from a fresh harness keyboard in `style`, flags 31.
std::string HarnessSends(const std::function<void(KittyKeyboard&)>& keys, ModifierBitStyle style) {
  TerminalEmulator harness(25, 80);
  std::string sent;
  harness.SetReplySink([&](std::string_view bytes) { sent += bytes; });
  harness.Feed("\x1b[>31u");
  harness.keyboard().set_style(style);
  keys(harness.keyboard());
  return sent;
}

class KittyMeasureTest : public RealTerminalTest {
 protected:
  void SetUp() override {
    RealTerminalTest::SetUp();
    if (IsSkipped()) return;
    if (!Have("kitty")) GTEST_SKIP() << "kitty is not installed";
  }
  // kitty running the probe child with flags 31 pushed, focused.
  std::unique_ptr<KittyTerminal> ProbeInKitty(const ProbeLog& log, bool keep_shortcuts) {
    auto kitty = std::make_unique<KittyTerminal>(
        *display_, RealTerminalOptions{.argv = {DIALMAP_PROBE_CHILD},
                                       .env = ProbeEnvironment(DIALMAP_PROBE_CHILD, log,
                                                               "push 31\nwrite probe ready"),
                                       .keep_shortcuts = keep_shortcuts});
    EXPECT_TRUE(kitty->WaitForText("probe ready"));
    EXPECT_TRUE(display_->Focus(kitty->window_id()));
    return kitty;
  }
};

TEST_F(KittyMeasureTest, ModifierKeysAsTheHarnessPlaysKitty) {
  ProbeLog log;
  const auto kitty = ProbeInKitty(log, false);
  // The first key after kitty starts mostly has its own bit on its press
  // too, but not always: with many kittys starting at once it may not.
  const auto first = [](KittyKeyboard& kb) { kb.Tap(k::kLeftControl); };
  const std::string with_bit = HarnessSends(first, ModifierBitStyle::kOnPressAndRelease);
  const std::string without = HarnessSends(first, ModifierBitStyle::kOnReleaseOnly);
  ASSERT_TRUE(display_->Xdotool(Taps({xkeys::kControlL})));
  ASSERT_TRUE(log.WaitFor([&](const std::string& b) { return b == with_bit || b == without; },
                          "the first key in either style"));
  const std::vector<Measured> cases = {
      {"left chord", KeyArgs({xkeys::kControlL, xkeys::kShiftL}, {xkeys::kShiftL, xkeys::kControlL}),
       [](auto& kb) { kb.Chord({k::kLeftControl, k::kLeftShift}); }},
      {"right chord, Ctrl released first",
       KeyArgs({xkeys::kShiftR, xkeys::kControlR}, {xkeys::kControlR, xkeys::kShiftR}),
       [](auto& kb) { kb.Chord({k::kRightShift, k::kRightControl}); }},
      {"ctrl+shift+x",
       KeyArgs({xkeys::kControlL, xkeys::kShiftL, "x"}, {"x", xkeys::kShiftL, xkeys::kControlL}),
       [](auto& kb) { kb.Chord({k::kLeftControl, k::kLeftShift, 'x'}); }},
      {"alt and super held",
       KeyArgs({xkeys::kAltL, xkeys::kSuperL, xkeys::kControlL},
            {xkeys::kControlL, xkeys::kSuperL, xkeys::kAltL}),
       [](auto& kb) { kb.Chord({k::kLeftAlt, k::kLeftSuper, k::kLeftControl}); }},
      {"caps lock on, b, off", Taps({xkeys::kCapsLock, "b", xkeys::kCapsLock}),
       [](auto& kb) {
         kb.Tap(k::kCapsLock);
         kb.Tap('b');
         kb.Tap(k::kCapsLock);
       }},
      {"enter, F3", Taps({"Return", "F3"}),
       [](auto& kb) {
         kb.Tap(k::kEnter);
         kb.Tap(k::F(3));
       }},
  };
  ExpectAsKittySends(*display_, log, cases, ModifierBitStyle::kOnReleaseOnly);
}

// kitty's own Ctrl+Shift+C (copy) keeps the letter: a bare chord arrives.
TEST_F(KittyMeasureTest, KittyShortcutsLeaveABareChord) {
  ProbeLog log;
  const auto kitty = ProbeInKitty(log, true);
  ExpectAsKittySends(*display_, log, {{"first key", Taps({"b"}), [](auto& kb) { kb.Tap('b'); }}},
                     ModifierBitStyle::kOnPressAndRelease);
  ExpectAsKittySends(
      *display_, log,
      {{"ctrl+shift+c",
        KeyArgs({xkeys::kControlL, xkeys::kShiftL, "c"}, {"c", xkeys::kShiftL, xkeys::kControlL}),
        [](auto& kb) { kb.Chord({k::kLeftControl, k::kLeftShift}); }}},
      ModifierBitStyle::kOnReleaseOnly);
}

}  // namespace
}  // namespace dialmap::e2e
