/*
 * Runs a table of byte reads through MenuInput and checks both the keys decoded and the raw bytes
 * handed back. Each case adds all its reads to a fresh input, may time out, takes keys, then calls
 * TakeRest. The rest depends on which key was taken last.
 */
#include "platform/terminal/menu_input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dialmap {
namespace {

using key::Char;

struct Case {
  const char* name;
  std::vector<std::string> reads;  // one Add each, the keys taken after all
  bool timeout;                    // then Timeout(), and the keys it gives taken
  std::vector<Key> keys;           // taken until the menu closes
  std::string rest;                // then left for the session
};

const Key kEsc = Char(key::kEsc);

const Case kCases[] = {
    {"digit, then text", {"9ls\r"}, false, {Char('9')}, "ls\r"},
    {"kitty Esc, its release and text",
     {"\x1b[27u\x1b[27;1:3u\x1b[108u"}, false, {kEsc}, "\x1b[27;1:3u\x1b[108u"},
    {"releases before the key are its own", {"\x1b[50;1:3u9\x1b[57441;2u"}, false, {Char('9')},
     "\x1b[57441;2u"},
    {"Esc found by the CR after it", {"\x1b\r"}, false, {kEsc}, "\r"},
    {"Esc found by a second one", {"\x1b\x1b[A"}, false, {kEsc}, "\x1b[A"},
    {"a sequence open at the close", {"9\x1b[1;"}, false, {Char('9')}, "\x1b[1;"},
    {"keys of several reads", {"1", "2", "9x"}, false, {Char('1'), Char('2'), Char('9')}, "x"},
    {"everything taken", {"12"}, false, {Char('1'), Char('2')}, ""},
    {"lone Esc at the timeout", {"\x1b"}, true, {kEsc}, ""},
    {"a cut kitty event dropped at the timeout", {"\x1b[57442;"}, true, {}, ""},
};

TEST(MenuInputTest, TheBytesAfterTheLastKeyTakenAreLeft) {
  for (const Case& c : kCases) {
    MenuInput input;
    for (const std::string& read : c.reads) input.Add(read);
    std::vector<Key> keys;
    // The bytes so far may still begin a longer sequence, so Next holds them back until Timeout
    // settles them.
    if (c.timeout) {
      EXPECT_FALSE(input.Next().has_value()) << c.name;
      EXPECT_TRUE(input.pending()) << c.name;
      input.Timeout();
    }
    // Stops at the expected count, since one more Next could take bytes meant for the rest:
    // "9ls\r" gives one key and leaves "ls\r". With no keys expected the loop is skipped.
    while (keys.size() < c.keys.size()) {
      const std::optional<Key> key = input.Next();
      // Too few keys end the loop and show up in the comparison below.
      if (!key) break;
      keys.push_back(*key);
    }
    EXPECT_EQ(keys, c.keys) << c.name;
    EXPECT_EQ(input.TakeRest(), c.rest) << c.name;
    EXPECT_FALSE(input.pending()) << c.name << ": not afresh";
    EXPECT_FALSE(input.Next().has_value()) << c.name << ": not afresh";
  }
}

}  // namespace
}  // namespace dialmap
