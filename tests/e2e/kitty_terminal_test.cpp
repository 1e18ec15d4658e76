// The harness's terminal as a kitty-protocol terminal: the program's flags
// per screen buffer, the query answered in stream order, the sequences kept
// from libvterm however they are cut, the plain-xterm switch, and the keys
// in each flag set and modifier-bit style, checked against bytes kitty
// 0.26.5 sent on Xvfb for the same keys (real_terminal_e2e_test measures
// them afresh).
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "e2e/harness/pty_session.h"
#include "e2e/harness/terminal_emulator.h"

namespace dialmap::e2e {
namespace {

namespace k = kitty_keys;

constexpr const char* kDa1Answer = "\x1b[?1;2c";  // libvterm's

// Gives each test a fresh 25 by 80 terminal whose replies, both query answers and key bytes, are
// gathered in replies_.
class KittyTerminalTest : public ::testing::Test {
 protected:
  KittyTerminalTest() {
    term_.SetReplySink([this](std::string_view bytes) { replies_ += bytes; });
  }
  // What the terminal sent for `keys`, starting from flags `flags`.
  std::string Sent(int flags, const std::function<void(KittyKeyboard&)>& keys) {
    // CSI = replaces the flags in force without pushing, so repeated calls do not pile up entries.
    // Other modes, such as bracketed paste, stay as the test left them.
    term_.Feed("\x1b[=" + std::to_string(flags) + "u");
    replies_.clear();
    keys(term_.keyboard());
    return Printable(replies_);
  }

