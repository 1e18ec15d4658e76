// The hot key end to end: which key sequences open the menu over the
// session and which reach the shell, in both modifier-bit styles real
// terminals use. A sequence that fires leaves the child's input untouched;
// one that does not fire gives the child exactly its legacy bytes, and the
// command typed after it proves the menu stayed shut.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/resident_session.h"

namespace dialmap::e2e {
namespace {

namespace k = kitty_keys;

// One entry of a scripted key sequence. `kind` decides which other member counts: a paste reads
// `text`, the three key kinds read `key`, and the defaults fill whichever is not given. `text` is
// a bare pointer and owns nothing, so it has to outlive the step, as the string literals in the
// table do.
struct Step {
  enum Kind { kDown, kRepeat, kUp, kPaste } kind;
  KeyId key = 0;
  const char* text = "";
};

Step Down(KeyId key) { return {Step::kDown, key}; }
Step Repeat(KeyId key) { return {Step::kRepeat, key}; }
Step Up(KeyId key) { return {Step::kUp, key}; }
Step Paste(const char* text) { return {Step::kPaste, 0, text}; }

// One row of the table, filled by position: a row that sets `locks` has to spell out `child_gets`
// first, even when it fires and that text is not used.
struct ChordCase {
  const char* name;
  std::vector<Step> steps;
  bool fires;
  // Empty means the sequence has no legacy bytes at all, as with bare modifier keys. It is turned
  // into a string up to its first NUL, so a row cannot expect a zero byte here.
  const char* child_gets = "";  // when it does not fire
  // Lock bits switched on before the first step and cleared after the last.
  int locks = 0;
};

// The rows run in order in one session, so each row releases every key it presses; a key left down
// would colour the next row. Together they fix the rule: either Ctrl with either or both Shifts
// fires, in any order of press and release, and repeats, locks or a held Alt do not prevent it.
// Super, a letter or a paste in between does. Ctrl+Shift+A has to reach the child as the single
// byte 0x01, the legacy code of Ctrl+A.
const ChordCase kCases[] = {
    {"left Ctrl, left Shift", {Down(k::kLeftControl), Down(k::kLeftShift), Up(k::kLeftShift),
                               Up(k::kLeftControl)}, true},
    {"left Ctrl, right Shift", {Down(k::kLeftControl), Down(k::kRightShift), Up(k::kRightShift),
                                Up(k::kLeftControl)}, true},
    {"right Ctrl, left Shift", {Down(k::kRightControl), Down(k::kLeftShift), Up(k::kLeftShift),
                                Up(k::kRightControl)}, true},
    {"right Ctrl, right Shift", {Down(k::kRightControl), Down(k::kRightShift),
                                 Up(k::kRightShift), Up(k::kRightControl)}, true},
    {"Ctrl and both Shifts", {Down(k::kLeftControl), Down(k::kLeftShift), Down(k::kRightShift),
                              Up(k::kRightShift), Up(k::kLeftShift), Up(k::kLeftControl)}, true},
    {"both Shifts first, then Ctrl", {Down(k::kLeftShift), Down(k::kRightShift),
                                      Down(k::kRightControl), Up(k::kLeftShift),
                                      Up(k::kRightControl), Up(k::kRightShift)}, true},
    {"Shift pressed first", {Down(k::kLeftShift), Down(k::kLeftControl), Up(k::kLeftShift),
                             Up(k::kLeftControl)}, true},
    {"Ctrl released first", {Down(k::kLeftControl), Down(k::kLeftShift), Up(k::kLeftControl),
                             Up(k::kLeftShift)}, true},
    {"Shift first, Ctrl released first", {Down(k::kRightShift), Down(k::kRightControl),
                                          Up(k::kRightControl), Up(k::kRightShift)}, true},
    {"held long (repeats)", {Down(k::kLeftControl), Repeat(k::kLeftControl),
                             Down(k::kLeftShift), Repeat(k::kLeftShift), Repeat(k::kLeftShift),
                             Up(k::kLeftShift), Up(k::kLeftControl)}, true},
    {"Caps Lock on", {Down(k::kLeftControl), Down(k::kLeftShift), Up(k::kLeftShift),
                      Up(k::kLeftControl)}, true, "", kitty_mods::kCapsLock},
    {"Num Lock on", {Down(k::kRightControl), Down(k::kRightShift), Up(k::kRightControl),
                     Up(k::kRightShift)}, true, "", kitty_mods::kNumLock},
    {"Caps Lock pressed within", {Down(k::kLeftControl), Down(k::kCapsLock), Up(k::kCapsLock),
                                  Down(k::kLeftShift), Up(k::kLeftShift), Up(k::kLeftControl)},
     true},
    {"Alt held", {Down(k::kLeftAlt), Down(k::kLeftControl), Down(k::kLeftShift),
                  Up(k::kLeftShift), Up(k::kLeftControl), Up(k::kLeftAlt)}, true},
    {"right Alt held", {Down(k::kLeftShift), Down(k::kRightAlt), Down(k::kLeftControl),
                        Up(k::kRightAlt), Up(k::kLeftControl), Up(k::kLeftShift)}, true},

    {"Shift alone", {Down(k::kLeftShift), Up(k::kLeftShift)}, false},
    {"both Shifts alone", {Down(k::kLeftShift), Down(k::kRightShift), Up(k::kRightShift),
                           Up(k::kLeftShift)}, false},
    {"Ctrl alone", {Down(k::kRightControl), Up(k::kRightControl)}, false},
    {"Ctrl+Alt", {Down(k::kLeftControl), Down(k::kLeftAlt), Up(k::kLeftAlt),
                  Up(k::kLeftControl)}, false},
    {"Super held", {Down(k::kLeftSuper), Down(k::kLeftControl), Down(k::kLeftShift),
                    Up(k::kLeftShift), Up(k::kLeftControl), Up(k::kLeftSuper)}, false},
    {"Super pressed within", {Down(k::kLeftControl), Down(k::kLeftShift), Down(k::kRightSuper),
                              Up(k::kRightSuper), Up(k::kLeftShift), Up(k::kLeftControl)},
     false},
    {"Ctrl+Shift+A", {Down(k::kLeftControl), Down(k::kLeftShift), Down('a'), Up('a'),
                      Up(k::kLeftShift), Up(k::kLeftControl)}, false, "\x01"},
    {"Ctrl+Shift+A released in another order", {Down(k::kLeftShift), Down(k::kLeftControl),
                                                 Down('a'), Up(k::kLeftControl),
                                                 Up(k::kLeftShift), Up('a')}, false, "\x01"},
    {"a paste between the presses", {Down(k::kLeftControl), Paste("pasted"), Down(k::kLeftShift),
                                     Up(k::kLeftShift), Up(k::kLeftControl)},
     false, "\x1b[200~pasted\x1b[201~"},
};

// Sends the steps back to back without waiting for any effect, so the caller has to wait for the
// outcome itself.
void Play(PtySession& session, const std::vector<Step>& steps) {
  for (const Step& step : steps) {
    switch (step.kind) {
      case Step::kDown: session.keyboard().Down(step.key); break;
      case Step::kRepeat: session.keyboard().Repeat(step.key); break;
      case Step::kUp: session.keyboard().Up(step.key); break;
      case Step::kPaste: session.Paste(step.text); break;
    }
  }
}

// The parameter is the modifier-bit style, that is, whether a modifier key's own bit is already
// set in the report of its press or only in that of its release.
class ResidentChordTest : public ::testing::TestWithParam<ModifierBitStyle> {};

// Plays every row against a single resident session and compares the exact bytes the child
// received for it. A failed ASSERT ends the whole run for that style, since later rows would start
// from an unknown state; a wrong byte comparison is only recorded and the loop goes on.
TEST_P(ResidentChordTest, FiresOnCtrlWithShiftAloneAndOnNothingElse) {
  // Bracketed paste on, as a shell's line editor has it.
  ResidentSession resident({.init = "write \\e[?2004h\nprompt"});
  PtySession& session = resident.session();
  session.keyboard().set_style(GetParam());
  ASSERT_TRUE(resident.WaitInstalled());
  int mark = 0;
  for (const ChordCase& c : kCases) {
    SCOPED_TRACE(c.name);
    session.keyboard().SetLocks(c.locks);
    // The log only grows, so its length now marks where this row's bytes begin. The previous row
    // has already waited for its own command to arrive, which keeps late bytes from being counted
    // here.
    const std::string before = resident.log().Bytes();
    Play(session, c.steps);
    // Also undoes a lock toggled by the steps themselves, as in the row that presses Caps Lock,
    // before Esc and the command are typed.
    session.keyboard().SetLocks(0);
    if (c.fires) {
      // Esc must wait for the menu, and the command below must wait for the session's screen;
      // typed too early, either could go to the wrong receiver.
      ASSERT_TRUE(resident.WaitForMenu());
      session.keyboard().Tap(k::kEscape);
      ASSERT_TRUE(session.WaitFor([](const TerminalEmulator& t) { return !t.alt_screen(); },
                                  "the session's screen back"));
    }
    // Typed after the keys: it reaches the probe only if the menu is shut.
    const std::string command = "write m" + std::to_string(++mark) + "\\r\\n\r";
    // The final carriage return is cut off here but still expected in the log, because Command
    // ends the line itself. The number in the text differs for each row, so an earlier row's
    // command cannot be taken for this one.
    resident.Command(command.substr(0, command.size() - 1));
    ASSERT_TRUE(resident.log().WaitForReceived(session, command));
    // Equality, not a search, so a stray byte from the chord or from the Esc that closed the menu
    // fails the row too. For Ctrl+Shift+A, row 22, the child must have received 0x01, then `write
    // m22\r\n` with its backslashes as typed, then one carriage return.
    EXPECT_EQ(Printable(resident.log().Bytes().substr(before.size())),
              Printable(std::string(c.fires ? "" : c.child_gets) + command));
  }
}

INSTANTIATE_TEST_SUITE_P(BothStyles, ResidentChordTest,
                         ::testing::Values(ModifierBitStyle::kOnPressAndRelease,
                                           ModifierBitStyle::kOnReleaseOnly),
                         [](const auto& style) {
                           // The text becomes the last part of the test's name in place of an
                           // index. GoogleTest needs it to be unique and free of spaces and
                           // punctuation, and a third style would need a branch of its own here.
                           return style.param == ModifierBitStyle::kOnPressAndRelease
                                      ? std::string("BitOnPressAndRelease")
                                      : std::string("BitOnReleaseOnly");
                         });

}  // namespace
}  // namespace dialmap::e2e
