// Resident mode in a real kitty on a virtual X display: `dialmap /R` with
// the probe child as the user's shell, the keys pressed as X key events
// (xdotool), the screen read back through kitty's remote control. The
// banner, the hot key from every pair of Ctrl and Shift keys, what must not
// fire, the screen given back on both buffers, a second /R, uninstall, and
// kitty's own Ctrl+Shift shortcuts: kept, and moved as the README says.
// One kitty per test. Skipped where Xvfb, xdotool or kitty are missing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/harness/probe_log.h"
#include "e2e/harness/real_terminal.h"
#include "e2e/harness/screen_compare.h"
#include "e2e/harness/x_display.h"
#include "e2e/resident_session.h"

namespace dialmap::e2e {
namespace {

constexpr std::string_view kAlreadyInstalled =
    "DIALMAP already installed!  Press [CTRL][SHIFT] to activate!";
constexpr std::string_view kUninstalled = "DIALMAP uninstalled!";
constexpr int kPromptRow = 4;  // under the empty line and the banner's two

std::vector<std::string> LeftChord() {
  return KeyArgs({xkeys::kControlL, xkeys::kShiftL}, {xkeys::kShiftL, xkeys::kControlL});
}

// The fenced block under the README's heading "kitty's own shortcuts".
std::string ReadmeKittyConf() {
  std::ifstream file(DIALMAP_README);
  std::stringstream text;
  text << file.rdbuf();
  const std::string readme = text.str();
  const size_t heading = readme.find("kitty's own shortcuts");
  const size_t open = readme.find("```", heading);
  const size_t start = readme.find('\n', open);
  const size_t close = readme.find("\n```", start);
  if (heading == std::string::npos || close == std::string::npos) return "";
  return readme.substr(start + 1, close - start);
}

struct KittySetup {
  bool keep_shortcuts = false;
  std::string kitty_conf = {};
};

class ResidentKittyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const auto missing = MissingProgram({"Xvfb", "xdotool", "kitty"})) GTEST_SKIP() << *missing;
    display_ = std::make_unique<XDisplay>();
  }

  // `dialmap /R` as kitty's program, the probe as the session's shell;
  // focused once the banner and the probe's prompt show.
  void StartResident(const KittySetup& start = {}) {
    auto env = ProbeEnvironment(DIALMAP_PROBE_CHILD, log_, "prompt");
    env["XDG_RUNTIME_DIR"] = dirs_.runtime_dir();
    env["DIALMAP_SOCK"] = std::nullopt;
    env["LANG"] = "C.UTF-8";
    env["DIALMAP_BIN"] = DIALMAP_BINARY;  // for a second /R typed in the session
    kitty_ = std::make_unique<KittyTerminal>(
        *display_, RealTerminalOptions{.argv = {DIALMAP_BINARY, "/R"},
                                       .env = env,
                                       .working_dir = dirs_.data().path(),
                                       .keep_shortcuts = start.keep_shortcuts,
                                       .kitty_conf = start.kitty_conf});
    ASSERT_TRUE(
        kitty_->WaitFor([](const TerminalEmulator& t) { return t.RowText(kPromptRow) == "probe$"; },
                        "the banner and the probe's prompt"));
    ASSERT_TRUE(display_->Focus(kitty_->window_id()));
  }

  // A command line typed to the probe, key by key.
  void Type(const std::string& line) {
    ASSERT_TRUE(display_->Xdotool({"type", line}));
    ASSERT_TRUE(display_->Tap("Return"));
  }

  ::testing::AssertionResult OpenMenu(const std::vector<std::string>& keys, std::string_view what) {
    if (!display_->Xdotool(keys)) return ::testing::AssertionFailure() << "xdotool failed";
    return kitty_->WaitFor([](const TerminalEmulator& t) { return ResidentMenuShown(t); },
                         "the menu after " + std::string(what));
  }

  // Esc at the menu, then kitty shows `before` again, as get-text gives it
  // (cells, colours, the cursor's place, visibility and shape).
  void LeaveMenuBackTo(const TerminalEmulator& before, const std::string& before_text) {
    ASSERT_TRUE(display_->Tap("Escape"));
    const auto same = [&](const TerminalEmulator& now) { return SameScreen(now, before); };
    EXPECT_TRUE(kitty_->WaitFor(same, "the screen from before the menu"))
        << SameScreen(*kitty_->Screen(), before).message();
    EXPECT_EQ(Printable(kitty_->GetText(true)), Printable(before_text));
  }

  // What the probe received from `mark` on, known to be all once a "z"
  // tapped after it has come (keys reach it in order).
  std::string ReceivedThenMarker(size_t mark) {
    if (!display_->Tap("z")) return "xdotool failed";
    const auto marked = [mark](const std::string& bytes) {
      return bytes.size() > mark && bytes.back() == 'z';
    };
    if (!log_.WaitFor(marked, "the marker key z", RealTerminal::kRealTerminalWait)) {
      return "the marker never came (the menu took it?)";
    }
    const std::string bytes = log_.Bytes();
    return bytes.substr(mark, bytes.size() - mark - 1);
  }

  bool StateFileExists() const { return access(dirs_.state_file().c_str(), F_OK) == 0; }

  std::unique_ptr<XDisplay> display_;
  ResidentDirs dirs_;
  ProbeLog log_;
  std::unique_ptr<KittyTerminal> kitty_;
};

