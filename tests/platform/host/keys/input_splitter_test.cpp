#include "platform/host/keys/input_splitter.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace dialmap {
namespace {

using Kind = InputItem::Kind;

// An item as kind and bytes.
struct Expected {
  Kind kind;
  std::string bytes;
};

struct Case {
  const char* name;
  std::string input;
  std::vector<Expected> items;
};

const Kind B = Kind::kBytes;
const Kind K = Kind::kKey;

const Case kCases[] = {
    {"plain text", "ls -l\r", {{B, "ls -l\r"}}},
    {"key events among text",
     "a\x1b[13u\x1b[1;1:3Ab",
     {{B, "a"}, {K, "\x1b[13u"}, {K, "\x1b[1;1:3A"}, {B, "b"}}},
    {"focus", "\x1b[I\x1b[O", {{Kind::kFocusIn, "\x1b[I"}, {Kind::kFocusOut, "\x1b[O"}}},
    {"flags answer", "\x1b[?31u", {{Kind::kKeyboardFlags, "\x1b[?31u"}}},
    {"paste kept whole", "\x1b[97u\x1b[200~hi \x1b[A\x1b[201x\x1b\x1b[201~\x1b[98u",
     {{K, "\x1b[97u"}, {B, "\x1b[200~hi \x1b[A\x1b[201x\x1b\x1b[201~"}, {K, "\x1b[98u"}}},
    {"sgr mouse", "\x1b[<0;12;5M\x1b[<0;12;5m", {{B, "\x1b[<0;12;5M\x1b[<0;12;5m"}}},
    {"x10 mouse with an ESC among its bytes", "\x1b[M \x1b!\x1b[97u", {{B, "\x1b[M \x1b!"}, {K, "\x1b[97u"}}},
    {"x10 mouse whose bytes start a key", "\x1b[M\x1b[97u", {{B, "\x1b[M\x1b[97u"}}},
    {"answers to the child's queries", "\x1b[?62;22c\x1b[12;40R\x1b[?2004;1$y\x1b[1;5R",
     {{B, "\x1b[?62;22c\x1b[12;40R\x1b[?2004;1$y\x1b[1;5R"}}},
    {"osc ended by bel and by st", "\x1b]11;rgb:0/0/0\x07\x1b]10;rgb:f/f/f\x1b\\\x1b[97u",
     {{B, "\x1b]11;rgb:0/0/0\x07\x1b]10;rgb:f/f/f\x1b\\"}, {K, "\x1b[97u"}}},
    {"dcs and apc", "\x1bP1+r544e\x1b\\\x1b_Gi=1;OK\x1b\\", {{B, "\x1bP1+r544e\x1b\\\x1b_Gi=1;OK\x1b\\"}}},
    {"dcs holds a bel", "\x1bPa\x07b\x1b\\", {{B, "\x1bPa\x07b\x1b\\"}}},
    {"string cut short by a sequence", "\x1bPabc\x1b[97u", {{B, "\x1bPabc"}, {K, "\x1b[97u"}}},
    {"legacy keys", "\x1bOA\x1bx\x1b\x1b[97u", {{B, "\x1bOA\x1bx\x1b"}, {K, "\x1b[97u"}}},
    {"broken csi", "\x1b[1\x01x\x1b[97u", {{B, "\x1b[1\x01x"}, {K, "\x1b[97u"}}},
    {"malformed kitty key", "\x1b[97;0u", {{B, "\x1b[97;0u"}}},
};

std::vector<Expected> Simplify(const std::vector<InputItem>& items) {
  std::vector<Expected> out;
  for (const InputItem& item : items) out.push_back({item.kind, item.bytes});
  return out;
}

bool operator==(const Expected& a, const Expected& b) {
  return a.kind == b.kind && a.bytes == b.bytes;
}

void PrintTo(const Expected& e, std::ostream* os) {
  *os << static_cast<int>(e.kind) << ':' << testing::PrintToString(e.bytes);
}

std::vector<Expected> Split(const std::vector<std::string>& reads) {
  InputSplitter splitter;
  std::vector<InputItem> items;
  for (const std::string& read : reads) splitter.Feed(read, items);
  EXPECT_FALSE(splitter.pending());
  return Simplify(items);
}

// Whole, a byte at a time, and cut in two at every place: the same items.
TEST(InputSplitterTest, TableWithEveryCut) {
  for (const Case& c : kCases) {
    EXPECT_EQ(Split({c.input}), c.items) << c.name;
    std::vector<std::string> bytes;
    for (char byte : c.input) bytes.emplace_back(1, byte);
    EXPECT_EQ(Split(bytes), c.items) << c.name << ", a byte at a time";
    for (size_t cut = 1; cut < c.input.size(); ++cut) {
      EXPECT_EQ(Split({c.input.substr(0, cut), c.input.substr(cut)}), c.items) << c.name << ", cut at " << cut;
    }
  }
}

TEST(InputSplitterTest, KeyItemsCarryTheirEvent) {
  InputSplitter splitter;
  std::vector<InputItem> items;
  splitter.Feed("\x1b[57441;2:3u", items);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].key.number, kitty::kLeftShift);
  EXPECT_EQ(items[0].key.type, KeyEventType::kRelease);
}