  TerminalEmulator term_{25, 80};
  std::string replies_;
};

TEST_F(KittyTerminalTest, FlagsKeptPerScreenAndQueryAnsweredInStreamOrder) {
  // Push, query and DA1 arrive in one Feed, so the expected string also proves the order of the
  // two answers.
  term_.Feed("\x1b[>1u\x1b[?u\x1b[c");
  EXPECT_EQ(Printable(replies_), Printable(std::string("\x1b[?1u") + kDa1Answer));
  term_.Feed("\x1b[?1049h");
  // The alternate screen starts with its own empty stack, although the main screen has 1 in force.
  EXPECT_EQ(term_.kitty_flags(), 0);
  term_.Feed("\x1b[>31u\x1b[>5u");
  EXPECT_EQ(term_.kitty_flags(), 5);
  EXPECT_EQ(term_.kitty_stacks().Pushes(ScreenBuffer::kAlternate), 2u);
  term_.Feed("\x1b[?1049l");
  EXPECT_EQ(term_.kitty_flags(), 1);
  // This pop acts on the main screen alone; the alternate one still has 5, checked below while it
  // is hidden.
  term_.Feed("\x1b[<u");
  EXPECT_EQ(term_.kitty_flags(), 0);
  EXPECT_EQ(term_.kitty_stacks().Pushes(ScreenBuffer::kMain), 0u);
  EXPECT_EQ(term_.kitty_stacks().Current(ScreenBuffer::kAlternate), 5);
  // The literal is split because c is a hex digit and would otherwise be read as part of the \x
  // escape.
  term_.Feed("\x1b" "c");  // a full reset empties both
  EXPECT_EQ(term_.kitty_stacks().Current(ScreenBuffer::kAlternate), 0);
}

// The second number of CSI = is how to apply the flags: by default they replace, 2 adds bits and 3
// removes them. So 5 with 2 added is 7, 7 without 2 is 5, and 3 with 8 added is 11. Popping more
// than was pushed leaves 0. After ten pushes the entries 3 to 10 remain: seven pops leave 3, eight
// leave 0.
TEST_F(KittyTerminalTest, SetPopAndAFullStackAsKittyHasThem) {
  struct Case {
    const char* output;
    int flags;
  } cases[] = {
      {"\x1b[=5u", 5},           {"\x1b[=5u\x1b[=2;2u", 7}, {"\x1b[=7u\x1b[=2;3u", 5},
      {"\x1b[>3u\x1b[=8;2u", 11}, {"\x1b[>3u\x1b[<5u", 0},    {"\x1b[=9u\x1b[>3u\x1b[<u", 9},
      // Eight entries at most: the ninth push drops the oldest, so nine
      // pops of the ten pushes leave nothing.
      {"\x1b[>1u\x1b[>2u\x1b[>3u\x1b[>4u\x1b[>5u\x1b[>6u\x1b[>7u\x1b[>8u\x1b[>9u\x1b[>10u"
       "\x1b[<7u", 3},
      {"\x1b[>1u\x1b[>2u\x1b[>3u\x1b[>4u\x1b[>5u\x1b[>6u\x1b[>7u\x1b[>8u\x1b[>9u\x1b[>10u"
       "\x1b[<8u", 0},
  };
  for (const Case& c : cases) {
    TerminalEmulator term(5, 20);
    term.Feed(c.output);
    EXPECT_EQ(term.kitty_flags(), c.flags) << Printable(c.output);
  }
}

// However the stream is cut, the controls act and never reach libvterm,
// and the text and other sequences around them land.
TEST_F(KittyTerminalTest, ControlsCutAnywhereStillActAndStayOffTheScreen) {
  // Flags 5 with 2 added give 7, which the query reports. After "abcd" the cursor report says
  // column 5. The cursor then moves to column 3 and is saved, '!' overwrites c, and after the
  // restore X overwrites '!', leaving "abXd". The doubled ESC at the end checks that the second
  // one still starts the push of 8.
  const std::string stream = "ab\x1b[>5u\x1b[=2;2ucd\x1b[?u\x1b[6n\x1b[1;3H\x1b" "7!\x1b" "8X\x1b\x1b[>8u";
  // Both ends are included, so the first and last rounds feed the stream uncut.
  for (size_t cut = 0; cut <= stream.size(); ++cut) {
    TerminalEmulator term(5, 20);
    std::string replies;
    term.SetReplySink([&](std::string_view bytes) { replies += bytes; });
    term.Feed(stream.substr(0, cut));
    term.Feed(stream.substr(cut));
    EXPECT_EQ(term.RowText(1), "abXd") << "cut at " << cut;
    EXPECT_EQ(Printable(replies), Printable("\x1b[?7u\x1b[1;5R")) << "cut at " << cut;
    EXPECT_EQ(term.kitty_flags(), 8) << "cut at " << cut;
  }
}

TEST_F(KittyTerminalTest, PlainXtermAnswersOnlyDa1AndKeepsLegacyKeys) {
  term_.set_kitty_protocol(false);
  // The push and the query get no answer, and the empty row checked at the end shows that they
  // drew nothing either.
  term_.Feed("\x1b[>31u\x1b[?u\x1b[c");
  EXPECT_EQ(Printable(replies_), Printable(kDa1Answer));
  replies_.clear();
  term_.keyboard().Chord({k::kLeftControl, 'a'});
  term_.keyboard().Tap(k::kEscape);
  EXPECT_EQ(Printable(replies_), "\\x01\\e");
  EXPECT_EQ(term_.RowText(1), "");
}

struct KeyCase {
  const char* what;
  int flags;
  ModifierBitStyle style;
  std::function<void(KittyKeyboard&)> keys;
  const char* sent;  // as Printable shows it
};

// The styles differ in whether a modifier's press already counts its own bit: a left Control press
// is 57442 with no modifiers in the first and 57442;5 in the second. Its release carries the bit
// in both.
constexpr auto kKitty = ModifierBitStyle::kOnReleaseOnly;
constexpr auto kOwnBit = ModifierBitStyle::kOnPressAndRelease;

// The expected strings read as key:shifted key, then modifiers:event, then text. Modifiers are 1
// plus the bits Shift 1, Alt 2, Control 4, Caps Lock 64 and Num Lock 128; event 2 is a repeat and
// 3 a release. Thus 49:33;2;33 is the key 1 with Shift, giving '!', and 6:3 is a release with
// Shift and Control held.
TEST_F(KittyTerminalTest, KeysInEachFlagSetAndModifierStyle) {
  const KeyCase cases[] = {
      // Flags 31, kitty's style: each as kitty 0.26.5 sent it on Xvfb.
      {"chord", 31, kKitty, [](auto& kb) { kb.Chord({k::kLeftControl, k::kLeftShift}); },
       "\\e[57442u\\e[57441;5u\\e[57441;6:3u\\e[57442;5:3u"},
      {"right chord, Shift released first", 31, kKitty,
       [](auto& kb) {
         kb.Chord({k::kRightControl, k::kRightShift}, {k::kRightShift, k::kRightControl});
       },
       "\\e[57448u\\e[57447;5u\\e[57447;6:3u\\e[57448;5:3u"},
      {"b", 31, kKitty, [](auto& kb) { kb.Tap('b'); }, "\\e[98;;98u\\e[98;1:3u"},
      {"ctrl+b", 31, kKitty, [](auto& kb) { kb.Chord({k::kLeftControl, 'b'}); },
       "\\e[57442u\\e[98;5u\\e[98;5:3u\\e[57442;5:3u"},
      {"ctrl+shift+a", 31, kKitty,
       [](auto& kb) { kb.Chord({k::kLeftControl, k::kLeftShift, 'a'}); },
       "\\e[57442u\\e[57441;5u\\e[97:65;6u\\e[97:65;6:3u\\e[57441;6:3u\\e[57442;5:3u"},
      {"shift+1, Shift up first", 31, kKitty,
       [](auto& kb) { kb.Chord({k::kLeftShift, '1'}, {k::kLeftShift, '1'}); },
       "\\e[57441u\\e[49:33;2;33u\\e[57441;2:3u\\e[49;1:3u"},
      {"alt+a", 31, kKitty, [](auto& kb) { kb.Chord({k::kLeftAlt, 'a'}); },
       "\\e[57443u\\e[97;3u\\e[97;3:3u\\e[57443;3:3u"},
      {"caps lock on, a, off", 31, kKitty,
       [](auto& kb) {
         // The first press comes before the lock is on and carries no bit; its release has 65,
         // which is 1 plus 64. The last release still has 65, although that tap turns the lock
         // off.
         kb.Tap(k::kCapsLock);
         kb.Tap('a');
         kb.Tap(k::kCapsLock);
       },
       "\\e[57358u\\e[57358;65:3u\\e[97;65;65u\\e[97;65:3u\\e[57358;65u\\e[57358;65:3u"},
      {"chord with Num Lock", 31, kKitty,
       [](auto& kb) {
         // Num Lock adds 128 throughout: 129 alone, 133 with Control, 134 with Shift as well.
         kb.SetLocks(kitty_mods::kNumLock);
         kb.Chord({k::kLeftControl, k::kLeftShift});
       },
       "\\e[57442;129u\\e[57441;133u\\e[57441;134:3u\\e[57442;133:3u"},
      {"repeat", 31, kKitty,
       [](auto& kb) {
         // The repeat carries the text again, the release does not. The modifier field is written
         // as 1 where an event type has to follow it.
         kb.Down('a');
         kb.Repeat('a');
         kb.Up('a');
       },
       "\\e[97;;97u\\e[97;1:2;97u\\e[97;1:3u"},
      {"functional", 31, kKitty,
       [](auto& kb) {
         // Arrows and function keys keep their letter or tilde endings; a release adds the 1 and
         // the modifier field to make room for the event type.
         for (KeyId key : {k::kEnter, k::kUp, k::F(3), k::F(5)}) kb.Tap(key);
         kb.Chord({k::kLeftControl, k::kUp});
       },
       "\\e[13u\\e[13;1:3u\\e[A\\e[1;1:3A\\e[R\\e[1;1:3R\\e[15~\\e[15;1:3~"
       "\\e[57442u\\e[1;5A\\e[1;5:3A\\e[57442;5:3u"},
      // The other style: the own bit on the press too.
      {"chord, own bit", 31, kOwnBit, [](auto& kb) { kb.Chord({k::kLeftControl, k::kLeftShift}); },
       "\\e[57442;5u\\e[57441;6u\\e[57441;6:3u\\e[57442;5:3u"},
      {"caps lock, own bit", 31, kOwnBit, [](auto& kb) { kb.Tap(k::kCapsLock); },
       "\\e[57358;65u\\e[57358;65:3u"},
      // Disambiguation only: text stays text, no releases, no lone modifiers.
      {"flags 1", 1, kKitty,
       [](auto& kb) {
         kb.Chord({k::kLeftShift, 'a'});
         kb.Chord({k::kLeftControl, 'a'});
         kb.Chord({k::kLeftControl, k::kLeftShift});
         // Of these four, Escape alone changes to a CSI u form; the others keep their single
         // bytes.
         for (KeyId key : {k::kEscape, k::kEnter, k::kTab, k::kBackspace}) kb.Tap(key);
       },
       "A\\e[97;5u\\e[27u\\r\\x09\\x7F"},
      {"flags 3", 3, kKitty,
       [](auto& kb) {
         // Flag 2 adds releases: a still goes out as text but its release is reported, while Enter
         // sends just \r.
         kb.Tap('a');
         kb.Tap(k::kEnter);
         kb.Chord({k::kLeftControl, 'a'});
       },
       "a\\e[97;1:3u\\r\\e[97;5u\\e[97;5:3u"},
      // Flags 0: legacy bytes, nothing for releases and lone modifiers.
      {"flags 0", 0, kKitty,
       [](auto& kb) {
         kb.Chord({k::kLeftControl, k::kLeftShift});
         kb.Chord({k::kLeftControl, 'a'});
         kb.Chord({k::kLeftShift, 'a'});
         kb.Chord({k::kLeftAlt, 'x'});
         for (KeyId key : {k::kEscape, k::kUp, k::F(1), k::kEnter}) kb.Tap(key);
       },
       "\\x01A\\ex\\e\\e[A\\eOP\\r"},
  };
  // Each case gets its own terminal, so locks, held keys and flags cannot carry over to the next.
  for (const KeyCase& c : cases) {
    TerminalEmulator term(25, 80);
    std::string sent;
    term.SetReplySink([&](std::string_view bytes) { sent += bytes; });
    term.Feed("\x1b[>" + std::to_string(c.flags) + "u");
    term.keyboard().set_style(c.style);
    c.keys(term.keyboard());
    EXPECT_EQ(Printable(sent), c.sent) << c.what;
  }
}

TEST_F(KittyTerminalTest, LegacyKeyPressesAndTextUnderKittyFlags) {
  EXPECT_EQ(Sent(0, [](KittyKeyboard& kb) { kb.Press(keys::Ctrl('x')); }), "\\x18");
  // With flags 31 one legacy key press becomes four events, Control around x. No style is set
  // here, and the 5 on the Control press shows that the default counts the own bit.
  EXPECT_EQ(Sent(31, [](KittyKeyboard& kb) { kb.Press(keys::Ctrl('x')); }),
            "\\e[57442;5u\\e[120;5u\\e[120;5:3u\\e[57442;5:3u");
  EXPECT_EQ(Sent(1, [](KittyKeyboard& kb) { kb.Press(keys::kEsc); }), "\\e[27u");
  EXPECT_EQ(Sent(0, [](KittyKeyboard& kb) { kb.Type("Hi\r"); }), "Hi\\r");
  // The control byte 0x03 is typed as Ctrl+C, hence 99;5, whereas plain letters and \r stay as
  // they are under flags 1.
  EXPECT_EQ(Sent(1, [](KittyKeyboard& kb) { kb.Type("Hi\x03\r"); }), "Hi\\e[99;5u\\r");
  // A capital is typed as Shift held around the h key, so its code is 104 with 72 as the shifted
  // one.
  EXPECT_EQ(Sent(31, [](KittyKeyboard& kb) { kb.Type("H\r"); }),
            "\\e[57441;2u\\e[104:72;2;72u\\e[104:72;2:3u\\e[57441;2:3u\\e[13u\\e[13;1:3u");
}

TEST_F(KittyTerminalTest, PasteBracketedOnlyWhenTheProgramAsked) {
  // Pasted text is not turned into key events even with flags 31; mode 2004 alone decides about
  // the brackets.
  EXPECT_EQ(Sent(31, [](KittyKeyboard& kb) { kb.Paste("a\rb"); }), "a\\rb");
  term_.Feed("\x1b[?2004h");
  EXPECT_EQ(Sent(31, [](KittyKeyboard& kb) { kb.Paste("a\rb"); }), "\\e[200~a\\rb\\e[201~");
}

TEST_F(KittyTerminalTest, FocusReportsOnlyWhenEnabled) {
  // Nothing may be sent before mode 1004 is set; afterwards losing the focus gives CSI O and
  // gaining it CSI I.
  term_.Focus(false);
  EXPECT_EQ(replies_, "");
  term_.Feed("\x1b[?1004h");
  term_.Focus(false);
  term_.Focus(true);
  EXPECT_EQ(Printable(replies_), "\\e[O\\e[I");
}

}  // namespace
}  // namespace dialmap::e2e
