/*
 * Feeds KeyParser the bytes that terminals and pipes send and compares the keys that come out.
 * Most cases sit in one table: each gets a fresh parser, one Feed call for each string and, if
 * asked for, a closing Timeout, which settles what an unfinished sequence meant. Separate tests
 * cover what depends on the key source, when pending() holds, and a sequence that does not end.
 */
#include "platform/key_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dialmap {
namespace {

using key::Char;
using key::Extended;

// Splitting the input over several feeds checks that an open sequence survives from one call to
// the next, as when a read ends in the middle of it.
struct Case {
  const char* name;
  std::vector<std::string> feeds;  // one Feed call each
  bool timeout;                    // then Timeout()
  std::vector<Key> keys;
};

// Takes the PC's extended key codes as plain numbers: 59 is F1, 30 is Alt+A, 120 is Alt+1. The
// cast is needed because codes such as 133 for F11 do not fit a signed char.
Key Scan(int code) { return Extended(static_cast<char>(code)); }

// These two stand before kCases because globals in one file are initialised in order and the table
// copies them.
const Key kEsc = Char(key::kEsc);
const Key kEnter = Char(key::kEnter);

// Some literals are split, as "\x1b" "A", because a hex escape swallows all hex digits after it.
// In the kitty form 97;1:3u, 97 is the key, 1 means no modifier and 3 is a release, which gives no
// key; event 2 is a repeat and gives another 'a'. In 101:69;2;201u the text field 201 wins over
// the key: it is É, code 144 in code page 437. The overlong pair C1 81 would decode to 'A' and
// must give nothing.
const Case kCases[] = {
    // plain and control keys
    {"letter", {"a"}, false, {Char('a')}},
    {"several letters", {"818"}, false, {Char('8'), Char('1'), Char('8')}},
    {"cr", {"\r"}, false, {kEnter}},
    {"lf", {"\n"}, false, {kEnter}},
    {"cr lf is one enter", {"\r\n"}, false, {kEnter}},
    {"cr lf split", {"\r", "\n"}, false, {kEnter}},
    {"two lf", {"\n\n"}, false, {kEnter, kEnter}},
    {"two cr", {"\r\r"}, false, {kEnter, kEnter}},
    {"del is backspace", {"\x7f"}, false, {Char(key::kBackspace)}},
    {"bs is backspace", {"\b"}, false, {Char(key::kBackspace)}},
    {"tab", {"\t"}, false, {Char(key::kTab)}},
    {"ctrl letters", {"\x01\x03\x1a"}, false, {Char(1), Char(3), Char(26)}},
    {"ctrl at", {std::string(1, '\0')}, false, {Scan(3)}},

    // cursor and editing keys, CSI and SS3 forms
    {"csi arrows", {"\x1b[A\x1b[B\x1b[D\x1b[C"}, false,
     {Scan(key::kUp), Scan(key::kDown), Scan(key::kLeft), Scan(key::kRight)}},
    {"ss3 arrows", {"\x1bOA\x1bOB\x1bOD\x1bOC"}, false,
     {Scan(key::kUp), Scan(key::kDown), Scan(key::kLeft), Scan(key::kRight)}},
    {"home end letters", {"\x1b[H\x1b[F\x1bOH\x1bOF"}, false,
     {Scan(key::kHome), Scan(key::kEnd), Scan(key::kHome), Scan(key::kEnd)}},
    {"home end numbers", {"\x1b[1~\x1b[4~\x1b[7~\x1b[8~"}, false,
     {Scan(key::kHome), Scan(key::kEnd), Scan(key::kHome), Scan(key::kEnd)}},
    {"page ins del", {"\x1b[5~\x1b[6~\x1b[2~\x1b[3~"}, false,
     {Scan(key::kPageUp), Scan(key::kPageDown), Scan(key::kInsert), Scan(key::kDelete)}},
    {"modifiers ignored", {"\x1b[1;5A\x1b[5;3~\x1b[1;2P\x1b[3;5~"}, false,
     {Scan(key::kUp), Scan(key::kPageUp), Scan(key::kF1), Scan(key::kDelete)}},
    {"shift tab", {"\x1b[Z"}, false, {Scan(15)}},
    {"rxvt modified keys", {"\x1b[2$\x1b[5^\x1b[3@\x1bOa"}, false,
     {Scan(key::kInsert), Scan(key::kPageUp), Scan(key::kDelete), Scan(key::kUp)}},

    // function keys
    {"ss3 f1-f4", {"\x1bOP\x1bOQ\x1bOR\x1bOS"}, false, {Scan(59), Scan(60), Scan(61), Scan(62)}},
    {"csi f1-f5", {"\x1b[11~\x1b[12~\x1b[13~\x1b[14~\x1b[15~"}, false,
     {Scan(59), Scan(60), Scan(61), Scan(62), Scan(63)}},
    {"csi f6-f10", {"\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~"}, false,
     {Scan(64), Scan(65), Scan(66), Scan(67), Scan(68)}},
    {"linux console f1-f5", {"\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E"}, false,
     {Scan(59), Scan(60), Scan(61), Scan(62), Scan(63)}},
    {"f11 f12", {"\x1b[23~\x1b[24~"}, false, {Scan(133), Scan(134)}},
    {"keypad application mode", {"\x1bOM\x1bOp\x1bOy\x1bOk"}, false,
     {kEnter, Char('0'), Char('9'), Char('+')}},

    // sequences that are no keys are swallowed whole
    {"unknown tilde number", {"\x1b[99~x"}, false, {Char('x')}},
    {"paste bracket", {"\x1b[200~"}, false, {}},
    {"mouse report", {"\x1b[<0;12;5M"}, false, {}},
    {"private reply", {"\x1b[?1;2c"}, false, {}},
    {"intermediate byte", {"\x1b[2 qx"}, false, {Char('x')}},
    {"unknown ss3", {"\x1bOz"}, false, {}},
    {"unknown linux key", {"\x1b[[Z"}, false, {}},
    {"esc restarts a sequence", {"\x1b[1\x1b[B"}, false, {Scan(key::kDown)}},

    // Esc
    {"lone esc after the timeout", {"\x1b"}, true, {kEsc}},
    {"no esc before the timeout", {"\x1b"}, false, {}},
    {"esc esc", {"\x1b\x1b"}, true, {kEsc, kEsc}},
    {"esc before a sequence", {"\x1b\x1b[A"}, false, {kEsc, Scan(key::kUp)}},
    {"esc before enter", {"\x1b\r"}, false, {kEsc, kEnter}},
    {"alt letters and digits", {"\x1bx", "\x1b" "A", "\x1b" "1", "\x1b" "0"}, false,
     {Scan(45), Scan(30), Scan(120), Scan(129)}},
    {"alt punctuation", {"\x1b-"}, false, {}},
    {"alt O after the timeout", {"\x1bO"}, true, {Scan(24)}},
    {"cut csi after the timeout", {"\x1b[1;"}, true, {}},

    // split feeds
    {"csi split", {"\x1b", "[", "A"}, false, {Scan(key::kUp)}},
    {"csi split in parameters", {"\x1b[1;", "5A"}, false, {Scan(key::kUp)}},
    {"tilde split", {"\x1b[2", "1~"}, false, {Scan(68)}},
    {"utf8 split", {"\xc3", "\xa9"}, false, {Char(static_cast<char>(130))}},

    // a kitty keyboard protocol terminal: presses read as keys, releases and
    // the modifier keys' own events as none
    {"kitty release", {"\x1b[1;1:3A"}, false, {}},
    {"kitty press repeat release", {"\x1b[97;;97u\x1b[97;1:2;97u\x1b[97;1:3u"}, false,
     {Char('a'), Char('a')}},
    {"kitty ctrl letter", {"\x1b[97;5u"}, false, {Char(1)}},
    {"kitty lone modifiers", {"\x1b[57442u\x1b[57441;5u\x1b[57441;6:3u\x1b[57442;5:3u"}, false, {}},
    {"kitty functional keys", {"\x1b[13u\x1b[27u\x1b[A\x1b[1;1:2B\x1b[3~\x1b[R\x1b[1;5:3R"}, false,
     {kEnter, kEsc, Scan(key::kUp), Scan(key::kDown), Scan(key::kDelete), Scan(61)}},
    {"kitty text", {"\x1b[101:69;2;201u"}, false, {Char(static_cast<char>(144))}},
    {"kitty split", {"\x1b[57441", ";2:3u", "\x1b[9", "8;1:3u"}, false, {}},
    {"kitty flags answer", {"\x1b[?31u"}, false, {}},

    // typed UTF-8
    {"cp437 letters", {"é", "ñü"}, false,
     {Char(static_cast<char>(130)), Char(static_cast<char>(164)), Char(static_cast<char>(129))}},
    {"no cp437 form", {"€x"}, false, {Char('x')}},
    {"control picture", {"→"}, false, {}},
    {"overlong", {"\xc1\x81"}, false, {}},
    {"stray continuation", {"\x80" "a"}, false, {Char('a')}},
    {"truncated then ascii", {"\xc3" "a"}, false, {Char('a')}},
    {"truncated at the timeout", {"\xe2\x82"}, true, {}},
};

TEST(KeyParserTest, Table) {
  for (const Case& c : kCases) {
    // A fresh parser keeps a sequence left open by one case, such as a lone Esc without a timeout,
    // out of the next. The pipe source matters, as the table expects a line feed to be Enter.
    KeyParser parser(KeySource::kPipe);
    std::vector<Key> keys;
    for (const std::string& feed : c.feeds) {
      // Keys from all feeds are joined, so a case fixes their order but not which call delivered
      // them.
      for (Key& k : parser.Feed(feed)) keys.push_back(k);
    }
    if (c.timeout) {
      for (Key& k : parser.Timeout()) keys.push_back(k);
      // Holds even where the timeout gives no key, as for the cut "\x1b[1;". It is checked only
      // here because cases without a timeout may rightly end with a sequence open.
      EXPECT_FALSE(parser.pending()) << c.name;
    }
    EXPECT_EQ(keys, c.keys) << c.name;
  }
}

// A terminal sends CR for Enter; its LF is Ctrl+J, a control character
// like any other. Keys from a pipe end their lines with LF or CR LF.
TEST(KeyParserTest, LineFeedIsEnterOnlyFromAPipe) {
  struct SourceCase {
    KeySource source;
    std::string bytes;
    std::vector<Key> keys;
  };
  // CR LF shows the difference: from a pipe it is one line end and so one Enter, from a terminal
  // it is Enter followed by a separate Ctrl+J.
  const SourceCase cases[] = {
      {KeySource::kPipe, "\n", {kEnter}},
      {KeySource::kPipe, "\r\n", {kEnter}},
      {KeySource::kTerminal, "\n", {Char('\n')}},
      {KeySource::kTerminal, "\r\n", {kEnter, Char('\n')}},
      {KeySource::kTerminal, "\r", {kEnter}},
  };
  for (const SourceCase& c : cases) {
    KeyParser parser(c.source);
    // PrintToString writes control characters as escapes; printed raw, they would garble the
    // failure message.
    EXPECT_EQ(parser.Feed(c.bytes), c.keys) << testing::PrintToString(c.bytes);
  }
}

// Sends "\x1b[1;5B" in three parts. pending() must hold after the first two, so that a caller
// knows a timeout is still needed, and drop with the final byte.
TEST(KeyParserTest, PendingOnlyWhileASequenceIsOpen) {
  KeyParser parser(KeySource::kPipe);
  EXPECT_TRUE(parser.Feed("\x1b").empty());
  EXPECT_TRUE(parser.pending());
  EXPECT_TRUE(parser.Feed("[1;").empty());
  EXPECT_TRUE(parser.pending());
  EXPECT_EQ(parser.Feed("5B"), std::vector<Key>{Extended(key::kDown)});
  EXPECT_FALSE(parser.pending());
  // With nothing open a timeout must stay silent, above all not report an Esc.
  EXPECT_TRUE(parser.Timeout().empty());
}

TEST(KeyParserTest, EndlessSequenceDoesNotGrowTheBuffer) {
  KeyParser parser(KeySource::kPipe);
  parser.Feed("\x1b[");
  // 8000 parameter bytes in all, far more than a real key sequence has.
  for (int i = 0; i < 1000; ++i) parser.Feed(";;;;;;;;");
  EXPECT_TRUE(parser.pending());  // still swallowing, within its bound
  // The final byte closes the sequence but must not be read as Up, since its parameters went past
  // the bound. The letter after it is ordinary typing again, which shows that the parser has
  // recovered.
  EXPECT_TRUE(parser.Feed("A").empty());
  EXPECT_EQ(parser.Feed("a"), std::vector<Key>{Char('a')});
}

}  // namespace
}  // namespace dialmap