struct TimeoutCase {
  const char* name;
  std::string before, after;  // fed before and after the timeout
  std::vector<Expected> items;
};

const Kind Cut = Kind::kCutKey;

const TimeoutCase kTimeoutCases[] = {
    {"lone esc", "\x1b", "", {{Cut, "\x1b"}}},
    {"cut csi, its rest late", "\x1b[57442;", "5u", {{Cut, "\x1b[57442;"}, {B, "5u"}}},
    {"cut ss3", "a\x1bO", "", {{B, "a"}, {Cut, "\x1bO"}}},
    {"stalled paste ends", "\x1b[200~abc", "\x1b[97u\x1b[201~",
     {{B, "\x1b[200~abc"}, {K, "\x1b[97u"}, {B, "\x1b[201~"}}},
    {"unended string", "\x1b]11;rgb", "\x1b[97u", {{B, "\x1b]11;rgb"}, {K, "\x1b[97u"}}},
    {"string cut at its ESC", "\x1b]11;rgb\x1b", "\x1b[97u", {{B, "\x1b]11;rgb\x1b"}, {K, "\x1b[97u"}}},
};

TEST(InputSplitterTest, TimeoutGivesAnUnfinishedKeyAsCutAndTheRestAsBytes) {
  for (const TimeoutCase& c : kTimeoutCases) {
    InputSplitter splitter;
    std::vector<InputItem> items;
    splitter.Feed(c.before, items);
    EXPECT_TRUE(splitter.pending()) << c.name;
    splitter.Timeout(items);
    EXPECT_FALSE(splitter.pending()) << c.name;
    splitter.Feed(c.after, items);
    EXPECT_EQ(Simplify(items), c.items) << c.name;
  }
}

// A paste longer than the splitter holds streams on as bytes; nothing in
// it reads as a key, and the key after it does.
TEST(InputSplitterTest, LongPasteStreamsAsBytes) {
  const std::string text(InputSplitter::kMaxHeld, 'a');
  const std::string input = "\x1b[200~" + text + "\x1b[97u" + text + "\x1b[201~\x1b[98u";
  InputSplitter splitter;
  std::vector<InputItem> items;
  for (size_t at = 0; at < input.size(); at += 4096) splitter.Feed(input.substr(at, 4096), items);
  ASSERT_FALSE(items.empty());
  std::string joined;
  for (size_t i = 0; i + 1 < items.size(); ++i) {
    EXPECT_EQ(items[i].kind, B);
    joined += items[i].bytes;
  }
  EXPECT_TRUE(joined == input.substr(0, input.size() - 5));  // too long to print
  EXPECT_EQ(items.back().kind, K);
}

TEST(InputSplitterTest, OverlongSequenceIsBytes) {
  const std::string input = "\x1b[" + std::string(InputSplitter::kMaxSequence * 2, '1') + "u";
  EXPECT_EQ(Split({input}), (std::vector<Expected>{{B, input}}));
}

}  // namespace
}  // namespace dialmap
