/*
 * Plays scripted keys into ChangeColors on the headless platform and checks copies of the video
 * memory taken at the key waits. A copy is taken before its key is answered, so seen[0] is the
 * screen on entry and seen[i] the screen after the first i keys. The tests read names, marker and
 * attribute bytes from these copies, then compare the settings and the bytes of the prefix file to
 * tell a saved choice from a dropped one. An attribute holds the background in its high four bits
 * and the text colour in its low four.
 */
#include "edit/color_settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "screen/primitives.h"
#include "support/headless_program.h"
#include "support/screen_text.h"

namespace dialmap {
namespace {

using testing::HeadlessProgram;
using testing::RowTrimmed;
using testing::TextAt;

const Key kRight = key::Extended(key::kRight);
const Key kLeft = key::Extended(key::kLeft);
const Key kUp = key::Extended(key::kUp);
const Key kDown = key::Extended(key::kDown);
const Key kEnter = key::Char(key::kEnter);
const Key kEsc = key::Char(key::kEsc);

// The colour screen on the headless platform, with a copy of the screen
// taken at every key wait.
struct ColorDesk {
  // The callback keeps a pointer to this desk, so a desk must stay where it was built; a copy
  // would go on recording into the old object.
  explicit ColorDesk(DisplaySettings settings) {
    h.program.settings = settings;
    h.keys().OnWait([this] { seen.push_back(h.video()); });
  }

  // All keys are queued before the screen starts, because ChangeColors returns only when the
  // conversation is over. Keys left over mean that it closed too early.
  void Run(const std::vector<Key>& keys) {
    for (const Key& k : keys) h.keys().Press(k);
    DisplaySettings& s = h.program.settings;
    ChangeColors(h.program, s.highlight, s.foreground, s.background);
    EXPECT_EQ(h.keys().remaining(), 0u);
  }

