#include "menu/main_menu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "menu/menu_screen.h"
#include "platform/headless/headless_platform.h"
#include "screen/primitives.h"
#include "screen/screen_setup.h"
#include "screen/titles.h"
#include "support/scripted_file_calls.h"
#include "support/screen_text.h"
#include "support/test_data_dir.h"

namespace dialmap {
namespace {

using testing::Row;
using testing::RowTrimmed;
using testing::TestDataDir;

const Key kDown = key::Extended(key::kDown);
const Key kUp = key::Extended(key::kUp);
const Key kEnter = key::Char(key::kEnter);
const Key kEsc = key::Char(key::kEsc);

// A fake clock that tells the test when the program sleeps.
class WatchedClock : public FakeClock {
 public:
  void SleepFor(double seconds) override {
    if (on_sleep) on_sleep(seconds);
    FakeClock::SleepFor(seconds);
  }
  std::function<void(double)> on_sleep;
};

// The menu road on the headless platform: the screen is copied at every
// key wait, and the item under the bar at every sleep.
struct MenuDesk {
  explicit MenuDesk(DisplaySettings settings = {14, 7, 1, 25}) {
    p.data = data.paths();
    p.settings = settings;
    data.SetCity(1, "BURBANK");
    data.SetCity(16, "VAN NUYS");
    data.SetEntry(1, 555, 16);
    headless.keyboard.OnWait([this] { seen.push_back(headless.video); });
    clock.on_sleep = [this](double seconds) {
      slept += seconds;
      bar_while_sleeping += BarItems(headless.video);
    };
  }

  void Run(const std::vector<Key>& keys) {
    for (const Key& k : keys) headless.keyboard.Press(k);
    PrepareScreen(p);
    try {
      MainMenu(p);
    } catch (const RunFinished&) {
      finished = true;
    }
    EXPECT_TRUE(finished);
    EXPECT_EQ(headless.keyboard.remaining(), 0u);
  }
  void Type(std::vector<Key>& keys, std::string_view text) {
    for (char c : text) keys.push_back(key::Char(c));
  }

  // The items whose bar is shown, as their digits.
  std::string BarItems(const VideoMemory& v) const {
    const int top = MenuTopRow(p.settings.rows);
    const uint8_t bar = static_cast<uint8_t>(TextAttribute(p.settings.foreground, 0));
    std::string items;
    for (char item : std::string("12345679")) {
      bool all = true;
      for (int col = 23; col <= 57; ++col) all = all && v.At(top + 3 + item - '0', col).attr == bar;
      if (all) items += item;
    }
    return items;
  }
  const std::vector<std::vector<std::string>>& pages() const { return headless.display.pages(); }

