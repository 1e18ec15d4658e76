/*
 * Checks how a key event from the terminal is rewritten for the child program, which may have
 * asked for a simpler form than the host did. Each row of the two tables goes through Check: its
 * sequence is decoded to an event, encoded under the child's modes, and compared byte for byte.
 * One table is for a child without keyboard flags, the other for a child that has set some. The
 * decoder takes part in each row, so a failure may lie there as well as in the encoder.
 */
#include "platform/host/keys/child_key_encoder.h"

#include <gtest/gtest.h>

#include <string>

namespace dialmap {
namespace {

// Each event as a terminal sends it with all the host's flags pushed
// (CSI > 31 u): alternates, event types, text.
struct Case {
  const char* name;
  // Goes through DecodeKittyKey first and must decode, even in rows where the child is to get
  // nothing.
  const char* event;
  ChildKeyModes modes;
  // A std::string, since Ctrl+Space and Ctrl+@ are a single zero byte that a C string would lose.
  // Empty means that the child gets nothing, as for a key release it did not ask for.
  std::string bytes;
};

constexpr ChildKeyModes kNormal{};
// Affects cursor keys without modifiers: Up becomes ESC O A, while Ctrl+Up stays CSI 1;5A. Under
// the disambiguate flag even a plain Up keeps its CSI form.
constexpr ChildKeyModes kCursorApp{true, false, 0};
// Turns the keypad's 1 into ESC O q and its Enter into ESC O M. With Ctrl held the digit falls
// back to a plain "1", as there is no such form with a modifier.
constexpr ChildKeyModes kKeypadApp{false, true, 0};
// The flags are bits that add up: 1 disambiguate, 2 event types, 4 alternates, 8 all keys as
// escapes, 16 text. So Flags(10) is event types with all keys, and Flags(31) is everything.
ChildKeyModes Flags(int flags, bool cursor_app = false) { return {cursor_app, false, flags}; }

// The modifier field is one more than the sum of its bits: 5 is Ctrl (4), 6 Ctrl and Shift, 137
// Super (8) and Num Lock (128). Ctrl keeps the low five bits of a letter, so 99 gives 3. With
// Shift held the shifted key counts: 54:94 gives 94 & 31, which is 0x1e. Where the key itself has
// no control code, the base layout key serves: 1089 is Cyrillic, its base key 99 gives 3 again.
const Case kLegacyCases[] = {
    // text
    {"letter", "\x1b[97;;97u", kNormal, "a"},
    {"shifted text", "\x1b[50:64;2;64u", kNormal, "@"},
    {"shift without text", "\x1b[50:64;2u", kNormal, "@"},
    {"caps lock text", "\x1b[97;65;65u", kNormal, "A"},
    {"utf-8 text", "\x1b[233;;233u", kNormal, "\xc3\xa9"},
    {"composed text", "\x1b[0;;97:776u", kNormal, "a\xcc\x88"},
    {"repeat", "\x1b[120;1:2;120u", kNormal, "x"},
    {"super and locks do not show", "\x1b[120;137u", kNormal, "x"},
    // Ctrl, on the shifted key when Shift is held
    {"ctrl letter", "\x1b[99;5u", kNormal, "\x03"},
    {"ctrl shift letter", "\x1b[99:67;6u", kNormal, "\x03"},
    {"ctrl at", "\x1b[50:64;6u", kNormal, std::string(1, '\0')},
    {"ctrl brackets", "\x1b[91;5u", kNormal, "\x1b"},
    {"ctrl backslash", "\x1b[92;5u", kNormal, "\x1c"},
    {"ctrl caret", "\x1b[54:94;6u", kNormal, "\x1e"},
    {"ctrl underscore", "\x1b[45:95;6u", kNormal, "\x1f"},
    {"ctrl space", "\x1b[32;5u", kNormal, std::string(1, '\0')},
    {"ctrl digit without a code", "\x1b[49;5u", kNormal, "1"},
    {"ctrl on the base layout key", "\x1b[1089::99;5u", kNormal, "\x03"},
    // Alt as an ESC prefix
    {"alt letter", "\x1b[120;3u", kNormal, "\x1bx"},
    {"alt shift letter", "\x1b[120:88;4u", kNormal, "\x1bX"},
    {"ctrl alt letter", "\x1b[120;7u", kNormal, "\x1b\x18"},
    {"alt space", "\x1b[32;3u", kNormal, "\x1b "},
    // Enter, Tab, Backspace, Esc
    {"enter", "\x1b[13u", kNormal, "\r"},
    {"alt enter", "\x1b[13;3u", kNormal, "\x1b\r"},
    {"tab", "\x1b[9u", kNormal, "\t"},
    {"shift tab", "\x1b[9;2u", kNormal, "\x1b[Z"},
    {"alt shift tab", "\x1b[9;4u", kNormal, "\x1b\x1b[Z"},
    {"backspace", "\x1b[127u", kNormal, "\x7f"},
    {"ctrl backspace", "\x1b[127;5u", kNormal, "\b"},
    {"esc", "\x1b[27u", kNormal, "\x1b"},
    {"alt esc", "\x1b[27;3u", kNormal, "\x1b\x1b"},
    // cursor and editing keys
    {"up", "\x1b[A", kNormal, "\x1b[A"},
    {"up, application cursor", "\x1b[A", kCursorApp, "\x1bOA"},
    {"ctrl up, application cursor", "\x1b[1;5A", kCursorApp, "\x1b[1;5A"},
    {"shift home", "\x1b[1;2H", kNormal, "\x1b[1;2H"},
    {"end, application cursor", "\x1b[F", kCursorApp, "\x1bOF"},
    {"insert", "\x1b[2~", kNormal, "\x1b[2~"},
    {"ctrl delete", "\x1b[3;5~", kNormal, "\x1b[3;5~"},
    {"page down with caps lock", "\x1b[6;65~", kNormal, "\x1b[6~"},
    // function keys
    {"f1", "\x1b[P", kNormal, "\x1bOP"},
    {"f3", "\x1b[13~", kCursorApp, "\x1bOR"},
    {"ctrl f3", "\x1b[13;5~", kNormal, "\x1b[1;5R"},
    {"shift f4", "\x1b[1;2S", kNormal, "\x1b[1;2S"},
    {"f5", "\x1b[15~", kNormal, "\x1b[15~"},
    {"alt f12", "\x1b[24;3~", kNormal, "\x1b[24;3~"},
    {"f13", "\x1b[57376u", kNormal, ""},
    // the keypad
    {"keypad digit", "\x1b[57400;129;49u", kNormal, "1"},
    {"keypad digit, application keypad", "\x1b[57400;129;49u", kKeypadApp, "\x1bOq"},
    {"keypad enter", "\x1b[57414;129u", kNormal, "\r"},
    {"keypad enter, application keypad", "\x1b[57414;129u", kKeypadApp, "\x1bOM"},
    {"keypad plus, application keypad", "\x1b[57413;129;43u", kKeypadApp, "\x1bOk"},
    {"keypad ctrl digit, application keypad", "\x1b[57400;133u", kKeypadApp, "1"},
    {"keypad left (num lock off)", "\x1b[57417u", kCursorApp, "\x1bOD"},
    {"keypad delete", "\x1b[57426u", kKeypadApp, "\x1b[3~"},
    {"keypad begin", "\x1b[E", kNormal, "\x1b[E"},
    // nothing
    {"release", "\x1b[97;1:3u", kNormal, ""},
    {"enter release", "\x1b[13;1:3u", kNormal, ""},
    {"lone shift", "\x1b[57441;2u", kNormal, ""},
    {"caps lock key", "\x1b[57358;65u", kNormal, ""},
};

// Under the child's own flags: as the kitty keyboard protocol has it.
// Where kitty 0.26 differs from the protocol (F3 as CSI R, Enter's release
// as CR, keypad 1-8 left as keypad keys, multi-byte text dropped), the
// protocol is followed.
const Case kKittyCases[] = {
    // disambiguate
    {"text", "\x1b[97;;97u", Flags(1), "a"},
    {"ctrl letter", "\x1b[97;5u", Flags(1), "\x1b[97;5u"},
    {"ctrl letter with num lock", "\x1b[97;133u", Flags(1), "\x1b[97;133u"},
    {"esc", "\x1b[27u", Flags(1), "\x1b[27u"},
    {"enter", "\x1b[13u", Flags(1), "\r"},
    {"shift enter", "\x1b[13;2u", Flags(1), "\x1b[13;2u"},
    {"up", "\x1b[A", Flags(1, true), "\x1b[A"},
    {"up with caps lock", "\x1b[1;65A", Flags(1), "\x1b[1;65A"},
    {"f1", "\x1b[P", Flags(1), "\x1b[P"},
    {"f3", "\x1b[R", Flags(1), "\x1b[13~"},
    {"keypad digit", "\x1b[57400;129;49u", Flags(1), "1"},
    {"keypad left", "\x1b[57417u", Flags(1), "\x1b[57417u"},
    {"menu", "\x1b[57363u", Flags(1), "\x1b[57363u"},
    {"lone modifier", "\x1b[57441;2u", Flags(1), ""},
    {"release", "\x1b[97;1:3u", Flags(1), ""},
    // event types
    {"text release", "\x1b[97;1:3u", Flags(3), "\x1b[97;1:3u"},
    {"text repeat", "\x1b[97;1:2;97u", Flags(3), "a"},
    {"ctrl letter repeat", "\x1b[97;5:2u", Flags(3), "\x1b[97;5:2u"},
    {"enter release", "\x1b[13;1:3u", Flags(3), ""},
    {"legacy forms stay: ctrl letter", "\x1b[97;5u", Flags(2), "\x01"},
    {"legacy forms stay: ctrl letter release", "\x1b[97;5:3u", Flags(2), "\x1b[97;5:3u"},
    {"legacy forms stay: keypad digit", "\x1b[57402;129:3;51u", Flags(2), "\x1b[51;129:3u"},
    // all keys as escapes
    {"all: text", "\x1b[97;;97u", Flags(8), "\x1b[97u"},
    {"all: shifted", "\x1b[97:65;2;65u", Flags(8), "\x1b[97;2u"},
    {"all: enter", "\x1b[13u", Flags(8), "\x1b[13u"},
    {"all: shift esc", "\x1b[27;2u", Flags(8), "\x1b[27;2u"},
    {"all: up, application cursor", "\x1b[A", Flags(8, true), "\x1b[A"},
    {"all: lone shift", "\x1b[57441;2u", Flags(8), "\x1b[57441;2u"},
    {"all: enter release", "\x1b[13;1:3u", Flags(10), "\x1b[13;1:3u"},
    {"all: keypad digit", "\x1b[57400;129;49u", Flags(8), "\x1b[57400;129u"},
    // alternates and text
    {"alternates", "\x1b[97:65;2;65u", Flags(12), "\x1b[97:65;2u"},
    {"base layout key", "\x1b[1089::99;5u", Flags(12), "\x1b[1089::99;5u"},
    {"alternates only: text", "\x1b[97:65;2;65u", Flags(4), "A"},
    {"alternates only: ctrl shift letter", "\x1b[97:65;6u", Flags(4), "\x1b[97:65;6u"},
    {"alternates only: f1", "\x1b[P", Flags(4), "\x1bOP"},
    {"alternates only: menu", "\x1b[57363u", Flags(4), "\x1b[29~"},
    {"text only: ctrl on the base key", "\x1b[1089::99;5u", Flags(16), "\x03"},
    {"all with text", "\x1b[97:65;2;65u", Flags(24), "\x1b[97;2;65u"},
    {"all with text: two bytes", "\x1b[233;;233u", Flags(24), "\x1b[233;;233u"},
    {"everything: keypad digit", "\x1b[57400;129;49u", Flags(31), "\x1b[57400;129;49u"},
    {"everything: shifted release", "\x1b[97:65;2:3u", Flags(31), "\x1b[97:65;2:3u"},
};

void Check(const Case& c) {
  const std::optional<KittyKeyEvent> event = DecodeKittyKey(c.event);
  // Guards the dereference below. It leaves Check alone, so the loop goes on and one bad row does
  // not hide the rest.
  ASSERT_TRUE(event) << c.name;
  EXPECT_EQ(EncodeForChild(*event, c.modes), c.bytes) << c.name;
}

TEST(ChildKeyEncoderTest, Legacy) {
  // Locks and Super are dropped here: Page Down with 65, which is Caps Lock alone, comes out as a
  // bare CSI 6~.
  for (const Case& c : kLegacyCases) Check(c);
}

TEST(ChildKeyEncoderTest, KittyFlags) {
  // Without disambiguate the legacy forms stay: under Flags(2) a Ctrl+A press is still the byte 1,
  // and only its release becomes an escape. Enter's release is held back under Flags(3) but sent
  // under Flags(10), where the press is an escape too. Alternates show in escapes alone, so
  // Shift+A under Flags(4) is plain "A", while Ctrl+Shift+A is sent as 97:65;6. Some names stand
  // in both tables, "esc" and "up" for example; the test's own name tells which row failed.
  for (const Case& c : kKittyCases) Check(c);
}

}  // namespace
}  // namespace dialmap