TEST_F(ResidentKittyTest, BannerThenEachCtrlShiftPairOpensTheMenuAndEscGivesTheScreenBack) {
  ASSERT_NO_FATAL_FAILURE(StartResident());
  const std::unique_ptr<TerminalEmulator> before = kitty_->Screen();
  EXPECT_EQ(before->RowText(1), "");
  EXPECT_EQ(before->RowText(2), kBannerTitle);
  EXPECT_EQ(before->RowText(3), kBannerHint);
  EXPECT_EQ(before->cursor().row, kPromptRow);
  EXPECT_EQ(before->cursor().col, 8);
  EXPECT_TRUE(StateFileExists());
  const std::string before_text = kitty_->GetText(true);

  namespace x = xkeys;
  const struct {
    const char* what;
    std::vector<std::string> keys;
  } chords[] = {
      {"left Ctrl, left Shift", LeftChord()},
      {"left Ctrl, right Shift", KeyArgs({x::kControlL, x::kShiftR}, {x::kShiftR, x::kControlL})},
      {"right Ctrl, left Shift, Ctrl up first",
       KeyArgs({x::kControlR, x::kShiftL}, {x::kControlR, x::kShiftL})},
      {"right Shift, then right Ctrl",
       KeyArgs({x::kShiftR, x::kControlR}, {x::kShiftR, x::kControlR})},
      {"left Ctrl, both Shifts",
       KeyArgs({x::kControlL, x::kShiftL, x::kShiftR}, {x::kShiftR, x::kShiftL, x::kControlL})},
      {"both Shifts, then right Ctrl",
       KeyArgs({x::kShiftL, x::kShiftR, x::kControlR}, {x::kControlR, x::kShiftR, x::kShiftL})},
      {"Alt held too",
       KeyArgs({x::kAltL, x::kControlL, x::kShiftL}, {x::kShiftL, x::kControlL, x::kAltL})},
      // Caps Lock is switched off again after the table.
      {"Caps Lock on",
       [] {
         std::vector<std::string> keys = {"key", std::string(x::kCapsLock)};
         for (std::string& key : LeftChord()) keys.push_back(std::move(key));
         return keys;
       }()},
  };
  for (const auto& chord : chords) {
    SCOPED_TRACE(chord.what);
    ASSERT_TRUE(OpenMenu(chord.keys, chord.what));
    ASSERT_NO_FATAL_FAILURE(LeaveMenuBackTo(*before, before_text));
  }
  ASSERT_TRUE(display_->Tap(x::kCapsLock));
  // Neither the chords nor the menu's keys reached the session.
  EXPECT_EQ(Printable(ReceivedThenMarker(0)), "");
}