  HeadlessProgram h;
  std::vector<VideoMemory> seen;
};

// Columns 15 to 64 of the marker row: blanks, the marker under `color`.
std::string MarkerRow(int color) {
  std::string row(50, ' ');
  // Index 0 is column 15 and each sample is three columns wide, so the marker sits under the
  // middle of its sample: colour 7 gives index 23, which is column 38.
  row[static_cast<size_t>(2 + 3 * color)] = '\x1E';
  return row;
}

TEST(ColorSettingsTest, LayoutOnEntry) {
  // The order is highlight, foreground, background, rows: yellow on top of light grey on blue.
  ColorDesk desk(DisplaySettings{14, 7, 1, 25});
  desk.Run({kEsc});
  const VideoMemory& v = desk.seen.at(0);
  EXPECT_EQ(RowTrimmed(v, 2), std::string(13, ' ') + "\xDA" + std::string(50, '\xC4') + "\xBF");
  EXPECT_EQ(TextAt(v, 3, 14, 52), "\xB3 " + std::string(48, '\xDB') + " \xB3");
  EXPECT_EQ(TextAt(v, 4, 14, 52), "\xB3" + MarkerRow(7) + "\xB3");
  EXPECT_EQ(RowTrimmed(v, 5), std::string(13, ' ') + "\xC0" + std::string(50, '\xC4') + "\xD9");
  EXPECT_EQ(RowTrimmed(v, 7), std::string(27, ' ') + "Current foreground color:");
  EXPECT_EQ(RowTrimmed(v, 8), std::string(34, ' ') + "LIGHT GREY");
  EXPECT_EQ(RowTrimmed(v, 10), std::string(27, ' ') + "Current background color:");
  EXPECT_EQ(RowTrimmed(v, 11), std::string(37, ' ') + "BLUE");
  EXPECT_EQ(RowTrimmed(v, 13), std::string(27, ' ') + "Current highlight color:");
  EXPECT_EQ(RowTrimmed(v, 14), std::string(36, ' ') + "YELLOW");
  EXPECT_EQ(RowTrimmed(v, 18),
            std::string(9, ' ') +
                "Use \x1B\x1A to change color, \x18\x19 to change category, <ENTER> to save");

  // White on blue for the frame and texts, blue on white for the selected
  // name, each sample its colour on blue.
  EXPECT_EQ(v.At(2, 14).attr, 0x1F);
  EXPECT_EQ(v.At(4, 38).attr, 0x1F);  // marker under colour 7
  EXPECT_EQ(v.At(7, 28).attr, 0x1F);
  EXPECT_EQ(v.At(8, 35).attr, 0xF1);
  EXPECT_EQ(v.At(11, 38).attr, 0x1F);
  EXPECT_EQ(v.At(14, 37).attr, 0x1F);
  EXPECT_EQ(v.At(18, 10).attr, 0x1F);
  // Colour 0 covers columns 16 to 18 and colour 15 covers 61 to 63, which together make up the 48
  // blocks of the sample row.
  for (int color = 0; color < 16; ++color) {
    for (int col = 16 + 3 * color; col <= 18 + 3 * color; ++col) {
      EXPECT_EQ(v.At(3, col).attr, 0x10 | color) << col;
    }
  }
}

TEST(ColorSettingsTest, EveryNameCentredAtItsColumn) {
  // The columns equal half of 80 minus the name's length, with halves rounded to the even number:
  // MAGENTA gives 36.5 and starts at 36, DARK GREY gives 35.5 and also starts at 36.
  const std::pair<const char*, int> names[] = {
      {"BLACK", 38},     {"BLUE", 38},          {"GREEN", 38},       {"CYAN", 38},
      {"RED", 38},       {"MAGENTA", 36},       {"BROWN", 38},       {"LIGHT GREY", 35},
      {"DARK GREY", 36}, {"LIGHT BLUE", 35},    {"LIGHT GREEN", 34}, {"LIGHT CYAN", 35},
      {"LIGHT RED", 36}, {"LIGHT MAGENTA", 34}, {"YELLOW", 37},      {"WHITE", 38}};
  // Stepping right from BLACK shows every name in turn, none leaving a
  // trace of a longer one before it; the marker follows.
  ColorDesk desk(DisplaySettings{14, 0, 1, 25});
  // WHITE is on the screen after fifteen steps, in seen[15]; the sixteenth key answers that wait.
  desk.Run(std::vector<Key>(16, kRight));
  for (int i = 0; i < 16; ++i) {
    const VideoMemory& v = desk.seen.at(static_cast<size_t>(i));
    const auto [name, col] = names[i];
    EXPECT_EQ(ColorName(static_cast<int16_t>(i)), name);
    EXPECT_EQ(RowTrimmed(v, 8), std::string(static_cast<size_t>(col - 1), ' ') + name) << i;
    EXPECT_EQ(v.At(8, col).attr, 0xF1);
    EXPECT_EQ(TextAt(v, 4, 15, 50), MarkerRow(i)) << i;
  }
}

TEST(ColorSettingsTest, ArrowsWrapAndEnterSavesTheThreeBytes) {
  ColorDesk desk(DisplaySettings{0, 15, 1, 25});
  const std::string before = desk.h.data.PrefixBytes();
  // Right on WHITE, Up from foreground to highlight, Left on BLACK, Down
  // from highlight back to foreground.
  desk.Run({kRight, kUp, kLeft, kDown, kDown, kUp, kEnter});
  // One copy for each key, the last taken just before Enter, so the indexes below match the steps
  // of the script.
  ASSERT_EQ(desk.seen.size(), 7u);

  EXPECT_EQ(RowTrimmed(desk.seen[1], 8), std::string(37, ' ') + "BLACK");
  EXPECT_EQ(TextAt(desk.seen[1], 4, 15, 50), MarkerRow(0));

  const VideoMemory& on_highlight = desk.seen[2];
  EXPECT_EQ(on_highlight.At(8, 38).attr, 0x1F);   // foreground no longer selected
  EXPECT_EQ(on_highlight.At(14, 38).attr, 0xF1);  // highlight BLACK selected
  EXPECT_EQ(TextAt(on_highlight, 4, 15, 50), MarkerRow(0));

  EXPECT_EQ(RowTrimmed(desk.seen[3], 14), std::string(37, ' ') + "WHITE");
  EXPECT_EQ(TextAt(desk.seen[3], 4, 15, 50), MarkerRow(15));

  const VideoMemory& back_on_foreground = desk.seen[4];
  EXPECT_EQ(back_on_foreground.At(8, 38).attr, 0xF1);
  EXPECT_EQ(back_on_foreground.At(14, 38).attr, 0x1F);
  EXPECT_EQ(TextAt(back_on_foreground, 4, 15, 50), MarkerRow(0));

  // The second Down went on from foreground to background; the Up after it returns without
  // changing a value.
  EXPECT_EQ(desk.seen[5].At(11, 38).attr, 0xF1);  // background selected

  const DisplaySettings& s = desk.h.program.settings;
  EXPECT_EQ((std::vector<int>{s.highlight, s.foreground, s.background, s.rows}),
            (std::vector<int>{15, 0, 1, 25}));
  // The colours lie at offset 6400, behind eight blocks of 800 entry bytes, in the order
  // highlight, foreground, background. The brace list keeps the zero byte, where a string literal
  // would end at it.
  std::string expected = before;
  expected.replace(6400, 3, std::string{15, 0, 1});
  EXPECT_EQ(desk.h.data.PrefixBytes(), expected);
}

TEST(ColorSettingsTest, ContrastFollowsTheBackgroundOnEntry) {
  struct Case {
    int16_t background;
    uint8_t contrast;
    uint8_t selection;
    uint8_t blank;
  };
  // White is the contrast on backgrounds 0 and 7, black on 8. The selection swaps the two halves
  // of the contrast byte, and a blank has the background as its text colour too: 7 gives 0x7F,
  // 0xF7 and 0x77.
  const Case cases[] = {{7, 0x7F, 0xF7, 0x77}, {8, 0x80, 0x08, 0x88}, {0, 0x0F, 0xF0, 0x00}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.background);
    ColorDesk desk(DisplaySettings{14, 2, c.background, 25});
    // Select the background and change it: nothing on the screen takes it.
    desk.Run({kDown, kRight, kRight, kEsc});
    // The copy before Esc: the chosen background is now two higher, while the attributes must
    // still use the value from entry.
    const VideoMemory& v = desk.seen.back();
    EXPECT_EQ(v.At(2, 14).attr, c.contrast);
    EXPECT_EQ(v.At(4, 17 + 3 * (c.background + 2)).attr, c.contrast);  // marker under the new value
    EXPECT_EQ(v.At(4, 20).attr, c.blank);                              // erased marker row
    EXPECT_EQ(v.At(8, 38).attr, c.contrast);
    EXPECT_EQ(v.At(11, 38).attr, c.selection);
    EXPECT_EQ(v.At(11, 30).attr, c.blank);  // erased name row
    EXPECT_EQ(v.At(18, 10).attr, c.contrast);
    EXPECT_EQ(v.At(3, 16 + 3 * c.background).attr, c.blank);  // its own sample is invisible
    // A cell outside the colour screen's own texts keeps the normal pair, foreground 2 on the
    // entry background.
    EXPECT_EQ(v.At(20, 1).attr, 0x02 | (c.background << 4));
  }
}

TEST(ColorSettingsTest, EscAndIgnoredKeysChangeNothing) {
  ColorDesk desk(DisplaySettings{14, 7, 1, 25});
  const std::string before = desk.h.data.PrefixBytes();
  // M, K, P and H have the codes 77, 75, 80 and 72, the second bytes of Right, Left, Down and Up.
  // Without the leading zero byte they must not act as arrows. The arrows after the six ignored
  // keys do change values, so Esc has something to drop.
  desk.Run({key::Char('M'), key::Char('K'), key::Char('P'), key::Char('H'),
            key::Extended(key::kHome), key::Char('\0'), kRight, kDown, kLeft, kDown, kRight, kEsc});
  for (size_t i = 1; i < 7; ++i) EXPECT_TRUE(desk.seen[i].cells() == desk.seen[0].cells()) << i;
  const DisplaySettings& s = desk.h.program.settings;
  EXPECT_EQ((std::vector<int>{s.highlight, s.foreground, s.background}),
            (std::vector<int>{14, 7, 1}));
  EXPECT_EQ(desk.h.data.PrefixBytes(), before);
}

// Settings from a damaged file: the screen uses their low four bits, Esc
// hands them back untouched, Enter saves colours 0 to 15.
TEST(ColorSettingsTest, OutOfRangeSettings) {
  {
    // The low four bits of 200, -1 and 17 are 8, 15 and 1, so the foreground shows as WHITE and
    // one step right wraps to BLACK.
    ColorDesk desk(DisplaySettings{200, -1, 17, 25});
    desk.Run({kRight, kEsc});
    EXPECT_EQ(RowTrimmed(desk.seen[0], 8), std::string(37, ' ') + "WHITE");
    EXPECT_EQ(RowTrimmed(desk.seen[1], 8), std::string(37, ' ') + "BLACK");
    const DisplaySettings& s = desk.h.program.settings;
    EXPECT_EQ((std::vector<int>{s.highlight, s.foreground, s.background}),
              (std::vector<int>{200, -1, 17}));
  }
  {
    ColorDesk desk(DisplaySettings{200, -1, 17, 25});
    desk.Run({kEnter});
    EXPECT_EQ(desk.h.data.PrefixBytes().substr(6400, 3), (std::string{8, 15, 1}));
  }
}

TEST(ColorSettingsTest, FailedSaveLeavesTheSettings) {
  ColorDesk desk(DisplaySettings{14, 7, 1, 25});
  std::filesystem::remove(desk.h.data.paths().prefix_file);
  // The x answers the wait behind the error message, so the last copy shows that message.
  desk.Run({kRight, kEnter, key::Char('x')});
  EXPECT_EQ(RowTrimmed(desk.seen.back(), 25),
            "Cannot write dialmap.dat: the file is no longer there - press any key");
  EXPECT_EQ(desk.seen.back().At(25, 1).attr, 0x1F);
  // Right had already moved the choice to 8; the settings may take it only once the file has been
  // written. The save must not create the file anew either.
  const DisplaySettings& s = desk.h.program.settings;
  EXPECT_EQ(s.foreground, 7);
  EXPECT_FALSE(std::filesystem::exists(desk.h.data.paths().prefix_file));
}

}  // namespace
}  // namespace dialmap