  TestDataDir data;
  HeadlessPlatform headless;
  WatchedClock clock;
  Platform platform{headless.video, headless.display,  headless.keyboard,
                    clock,          headless.printers, headless.console};
  Program p{platform};
  std::vector<VideoMemory> seen;
  double slept = 0;
  std::string bar_while_sleeping;
  bool finished = false;
};

// Rows of the menu screen as they must read: the shade everywhere, the box
// from column 18 to 62 on rows T to T + 14.
std::vector<std::string> ExpectedMenuRows(int rows) {
  const std::string shade(80, '\xB0');
  const int top = MenuTopRow(static_cast<int16_t>(rows));
  std::vector<std::string> expected(static_cast<size_t>(rows), shade);
  auto inside = [&](int row, std::string left, std::string mid, std::string right) {
    mid.resize(43, mid.empty() ? ' ' : mid.back());
    expected[static_cast<size_t>(row - 1)].replace(17, 45, left + mid + right);
  };
  inside(top, "\xC9", std::string(43, '\xCD'), "\xBB");
  for (int row = top + 1; row < top + 14; ++row) inside(row, "\xBA", std::string(43, ' '), "\xBA");
  inside(top + 14, "\xC8", std::string(43, '\xCD'), "\xBC");
  auto text = [&](int row, int col, std::string_view s) {
    expected[static_cast<size_t>(row - 1)].replace(static_cast<size_t>(col - 1), s.size(), s);
  };
  text(top + 1, 20, kTitle);
  text(top + 1, 34, kSubtitle);
  const char* items[] = {"1) Search a phone number",
                         "2) Search an area code",
                         "3) Search for city prefixes",
                         "4) Change colors",
                         "5) Change text mode",
                         "6) List DIALMAP cities",
                         "7) Edit prefix codes",
                         "",
                         "9) Exit to DOS"};
  for (int n = 1; n <= 9; ++n) text(top + 3 + n, 28, items[n - 1]);
  return expected;
}

TEST(MainMenuTest, ScreenOnEveryRowCount) {
  for (int16_t rows : {25, 43, 50}) {
    SCOPED_TRACE(rows);
    MenuDesk desk({14, 7, 1, rows});
    desk.Run({});
    const VideoMemory& v = desk.seen.at(0);
    const int top = MenuTopRow(rows);
    EXPECT_EQ(top, rows == 25 ? 6 : rows == 43 ? 16 : 19);
    EXPECT_EQ(v.rows(), rows);
    EXPECT_FALSE(v.cursor().visible);
    const std::vector<std::string> expected = ExpectedMenuRows(rows);
    for (int row = 1; row <= rows; ++row)
      EXPECT_EQ(Row(v, row), expected[static_cast<size_t>(row - 1)]) << row;

    // backdrop blue on black, box and title yellow on blue, texts grey on
    // blue, the bar grey on black, the shadow dark grey on black
    const struct {
      int row, col;
      uint8_t attr;
    } cells[] = {
        {1, 1, 0x01},         {rows, 80, 0x01},     {top, 17, 0x01},      {top, 18, 0x1E},
        {top, 62, 0x1E},      {top, 63, 0x01},      {top + 1, 20, 0x1E},  {top + 1, 34, 0x17},
        {top + 2, 40, 0x1E},  {top + 4, 22, 0x1E},  {top + 4, 23, 0x07},  {top + 4, 57, 0x07},
        {top + 4, 58, 0x1E},  {top + 5, 28, 0x17},  {top + 12, 28, 0x17}, {top + 14, 62, 0x1E},
        {top + 1, 63, 0x08},  {top + 14, 64, 0x08}, {top + 1, 65, 0x01},  {top + 15, 19, 0x01},
        {top + 15, 20, 0x08}, {top + 15, 64, 0x08}, {top + 15, 65, 0x01}, {top + 16, 20, 0x01},
    };
    for (const auto& c : cells) EXPECT_EQ(v.At(c.row, c.col).attr, c.attr) << c.row << "," << c.col;
    EXPECT_EQ(desk.BarItems(v), "1");
    EXPECT_EQ(desk.headless.video.rows(), 25);  // given back at the end
  }
}

TEST(MainMenuTest, OnABlackBackgroundTheBarLooksLikeTheOtherRows) {
  MenuDesk desk({14, 7, 0, 25});
  desk.Run({});
  const VideoMemory& v = desk.seen.at(0);
  // The bar's cells take the attribute of the other items' texts.
  for (int col = 23; col <= 57; ++col) EXPECT_EQ(v.At(10, col).attr, v.At(11, 28).attr) << col;
  EXPECT_EQ(v.At(11, 28).attr, 0x07);
}

TEST(MainMenuTest, ArrowsStepThroughTheItemsAndWrap) {
  MenuDesk desk;
  std::vector<Key> keys(9, kDown);
  keys.insert(keys.end(), 3, kUp);
  desk.Run(keys);
  std::string bars;
  for (const VideoMemory& v : desk.seen) bars += desk.BarItems(v) + " ";
  EXPECT_EQ(bars, "1 2 3 4 5 6 7 9 1 2 1 9 7 ");
  EXPECT_EQ(desk.slept, 0);
}

TEST(MainMenuTest, DigitsShowTheBarForAMomentEnterDoesNot) {
  {
    MenuDesk desk;
    desk.Run({key::Char('3')});
    EXPECT_EQ(desk.bar_while_sleeping, "3");
    EXPECT_DOUBLE_EQ(desk.slept, 0.15);
    ASSERT_GE(desk.seen.size(), 2u);
    EXPECT_EQ(RowTrimmed(desk.seen[1], 1), "Enter a city:");
    EXPECT_EQ(RowTrimmed(desk.seen[1], 2), "");
  }
  {
    MenuDesk desk;
    desk.Run({kDown, kDown, kEnter});
    EXPECT_EQ(desk.slept, 0);
    ASSERT_GE(desk.seen.size(), 4u);
    EXPECT_EQ(RowTrimmed(desk.seen[3], 1), "Enter a city:");
  }
}

TEST(MainMenuTest, WaysOut) {
  struct Case {
    const char* name;
    std::vector<Key> keys;
    size_t waits;  // key waits until the run finished
    double slept;
    bool screen_stays;
  };
  const Case cases[] = {
      {"Esc", {kEsc}, 1, 0, true},
      {"9", {key::Char('9')}, 1, 0.15, true},
      {"Enter on 9", {kUp, kEnter}, 2, 0, false},
      {"keys that are no menu keys first",
       {key::Char('0'), key::Char('8'), key::Char('u'), key::Char('U'), key::Char('a'),
        key::Extended(key::kF1), key::Extended(key::kLeft), key::Char('\0'), kEsc},
       9,
       0,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MenuDesk desk;
    desk.Run(c.keys);
    EXPECT_EQ(desk.headless.keyboard.waits_after_end(), 0);
    EXPECT_EQ(desk.seen.size(), c.waits);
    EXPECT_DOUBLE_EQ(desk.slept, c.slept);
    for (size_t i = 1; i < desk.seen.size(); ++i) {
      EXPECT_EQ(desk.seen[i].cells() == desk.seen[0].cells(), c.screen_stays) << i;
    }
  }
}

// Each search asks its question on a cleared screen, prints, and waits at
// the page prompt only when it ran; then the menu comes back.
TEST(MainMenuTest, Searches) {
  struct Case {
    std::string keys;
    std::vector<std::string> page_start;  // of the first page; empty: no page prompt
    std::string last_page_line = {};      // a line of the last page, when given
  };
  const Case cases[] = {
      {"1818-555-1234\r",
       {"Enter a number: 818-555-1234", "",
        "The number 555-1234 is assigned to VAN NUYS in the 818 area code (LOCAL)"}},
      {"1\r", {}},
      {"1818\x1b", {}},
      {"2818\r", {"Enter Area Code: 818", ""}},
      {"2\r", {}},
      {"3 van nuys\r", {"Enter a city:  van nuys", "", "VAN NUYS (818 area code) (LOCAL)"}},
      {"3\x1b", {}},
      {"6", {}, "BURBANK                   VAN NUYS"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    MenuDesk desk;
    std::vector<Key> keys;
    desk.Type(keys, c.keys);
    // Each page prompt (the area code listing has many) and then the menu
    // take the Esc that follows the script; the menu leaves with it.
    desk.Run(keys);
    if (!c.last_page_line.empty()) {
      ASSERT_FALSE(desk.pages().empty());
      const std::vector<std::string>& last = desk.pages().back();
      EXPECT_NE(std::find(last.begin(), last.end(), c.last_page_line), last.end());
    } else if (c.page_start.empty()) {
      EXPECT_TRUE(desk.pages().empty());
    } else {
      ASSERT_FALSE(desk.pages().empty());
      const std::vector<std::string>& page = desk.pages().front();
      ASSERT_GE(page.size(), c.page_start.size());
      EXPECT_EQ(std::vector<std::string>(page.begin(),
                                         page.begin() + static_cast<long>(c.page_start.size())),
                c.page_start);
    }
    EXPECT_EQ(Row(desk.seen.back(), 7).substr(17, 45), ExpectedMenuRows(25)[6].substr(17, 45));
  }
}

TEST(MainMenuTest, NewColoursShowAtOnceOldOnesAfterEsc) {
  {
    MenuDesk desk;
    desk.Run({key::Char('4'), key::Extended(key::kRight), kEnter});
    const VideoMemory& menu = desk.seen.back();
    EXPECT_EQ(menu.At(11, 28).attr, 0x18);  // dark grey on blue
    EXPECT_EQ(menu.At(10, 28).attr, 0x08);  // the bar: dark grey on black
    EXPECT_EQ(desk.data.PrefixBytes()[6401], 8);
  }
  {
    MenuDesk desk;
    desk.Run({key::Char('4'), key::Extended(key::kRight), kEsc});
    EXPECT_EQ(desk.seen.back().At(11, 28).attr, 0x17);
    EXPECT_EQ(desk.data.PrefixBytes()[6401], 7);
  }
}

TEST(MainMenuTest, NewTextModeShowsAtOnce) {
  MenuDesk desk;
  std::vector<Key> keys{key::Char('5')};
  desk.Type(keys, "3\r");
  desk.Run(keys);
  const VideoMemory& menu = desk.seen.back();
  EXPECT_EQ(menu.rows(), 50);
  EXPECT_EQ(RowTrimmed(menu, 19), ExpectedMenuRows(50)[18]);
  EXPECT_EQ(desk.BarItems(menu), "1");
  EXPECT_EQ(desk.data.PrefixBytes()[6403], 50);
}

TEST(MainMenuTest, AnEditIsSeenByTheNextLookup) {
  MenuDesk desk;
  std::vector<Key> keys;
  // A blank answers each page prompt.
  desk.Type(keys, "7818\r555\rburbank\r\r");
  desk.Type(keys, "1818-555-1234\r ");
  desk.Type(keys, "7818\r555\rnone\r\r");
  desk.Type(keys, "1818-555-1234\r ");
  desk.Run(keys);
  ASSERT_EQ(desk.pages().size(), 2u);
  EXPECT_EQ(desk.pages()[0].at(2),
            "The number 555-1234 is assigned to BURBANK in the 818 area code (LOCAL)");
  EXPECT_EQ(desk.pages()[1].at(2), "The number 555-1234 is NOT ASSIGNED in the 818 area code");
}

// A data file that another program keeps locked: the item gives up after
// the lock wait, says why on the last row, waits for a key, and the menu
// comes back; nothing is written.
TEST(MainMenuTest, ALockedDataFileIsShownOnTheLastRowAndTheMenuGoesOn) {
  const std::string kLocked = "dialmap.dat is locked by another program - press any key";
  struct Case {
    const char* name;
    std::string keys;
  };
  const Case cases[] = {
      {"lookup", "1818-555-1234\r"},
      {"colours", "4\r"},
      {"text mode", "51\r"},
      {"editor", "7818\r555\r"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MenuDesk desk;
    testing::ScriptedFileCalls calls;
    desk.p.data.calls = &calls;
    const std::string before = desk.data.PrefixBytes();
    testing::LockHeldElsewhere lock(desk.p.data.prefix_file, F_WRLCK);
    ASSERT_TRUE(lock.held());
    std::vector<Key> keys;
    desk.Type(keys, c.keys);
    keys.push_back(key::Char('x'));  // seen the message
    desk.Run(keys);
    ASSERT_GE(desk.seen.size(), 2u);
    const VideoMemory& fault = desk.seen[desk.seen.size() - 2];
    EXPECT_EQ(RowTrimmed(fault, 25), kLocked);
    EXPECT_EQ(desk.BarItems(desk.seen.back()), "1");  // the menu again, then Esc
    EXPECT_EQ(desk.data.PrefixBytes(), before);
    EXPECT_EQ(desk.p.settings.highlight, 14);
    EXPECT_EQ(calls.slept, kLockWait);
  }
}

}  // namespace
}  // namespace dialmap