TEST_F(ResidentKittyTest, LoneModifiersAndCtrlShiftWithAKeyDoNotOpenTheMenu) {
  ASSERT_NO_FATAL_FAILURE(StartResident());
  namespace x = xkeys;
  const struct {
    const char* what;
    std::vector<std::string> keys;
    std::string_view received;  // by the shell
  } cases[] = {
      {"left Shift alone", KeyArgs({x::kShiftL}, {x::kShiftL}), ""},
      {"right Shift alone", KeyArgs({x::kShiftR}, {x::kShiftR}), ""},
      {"left Ctrl alone", KeyArgs({x::kControlL}, {x::kControlL}), ""},
      {"right Ctrl alone", KeyArgs({x::kControlR}, {x::kControlR}), ""},
      {"both Shifts", KeyArgs({x::kShiftL, x::kShiftR}, {x::kShiftR, x::kShiftL}), ""},
      {"Ctrl and Alt", KeyArgs({x::kControlL, x::kAltL}, {x::kAltL, x::kControlL}), ""},
      {"Super held",
       KeyArgs({x::kSuperL, x::kControlL, x::kShiftL}, {x::kShiftL, x::kControlL, x::kSuperL}), ""},
      {"Ctrl+Shift+A", KeyArgs({x::kControlL, x::kShiftL, "a"}, {"a", x::kShiftL, x::kControlL}),
       "\x01"},
      {"right Ctrl+Shift+X, Ctrl up first",
       KeyArgs({x::kControlR, x::kShiftR, "x"}, {"x", x::kControlR, x::kShiftR}), "\x18"},
      {"Ctrl+Shift+B, B up last",
       KeyArgs({x::kControlL, x::kShiftL, "b"}, {x::kShiftL, x::kControlL, "b"}), "\x02"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const size_t mark = log_.Bytes().size();
    ASSERT_TRUE(display_->Xdotool(c.keys));
    EXPECT_EQ(Printable(ReceivedThenMarker(mark)), Printable(c.received));
  }
  EXPECT_FALSE(ResidentMenuShown(*kitty_->Screen()));
}

struct DrawnScreen {
  const char* name;
  const char* command;  // typed to the probe
  const char* title;    // its first row
  int cursor_style;     // the drawing's last visible act
  const char* up_key;   // the Up arrow for the program, in its cursor mode
};
void PrintTo(const DrawnScreen& drawn, std::ostream* out) { *out << drawn.command; }

class ResidentKittyRestoreTest : public ResidentKittyTest,
                                 public ::testing::WithParamInterface<DrawnScreen> {};

// The probe's known screen (colours, attributes, wide and combining
// characters, line graphics, margins, origin mode, a hidden cursor in a
// shape) as kitty shows it before the chord and after Esc; then the keys
// reach the program again, in its own cursor key mode.
TEST_P(ResidentKittyRestoreTest, TheScreenComesBackAsKittyShowedIt) {
  const DrawnScreen& drawn = GetParam();
  ASSERT_NO_FATAL_FAILURE(StartResident());
  ASSERT_NO_FATAL_FAILURE(Type(drawn.command));
  const auto done = [&](const TerminalEmulator& t) {
    return t.RowText(1) == drawn.title && !t.cursor().visible &&
           t.cursor().style == drawn.cursor_style;
  };
  ASSERT_TRUE(kitty_->WaitFor(done, "the probe's screen"));
  const std::unique_ptr<TerminalEmulator> before = kitty_->Screen();
  const std::string before_text = kitty_->GetText(true);
  const size_t mark = log_.Bytes().size();

  ASSERT_TRUE(OpenMenu(LeftChord(), "the chord"));
  ASSERT_NO_FATAL_FAILURE(LeaveMenuBackTo(*before, before_text));
  ASSERT_TRUE(display_->Tap("Up"));
  EXPECT_EQ(Printable(ReceivedThenMarker(mark)), Printable(drawn.up_key));
}

INSTANTIATE_TEST_SUITE_P(
    Screens, ResidentKittyRestoreTest,
    ::testing::Values(DrawnScreen{"Main", "draw main", "DIALMAP PROBE MAIN SCREEN", 4, "\x1b[A"},
                      DrawnScreen{"Alternate", "draw alt", "DIALMAP PROBE ALTERNATE SCREEN", 6,
                                  "\x1bOA"}),
    [](const ::testing::TestParamInfo<DrawnScreen>& param) {
      return std::string(param.param.name);
    });

TEST_F(ResidentKittyTest, ASecondCopyPrintsTheResidentCopysWordsAndEnds) {
  ASSERT_NO_FATAL_FAILURE(StartResident());
  ASSERT_NO_FATAL_FAILURE(Type("run $DIALMAP_BIN /R"));
  ASSERT_TRUE(kitty_->WaitForText("[exit 0]"));
  const std::unique_ptr<TerminalEmulator> screen = kitty_->Screen();
  EXPECT_EQ(screen->RowText(kPromptRow + 1), kAlreadyInstalled) << screen->Dump();
  EXPECT_EQ(screen->RowText(kPromptRow + 2), "") << screen->Dump();
  EXPECT_EQ(screen->RowText(kPromptRow + 3), "[exit 0]") << screen->Dump();
  // The first copy is still the resident one.
  EXPECT_TRUE(StateFileExists());
  ASSERT_TRUE(OpenMenu(LeftChord(), "the chord"));
}

TEST_F(ResidentKittyTest, UUninstallsAtTheSessionsCursorAndTheChordIsDeadAfterwards) {
  ASSERT_NO_FATAL_FAILURE(StartResident());
  ASSERT_TRUE(OpenMenu(LeftChord(), "the chord"));
  // U let go only once it has done its work, as a hand would: its release
  // comes after the host's flags are gone and reaches no one.
  ASSERT_TRUE(display_->Xdotool({"keydown", "u"}));
  ASSERT_TRUE(kitty_->WaitForText(kUninstalled));
  ASSERT_TRUE(display_->Xdotool({"keyup", "u"}));
  const std::unique_ptr<TerminalEmulator> screen = kitty_->Screen();
  EXPECT_EQ(screen->RowText(kPromptRow), "probe$") << screen->Dump();
  EXPECT_EQ(screen->RowText(kPromptRow + 1), "") << screen->Dump();
  EXPECT_EQ(screen->RowText(kPromptRow + 2), kUninstalled) << screen->Dump();
  // The prompt's row again, the cursor where it was on it.
  ASSERT_TRUE(kitty_->WaitFor(
      [](const TerminalEmulator& t) {
        return t.RowText(kPromptRow + 3) == "probe$" && t.cursor().row == kPromptRow + 3 &&
               t.cursor().col == 8;
      },
      "the prompt's row drawn again"));

  const size_t mark = log_.Bytes().size();
  ASSERT_TRUE(display_->Xdotool(LeftChord()));
  EXPECT_EQ(Printable(ReceivedThenMarker(mark)), "");
  EXPECT_FALSE(ResidentMenuShown(*kitty_->Screen()));
  EXPECT_FALSE(StateFileExists());
}

// Sequences of more parameters than the shadow's emulator holds, of the
// forms kitty and xterm take alike: the host lives on, and the screen
// comes back as kitty showed it.
TEST_F(ResidentKittyTest, SequencesOfManyParametersLeaveTheSessionAlive) {
  ASSERT_NO_FATAL_FAILURE(StartResident());
  ASSERT_NO_FATAL_FAILURE(Type("write \\e[0;1;3;4;5;7;9;31;42;1;3;4;5;7;9;31;42mX\\e[m"
                               "\\e[>;;;;;;;;;;;;;;;;;;;;cY"
                               "\\e[2;3:1:1:1:1:1:1:1:1:1:1:1:1:1:1:1:1:1HZ"));
  const auto shown = [](const TerminalEmulator& t) { return t.RowText(kPromptRow) == "probe$ XYZ"; };
  ASSERT_TRUE(kitty_->WaitFor(shown, "the session's output"));
  const std::unique_ptr<TerminalEmulator> before = kitty_->Screen();
  const std::string before_text = kitty_->GetText(true);
  ASSERT_TRUE(OpenMenu(LeftChord(), "the chord"));
  ASSERT_NO_FATAL_FAILURE(LeaveMenuBackTo(*before, before_text));
}

// The chord while the session is inside a title or a character it has
// not finished: kitty, which keeps a string open whatever comes but its
// end, still shows the menu, and afterwards the rest lands as it would
// have without it.
TEST_F(ResidentKittyTest, TheMenuComesUpOverATitleOrACharacterLeftUnfinished) {
  ASSERT_NO_FATAL_FAILURE(StartResident());
  const struct {
    const char* what;
    const char* before;  // typed to the probe
    const char* after;
    int row;
    const char* shown_before;
    const char* shown_after;
  } cases[] = {
      {"a title", "write T\\e]0;ti", "write tle\\x07itle", kPromptRow, "probe$ T",
       "probe$ Title"},
      {"a character", "write \\r\\nC\\xe6\\xbc", "write \\xa2!", kPromptRow + 1, "C",
       "C\u6f22!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto shows = [&](const char* text) {
      return [row = c.row, text](const TerminalEmulator& t) { return t.RowText(row) == text; };
    };
    ASSERT_NO_FATAL_FAILURE(Type(c.before));
    ASSERT_TRUE(kitty_->WaitFor(shows(c.shown_before), "the session's start"));
    ASSERT_TRUE(OpenMenu(LeftChord(), "the chord"));
    ASSERT_TRUE(display_->Tap("Escape"));
    ASSERT_TRUE(kitty_->WaitFor(
        [&](const TerminalEmulator& t) { return !ResidentMenuShown(t) && shows(c.shown_before)(t); },
        "the session's screen back"));
    ASSERT_NO_FATAL_FAILURE(Type(c.after));
    EXPECT_TRUE(kitty_->WaitFor(shows(c.shown_after), "the rest"));
  }
}

// What the README warns about: kitty keeps the letter of its own
// shortcuts, so the program sees Ctrl and Shift pressed and released alone.
TEST_F(ResidentKittyTest, KittysOwnCtrlShiftShortcutsOpenTheMenu) {
  ASSERT_NO_FATAL_FAILURE(StartResident({.keep_shortcuts = true}));
  const std::unique_ptr<TerminalEmulator> before = kitty_->Screen();
  const std::string before_text = kitty_->GetText(true);
  namespace x = xkeys;
  ASSERT_TRUE(OpenMenu(KeyArgs({x::kControlL, x::kShiftL, "c"}, {"c", x::kShiftL, x::kControlL}),
                       "Ctrl+Shift+C, kitty's copy"));
  ASSERT_NO_FATAL_FAILURE(LeaveMenuBackTo(*before, before_text));
  // Not one of the kitty_mod shortcuts: it names Ctrl+Shift itself.
  ASSERT_TRUE(OpenMenu(KeyArgs({x::kControlL, x::kShiftL, "Tab"}, {"Tab", x::kShiftL, x::kControlL}),
                       "Ctrl+Shift+Tab, kitty's previous tab"));
}

// The README's kitty.conf: kitty's shortcuts on Ctrl+Alt, Ctrl+Shift keys
// for the program, and the hot key still the hot key.
TEST_F(ResidentKittyTest, TheReadmesKittyConfKeepsKittysShortcutsFromTheMenu) {
  const std::string conf = ReadmeKittyConf();
  ASSERT_NE(conf, "") << "no kitty.conf block under \"kitty's own shortcuts\" in the README";
  ASSERT_NO_FATAL_FAILURE(StartResident({.keep_shortcuts = true, .kitty_conf = conf}));
  namespace x = xkeys;
  const struct {
    const char* what;
    std::vector<std::string> keys;
    std::string_view received;
  } cases[] = {
      {"Ctrl+Shift+C", KeyArgs({x::kControlL, x::kShiftL, "c"}, {"c", x::kShiftL, x::kControlL}),
       "\x03"},
      {"Ctrl+Shift+Tab", KeyArgs({x::kControlL, x::kShiftL, "Tab"}, {"Tab", x::kShiftL, x::kControlL}),
       "\x1b[Z"},
      // kitty's copy now: kitty keeps it.
      {"Ctrl+Alt+C", KeyArgs({x::kControlL, x::kAltL, "c"}, {"c", x::kAltL, x::kControlL}), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const size_t mark = log_.Bytes().size();
    ASSERT_TRUE(display_->Xdotool(c.keys));
    EXPECT_EQ(Printable(ReceivedThenMarker(mark)), Printable(c.received));
  }
  ASSERT_TRUE(OpenMenu(LeftChord(), "the chord"));
}

}  // namespace
}  // namespace dialmap::e2e
