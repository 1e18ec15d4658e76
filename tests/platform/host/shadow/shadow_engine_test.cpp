// What the engine does that the shadow on libvterm's state does not (the
// behaviour both share is in shadow_screen_test.cpp, SGR in
// shadow_sgr_test.cpp): any number of parameters, and where it follows
// xterm over libvterm 0.1.4; and it allocates nothing once running.
#include "platform/host/shadow/shadow_engine.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "allocation_count.h"
#include "platform/host/vterm_reference.h"

namespace dialmap {
namespace {

using testing::ShadowRow;

// Checks on the screen after the bytes, fed one at a time.
struct Case {
  const char* name;
  std::string bytes;
  std::function<void(const ShadowView&)> check;
};

const std::string kManyParams = [] {
  std::string params;
  for (int n = 0; n < 100; ++n) params += "0;";
  return params;
}();

const Case kCases[] = {
    {"a hundred parameters, all read", "\x1b[" + kManyParams + "1mx\x1b[3;4;5;6;7;8;9;10;11;12;13;14;15;16;17;18;19H",
     [](const ShadowView& s) {
       EXPECT_TRUE(s.At(0, 0).pen.bold);
       EXPECT_EQ(s.cursor().row, 2);
       EXPECT_EQ(s.cursor().col, 3);
     }},
    {"a sequence too long to hold is cut there, the parameter cut left out",
     "ab\x1b[3;" + std::string(400, '1') + ";" + std::string(400, '2') + "Hc",
     [](const ShadowView& s) { EXPECT_EQ(ShadowRow(s, 2), "c"); }},
    {"huge counts are bounded", "x\x1b[99999999999b\x1b[99999999999B\x1b[99999999999@",
     [](const ShadowView& s) {
       EXPECT_EQ(ShadowRow(s, 0), std::string(80, 'x'));
       EXPECT_EQ(s.cursor().row, 24);
     }},
    {"DECRC with nothing saved goes home in a plain pen", "\x1b[31;1m\x1b[5;5H\x1b" "8x",
     [](const ShadowView& s) {
       EXPECT_EQ(ShadowRow(s, 0), "x");
       EXPECT_EQ(s.At(0, 0).pen, ShadowPen{});
       EXPECT_TRUE(s.cursor().visible);
     }},
    {"a wide character in insert mode makes room for both halves", "abcd\x1b[1;2H\x1b[4h\xe6\xbc\xa2",
     [](const ShadowView& s) { EXPECT_EQ(ShadowRow(s, 0), "a\xe6\xbc\xa2" "bcd"); }},
    {"a mark joins a character in the last column, autowrap off or on",
     "\x1b[?7l\x1b[1;80He\xcc\x81\x1b[?7h\x1b[2;80He\xcc\x81",
     [](const ShadowView& s) {
       EXPECT_EQ(s.At(0, 79).chars[1], 0x301u);
       EXPECT_EQ(s.At(1, 79).chars[1], 0x301u);
     }},
    {"double-width lines are not kept", "\x1b#6" + std::string(50, 'w'),
     [](const ShadowView& s) { EXPECT_EQ(ShadowRow(s, 0), std::string(50, 'w')); }},
    {"U+009C ends a string, C2 9C in it does not end text", "\x1b]0;t\xc2\x9cok",
     [](const ShadowView& s) { EXPECT_EQ(ShadowRow(s, 0), "ok"); }},
};

TEST(ShadowEngineTest, FollowsXterm) {
  for (const Case& test : kCases) {
    SCOPED_TRACE(test.name);
    ShadowEngine shadow(25, 80);
    for (char c : test.bytes) shadow.Feed(std::string_view(&c, 1));
    test.check(shadow);
  }
}

TEST(ShadowEngineTest, AllocatesNothingOnceRunning) {
  std::string stream;
  for (int n = 0; n < 300; ++n) {
    stream += "\x1b[3" + std::to_string(n % 8) + ";48;2;1;2;" + std::to_string(n % 256) + "mline " +
              std::to_string(n) + " \xc3\xa9\xe6\xbc\xa2" "e\xcc\x81\x1b[0m\x1b[K\x1b[2@\x1b[P\x1b[3b\r\n";
    if (n % 50 == 0) stream += "\x1b[?1049h\x1b[5;20r\x1b[2L\x1b]0;title\x07\x1b[r\x1b[?1049l";
  }
  ShadowEngine shadow(25, 80);
  const size_t before = testing::AllocationCount();
  for (size_t at = 0; at < stream.size(); at += 61) shadow.Feed(std::string_view(stream).substr(at, 61));
  EXPECT_EQ(testing::AllocationCount(), before);
}

}  // namespace
}  // namespace dialmap
