/*
 * Checks two steps of keyboard input apart from each other: decoding a terminal's escape sequence
 * into a KittyKeyEvent, and mapping such an event to the Key that a program reads. Both are tables
 * walked by a short loop, and the builders Event, WithAlternates and WithText nest, so that a case
 * names just the fields that matter to it. The second table builds its events by hand instead of
 * decoding them, so a failure there does not depend on the decoder. In both tables nullopt is an
 * expected result: the sequence is no key event, or the event gives no key.
 */
#include "platform/kitty_keys.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

namespace dialmap {

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// KittyKeyEvent and outside the unnamed one below. Modifiers are printed plus one, as a sequence
// carries them, so a failure can be compared with the table: Ctrl prints as 5. Text shows up by
// its length alone.
void PrintTo(const KittyKeyEvent& e, std::ostream* os) {
  *os << e.number << ':' << e.shifted << ':' << e.base_layout << ';' << e.modifiers + 1 << ':'
      << static_cast<int>(e.type) << ';' << e.text.size() << " code points " << e.final_byte;
}

namespace {

using key::Char;
using key::Extended;

// The fields not set here (shifted, base_layout, text) keep the defaults of the struct, which the
// cases take to mean "not sent".
KittyKeyEvent Event(uint32_t number, char final_byte, int modifiers = 0,
                    KeyEventType type = KeyEventType::kPress) {
  KittyKeyEvent event;
  event.number = number;
  event.final_byte = final_byte;
  event.modifiers = modifiers;
  event.type = type;
  return event;
}

// Takes the event by value and returns it, so the builders can wrap one another. A 0 stands for an
// alternate that the sequence leaves empty: "1089::99" has shifted 0 and base_layout 99.
KittyKeyEvent WithAlternates(KittyKeyEvent event, uint32_t shifted, uint32_t base) {
  event.shifted = shifted;
  event.base_layout = base;
  return event;
}

KittyKeyEvent WithText(KittyKeyEvent event, std::u32string text) {
  event.text = std::move(text);
  return event;
}

constexpr int kShift = kitty::kShift;
constexpr int kCtrl = kitty::kCtrl;
constexpr auto kRepeat = KeyEventType::kRepeat;
constexpr auto kRelease = KeyEventType::kRelease;

struct DecodeCase {
  const char* sequence;
  std::optional<KittyKeyEvent> event;
};

// A full sequence is number:shifted:base, then modifiers:type, then text, parted by semicolons.
// Modifiers travel plus one: "6:2" is 5, Shift (1) and Ctrl (4), on a repeat, and 193 is 192, Caps
// Lock (64) and Num Lock (128). An empty modifiers field counts as 1, so "97;:1u" is a plain
// press. A form ending in a letter has number 1, sent or not, which is why "2A" is refused. "1;5R"
// is refused because a cursor report for row 1, column 5 has the same bytes; the ":3" of a release
// removes the doubt.
const DecodeCase kDecodeCases[] = {
    // the forms and their defaults
    {"\x1b[97u", Event(97, 'u')},
    {"\x1b[97;5u", Event(97, 'u', kCtrl)},
    {"\x1b[97;1:3u", Event(97, 'u', 0, kRelease)},
    {"\x1b[97;6:2u", Event(97, 'u', kShift | kCtrl, kRepeat)},
    {"\x1b[97;:1u", Event(97, 'u')},
    {"\x1b[97:65;2;65u", WithText(WithAlternates(Event(97, 'u', kShift), 65, 0), U"A")},
    {"\x1b[1089::99;5u", WithAlternates(Event(1089, 'u', kCtrl), 0, 99)},
    {"\x1b[0;;97:776u", WithText(Event(0, 'u'), U"a\u0308")},
    {"\x1b[57441;2:3u", Event(kitty::kLeftShift, 'u', kShift, kRelease)},
    {"\x1b[97;193u", Event(97, 'u', kitty::kCapsLock | kitty::kNumLock)},
    {"\x1b[97;256u", Event(97, 'u', 255)},
    // functional forms
    {"\x1b[A", Event(1, 'A')},
    {"\x1b[1;5A", Event(1, 'A', kCtrl)},
    {"\x1b[;5D", Event(1, 'D', kCtrl)},
    {"\x1b[1;1:3H", Event(1, 'H', 0, kRelease)},
    {"\x1b[3;2~", Event(3, '~', kShift)},
    {"\x1b[57427~", Event(kitty::kKeypadBegin, '~')},
    {"\x1b[E", Event(1, 'E')},
    {"\x1b[S", Event(1, 'S')},
    // F3 as kitty 0.26 sends it, where no cursor report looks the same
    {"\x1b[R", Event(1, 'R')},
    {"\x1b[1;5:3R", Event(1, 'R', kCtrl, kRelease)},
    {"\x1b[1;5R", std::nullopt},
    // no key events
    {"\x1b[?31u", std::nullopt},
    {"\x1b[>1u", std::nullopt},
    {"\x1b[12;40R", std::nullopt},
    {"\x1b[I", std::nullopt},
    {"\x1b[<0;12;5M", std::nullopt},
    {"\x1b[200~", Event(200, '~')},  // a paste bracket is the splitter's business
    {"\x1bOA", std::nullopt},
    {"\x1b[2 q", std::nullopt},
    // malformed
    {"\x1b[u", std::nullopt},
    {"\x1b[~", std::nullopt},
    {"\x1b[2A", std::nullopt},
    {"\x1b[97;0u", std::nullopt},
    {"\x1b[97;257u", std::nullopt},
    {"\x1b[97;1:4u", std::nullopt},
    {"\x1b[97;1:0u", std::nullopt},
    {"\x1b[1114112u", std::nullopt},
    {"\x1b[99999999999u", std::nullopt},
    {"\x1b[97:1:2:3u", std::nullopt},
    {"\x1b[97;1;97;1u", std::nullopt},
    {"\x1b[97;1;55296u", std::nullopt},
    {"\x1b[97;1;97:u", std::nullopt},
    {"\x1b[97;1;:97u", std::nullopt},
    {"\x1b[", std::nullopt},
    {"", std::nullopt},
};

// The malformed cases sit at the edges of the ranges. Modifiers run from 1 to 256, so 0 and 257
// fail; event types run from 1 to 3. 1114112 is 0x110000, one past the last Unicode code point,
// and 55296 is 0xD800, the first surrogate, which is no character.
TEST(KittyKeysTest, Decode) {
  for (const DecodeCase& c : kDecodeCases) {
    // PrintToString escapes the control bytes, so a failure does not send raw escape sequences to
    // the terminal that shows the test log.
    EXPECT_EQ(DecodeKittyKey(c.sequence), c.event) << testing::PrintToString(std::string(c.sequence));
  }
}

TEST(KittyKeysTest, ModifierKeys) {
  // The lock keys count as modifiers too, although their codes lie apart from the run that begins
  // with kLeftShift.
  for (uint32_t n : {kitty::kLeftShift, kitty::kRightControl, kitty::kLeftSuper, kitty::kIsoLevel5Shift,
                     kitty::kCapsLockKey, kitty::kNumLockKey, kitty::kScrollLockKey}) {
    EXPECT_TRUE(IsModifierKey(Event(n, 'u'))) << n;
  }
  // 57440 and 57455 are the neighbours of the run from kLeftShift (57441) to kIsoLevel5Shift, so
  // an off-by-one at either end is caught.
  for (uint32_t n : {97u, kitty::kMenuKey, kitty::kKeypadBegin, 57440u, 57455u}) {
    EXPECT_FALSE(IsModifierKey(Event(n, 'u'))) << n;
  }
  // The final byte matters as well as the number: the same code ending in '~' is no modifier key.
  EXPECT_FALSE(IsModifierKey(Event(kitty::kLeftShift, '~')));
}

// Codes go up to 134 here, beyond a signed char, so the cast may give a negative value; the bit
// pattern of the byte is what counts.
Key Scan(int code) { return Extended(static_cast<char>(code)); }

struct ProgramCase {
  const char* name;
  KittyKeyEvent event;
  std::optional<Key> key;
};

// Text decides first; without it Shift takes the shifted alternate, or turns 'a' into 'A' if there
// is none. Ctrl with a letter gives its place in the alphabet, so 'c' gives 3, while Ctrl+2 is an
// extended key. For Cyrillic 1089 the base layout 'c' is used, so shortcuts work on other layouts.
// A release gives no key even when it carries text, or a keystroke would count twice.
const ProgramCase kProgramCases[] = {
    // text
    {"letter", WithText(Event('a', 'u'), U"a"), Char('a')},
    {"letter without text", Event('a', 'u'), Char('a')},
    {"shift through shifted", WithAlternates(Event('2', 'u', kShift), '@', 0), Char('@')},
    {"shift without shifted", Event('a', 'u', kShift), Char('A')},
    {"caps lock text", WithText(Event('a', 'u', kitty::kCapsLock), U"A"), Char('A')},
    {"cp437 letter", WithText(Event(0xe9, 'u'), U"\u00e9"), Char(static_cast<char>(130))},
    {"not in cp437", WithText(Event(0x20ac, 'u'), U"\u20ac"), std::nullopt},
    {"two code points", WithText(Event(0, 'u'), U"a\u0308"), std::nullopt},
    {"repeat", WithText(Event('x', 'u', 0, kRepeat), U"x"), Char('x')},
    {"release", WithText(Event('x', 'u', 0, kRelease), U"x"), std::nullopt},
    {"super ignored", Event('x', 'u', kitty::kSuper), Char('x')},
    // Ctrl and Alt act on the physical key
    {"ctrl letter", Event('c', 'u', kCtrl), Char(3)},
    {"ctrl shift letter", WithAlternates(Event('c', 'u', kCtrl | kShift), 'C', 0), Char(3)},
    {"ctrl bracket", Event('[', 'u', kCtrl), Char(27)},
    {"ctrl 6", Event('6', 'u', kCtrl), Char(30)},
    {"ctrl minus", Event('-', 'u', kCtrl), Char(31)},
    {"ctrl 2", Event('2', 'u', kCtrl), Scan(3)},
    {"ctrl 1", Event('1', 'u', kCtrl), std::nullopt},
    {"ctrl cyrillic", WithAlternates(Event(1089, 'u', kCtrl), 0, 'c'), Char(3)},
    {"ctrl alt", Event('c', 'u', kCtrl | kitty::kAlt), std::nullopt},
    {"alt letter", Event('x', 'u', kitty::kAlt), Scan(45)},
    {"alt shift digit", Event('1', 'u', kitty::kAlt | kShift), Scan(120)},
    {"alt punctuation", Event('-', 'u', kitty::kAlt), std::nullopt},
    // functional keys: modifiers do not matter but for Shift+Tab
    {"enter", Event(13, 'u'), Char(key::kEnter)},
    {"escape", Event(27, 'u'), Char(key::kEsc)},
    {"backspace", Event(127, 'u', kCtrl), Char(key::kBackspace)},
    {"tab", Event(9, 'u'), Char(key::kTab)},
    {"shift tab", Event(9, 'u', kShift), Scan(15)},
    {"ctrl up", Event(1, 'A', kCtrl), Scan(key::kUp)},
    {"home forms", Event(7, '~'), Scan(key::kHome)},
    {"end", Event(1, 'F'), Scan(key::kEnd)},
    {"page down", Event(6, '~'), Scan(key::kPageDown)},
    {"insert", Event(2, '~'), Scan(key::kInsert)},
    {"f1", Event(1, 'P'), Scan(59)},
    {"f3 new form", Event(13, '~'), Scan(61)},
    {"f10", Event(21, '~'), Scan(68)},
    {"f11 f12", Event(23, '~', kShift), Scan(133)},
    {"f12", Event(24, '~'), Scan(134)},
    {"f13", Event(57376, 'u'), std::nullopt},
    {"menu", Event(kitty::kMenuKey, 'u'), std::nullopt},
    {"lone modifier", Event(kitty::kLeftControl, 'u', kCtrl), std::nullopt},
    {"caps lock key", Event(kitty::kCapsLockKey, 'u'), std::nullopt},
    // the keypad as the keys it stands for
    {"keypad digit", WithText(Event(kitty::kKeypad0 + 7, 'u'), U"7"), Char('7')},
    {"keypad digit without text", Event(kitty::kKeypad0, 'u'), Char('0')},
    {"keypad operator", Event(kitty::kKeypadMultiply, 'u'), Char('*')},
    {"keypad enter", Event(kitty::kKeypadEnter, 'u'), Char(key::kEnter)},
    {"keypad left", Event(kitty::kKeypadLeft, 'u'), Scan(key::kLeft)},
    {"keypad page up", Event(57421, 'u'), Scan(key::kPageUp)},
    {"keypad delete", Event(kitty::kKeypadDelete, 'u'), Scan(key::kDelete)},
    {"keypad begin", Event(kitty::kKeypadBegin, 'u'), std::nullopt},
};

TEST(KittyKeysTest, ProgramKeys) {
  // The comparison is between optionals, so a nullopt case also fails if some key comes out.
  for (const ProgramCase& c : kProgramCases) EXPECT_EQ(ProgramKeyOf(c.event), c.key) << c.name;
}

}  // namespace
}  // namespace dialmap
