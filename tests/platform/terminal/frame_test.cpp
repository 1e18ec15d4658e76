#include "platform/terminal/frame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "text/cp437.h"
#include "vterm_screen.h"

namespace dialmap {
namespace {

using testing::SeenCell;
using testing::VtermScreen;

// Codes 0, 32 and 255 all come out as an empty cell, so Shows expects U+0020 for the three of them
// and compares through BlankForm instead of the whole pen.
bool IsBlank(uint8_t ch) { return ch == 0 || ch == ' ' || ch == 255; }

// Whether the emulator shows `picture` exactly: every cell's glyph and
// colours (a blank only its background) on the row the map gives it,
// nothing outside the picture, and the cursor.
::testing::AssertionResult Shows(const VtermScreen& vt, const Picture& picture,
                                 const TerminalCaps& caps) {
  const RowMap map = MapRows(picture.cells, picture.cursor, picture.size.rows);
  const int shown_rows = map.hidden < 0 ? picture.rows : picture.rows - 1;
  std::vector<Cell> shown_cells;
  for (int row = 0; row < shown_rows; ++row) {
    const auto from = picture.cells.begin() + map.TextRow(row) * VideoMemory::kColumns;
    shown_cells.insert(shown_cells.end(), from, from + VideoMemory::kColumns);
  }
  const PenTable pens = MakePenTable(caps, picture.blink, PaperOf(shown_cells, picture.blink, caps));
  for (int row = 0; row < picture.size.rows; ++row) {
    for (int col = 0; col < picture.size.cols; ++col) {
      const bool inside = row < shown_rows && col < VideoMemory::kColumns;
      const Cell cell = inside ? picture.At(map.TextRow(row), col) : Cell{' ', 0};
      const Pen pen = inside ? pens[cell.attr] : Pen{};
      const SeenCell seen = vt.At(row, col);
      const char32_t glyph = IsBlank(cell.ch) ? U' ' : Cp437ToUnicode(cell.ch);
      Pen got{seen.fg, seen.bg, seen.bold, seen.blink, seen.reverse};
      const bool same = IsBlank(cell.ch) ? BlankForm(got) == BlankForm(pen) : got == pen;
      if (seen.ch != glyph || !same) {
        return ::testing::AssertionFailure()
               << "cell " << row << "," << col << ": code " << int(cell.ch) << " attr "
               << int(cell.attr) << " shows U+" << std::hex << int(seen.ch) << std::dec << " fg "
               << seen.fg << " bg " << seen.bg << " bold " << seen.bold << " blink " << seen.blink;
      }
    }
  }
  const Cursor& cursor = picture.cursor;
  const int cursor_row = map.TerminalRow(cursor.row - 1);
  // Off the page or on the row left out: not shown.
  const bool visible = cursor.visible && cursor.row <= picture.rows && cursor_row >= 0;
  if (vt.cursor_visible() != visible) return ::testing::AssertionFailure() << "cursor visibility";
  if (visible && (vt.cursor_row() != cursor_row || vt.cursor_col() != cursor.col - 1)) {
    return ::testing::AssertionFailure()
           << "cursor at " << vt.cursor_row() << "," << vt.cursor_col();
  }
  return ::testing::AssertionSuccess();
}

// An emulator and the renderer's view of it, frame after frame.
class Terminal {
 public:
  Terminal(TerminalCaps caps, TerminalSize size)
      : caps_(std::move(caps)), size_(size), vt_(size.rows, size.cols) {}

  // Returns the bytes it has already fed, so that a test can measure or search them. The picture
  // is kept for ShowsPicture, which therefore judges the latest frame.
  std::string Show(const VideoMemory& video) {
    picture_ = TakePicture(video, size_);
    // A null state asks for a full drawing, a kept one for the differences. The pointer leads into
    // state_, so state_ is replaced only after NewFrame has returned.
    Frame frame = NewFrame(state_ ? &*state_ : nullptr, picture_, caps_);
    vt_.Feed(frame.bytes);
    state_ = std::move(frame.state);
    return frame.bytes;
  }
  // Keeps state_, so the next Show hands NewFrame a state that was made for the old size, and the
  // frame must still come out right.
  void Resize(TerminalSize size) {
    size_ = size;
    vt_.Resize(size.rows, size.cols);
  }
  // Drops only the renderer's memory. The emulator keeps its contents, and the next frame has to
  // draw over them without knowing what they are.
  void Forget() { state_.reset(); }

  ::testing::AssertionResult ShowsPicture() const { return Shows(vt_, picture_, caps_); }
  const VtermScreen& vt() const { return vt_; }
  VtermScreen& vt() { return vt_; }

 private:
  TerminalCaps caps_;
  TerminalSize size_;
  VtermScreen vt_;
  std::optional<TerminalState> state_;
  Picture picture_;
};

// Row and col count from 1. The bytes are stored as code page 437 codes, one to a cell, and the
// index simply runs on, so text past column 80 continues in the next row.
void Write(VideoMemory& video, int row, int col, std::string_view text, uint8_t attr) {
  for (size_t i = 0; i < text.size(); ++i) {
    video.SetCell(VideoMemory::IndexOf(row, col) + static_cast<int>(i),
                  Cell{static_cast<uint8_t>(text[i]), attr});
  }
}

void Clear(VideoMemory& video, uint8_t attr) {
  for (int i = 0; i < VideoMemory::kCells; ++i) video.SetCell(i, Cell{' ', attr});
}

// A full page of the output pane: 23 answer lines in two colours, the
// prompt on the last row.
VideoMemory PageOfAnswers() {
  // The pieces of a row join without gaps: 11 characters from column 1, 8 from 12 ("555-1001" in
  // row 1), 10 from 20 and 16 from 30, ending at column 45. The prompt's 50 characters fill
  // columns 16 to 65, so the cursor stands right behind it at 66.
  VideoMemory video;
  video.SetBlink(false);
  Clear(video, 0x17);
  for (int row = 1; row <= 23; ++row) {
    Write(video, row, 1, "The number ", 0x17);
    Write(video, row, 12, "555-" + std::to_string(1000 + row), 0x1E);
    Write(video, row, 20, " rings in ", 0x17);
    Write(video, row, 30, "VAN NUYS (LOCAL)", 0x1E);
  }
  Write(video, 25, 16, "Press [P] to print page, any other key to continue", 0x17);
  video.PlaceCursor(25, 66);
  return video;
}

// bce says that erased cells take the current background. Without it an erase cannot stand in for
// coloured blanks, and they have to be written out.
TerminalCaps WithoutErase(TerminalCaps caps) {
  caps.bce = false;
  return caps;
}

// An empty string means that the terminal lacks the capability. What is left forces each move
// through cup and each blank to be written as a character.
TerminalCaps OnlyAbsoluteMoves(TerminalCaps caps) {
  caps.hpa.clear();
  caps.cuf.clear();
  caps.cr.clear();
  caps.cud1.clear();
  caps.ech.clear();
  caps.el.clear();
  return caps;
}

struct Variant {
  const char* name;
  TerminalCaps caps;
};

// One entry for each way of showing colour, then two that take optional capabilities away, so that
// the random test also reaches the fallbacks.
std::vector<Variant> Variants() {
  return {{"256 colours", AnsiTerminalCaps(256)},
          {"direct colour", AnsiTerminalCaps(0x1000000)},
          {"16 colours", AnsiTerminalCaps(16)},
          {"8 colours", AnsiTerminalCaps(8)},
          {"no colours", AnsiTerminalCaps(0)},
          {"no bce", WithoutErase(AnsiTerminalCaps(256))},
          {"only cup", OnlyAbsoluteMoves(AnsiTerminalCaps(16))}};
}

std::vector<std::pair<Variant, TerminalSize>> WithSizes(const std::vector<Variant>& variants,
                                                        const std::vector<TerminalSize>& sizes) {
  std::vector<std::pair<Variant, TerminalSize>> all;
  for (const TerminalSize& size : sizes) {
    for (const Variant& variant : variants) all.emplace_back(variant, size);
  }
  return all;
}

// On 50 rows every text mode shows row for row; on 24 the 25-row mode
// leaves out row 24 or 25, whichever the changes make it.
TEST(FrameTest, RandomChangesStayInStep) {
  for (const auto& [variant, size] : WithSizes(Variants(), {{50, 80}, {24, 80}})) {
    std::mt19937 random(20240601);
    const auto pick = [&random](int n) {
      return static_cast<int>(random() % static_cast<unsigned>(n));
    };
    const uint8_t attrs[] = {0x17, 0x1E, 0x70, 0x08, 0x9E, 0x4F, 0x07, 0x00};
    const uint8_t chars[] = {' ', 0, 255, 'A', 'z', 0xC9, 0xCD, 0xB0, 0x10, 0x1E, 0x82};
    Terminal terminal(variant.caps, size);
    VideoMemory video;
    for (int step = 0; step < 300; ++step) {
      const int what = pick(20);
      if (what < 2) {  // one of the last rows blanked
        const int row = video.rows() - pick(3);
        const Cell blank{' ', attrs[pick(8)]};
        for (int col = 1; col <= 80; ++col) video.SetCell(VideoMemory::IndexOf(row, col), blank);
      } else if (what < 14) {
        const uint8_t ch = pick(4) == 0 ? static_cast<uint8_t>(pick(256)) : chars[pick(11)];
        const uint8_t attr = pick(4) == 0 ? static_cast<uint8_t>(pick(256)) : attrs[pick(8)];
        const int start = pick(video.rows() * 80);
        const int length = 1 + pick(pick(3) == 0 ? 200 : 6);
        for (int i = start; i < start + length; ++i) video.SetCell(i, Cell{ch, attr});
      } else if (what < 17) {
        const int row = pick(2) == 0 ? video.rows() - pick(2) : 1 + pick(video.rows());
        video.PlaceCursor(row, 1 + pick(80));
        video.ShowCursor(pick(3) != 0);
        video.SetCursorShape(pick(2) == 0 ? 0 : 6, 7);
      } else if (what < 18) {
        video.SetBlink(!video.blink());
      } else if (what < 19) {
        video.SetTextMode(pick(3) == 0 && size.Shows(50) ? 50 : 25);
      } else {
        terminal.Forget();  // as after a resize: drawn afresh over what is there
      }
      terminal.Show(video);
      ASSERT_TRUE(terminal.ShowsPicture())
          << variant.name << ", " << size.rows << " rows, step " << step;
    }
  }
}

TEST(FrameTest, EveryCodeShowsItsGlyph) {
  VideoMemory video;
  for (int code = 0; code < 256; ++code) {
    video.SetCell(code, Cell{static_cast<uint8_t>(code), 0x07});
  }
  Terminal terminal(AnsiTerminalCaps(256), TerminalSize{25, 80});
  terminal.Show(video);
  EXPECT_TRUE(terminal.ShowsPicture());
  // Shows takes its glyphs from Cp437ToUnicode, so a wrong table would pass there; these literals
  // check it independently. Codes 7, 8 and 9 are among them: sent raw they would ring, step back
  // or tab. Code n stands at row n / 80, column n % 80.
  EXPECT_EQ(terminal.vt().Row(0).rfind(" ☺☻♥♦♣♠•◘○", 0), 0u);
  EXPECT_EQ(terminal.vt().At(2, 16).ch, U'░');  // code 176
  EXPECT_EQ(terminal.vt().At(3, 15).ch, U' ');  // code 255
}

// Outside UTF-8: frames (double ones as single) and shades in the
// line-drawing set where acsc has them, their ASCII stand-ins where it
// does not, '?' for the rest, and never a byte above 127. After a
// rendition reset (xterm's sgr0 also leaves the set) the set is chosen again.
TEST(FrameTest, OutsideUtf8FramesGoThroughTheLineDrawingSet) {
  TerminalCaps xterm = AnsiTerminalCaps(256);
  xterm.charset = Charset::kAscii;
  xterm.sgr0 = "\x1b(B\x1b[m";
  TerminalCaps no_acsc = xterm;
  no_acsc.acsc.clear();
  const std::pair<TerminalCaps, std::vector<std::string>> cases[] = {
      {xterm, {"┌─┐ caf? ▒#", "│x│"}},
      {no_acsc, {"+-+ caf? :#", "|x|"}},
  };
  for (const auto& [caps, rows] : cases) {
    VideoMemory video;
    Write(video, 1, 1, "\xC9\xCD\xBB caf\x82 \xB0\xDB", 0x1E);
    Write(video, 1, 2, "\xCD", 0x9F);  // blinking: the next cell loses that through sgr0
    Write(video, 2, 1, "\xBAx\xBA", 0x1E);
    Terminal terminal(caps, TerminalSize{25, 80});
    const std::string bytes = terminal.Show(video);
    // Tests the bit instead of comparing with 127, since char may be signed and such bytes would
    // then be negative.
    EXPECT_TRUE(std::all_of(bytes.begin(), bytes.end(), [](char c) { return (c & 0x80) == 0; }));
    EXPECT_EQ(terminal.vt().Row(0), rows[0]);
    EXPECT_EQ(terminal.vt().Row(1), rows[1]);
  }
}

TEST(FrameTest, ColoursByTerminal) {
  struct Case {
    const char* name;
    int colors;
    bool blink;
    uint8_t attr;
    SeenCell want;  // of the letter drawn
  };
  const Case cases[] = {
      // yellow on blue; the bit 7 a bright background, or blinking
      {"256", 256, false, 0x1E, {U'x', 227, 19}},
      {"256 bright bg", 256, false, 0x9E, {U'x', 227, 63}},
      {"256 blinking", 256, true, 0x9E, {U'x', 227, 19, false, true}},
      {"brown is not yellow", 256, false, 0x06, {U'x', 130, 16}},
      {"16", 16, false, 0x9E, {U'x', 11, 12}},
      {"16 dos order", 16, false, 0x14, {U'x', 1, 4}},
      {"8 bright fg is bold", 8, false, 0x1E, {U'x', 3, 4, true}},
      {"8 bright bg is its base", 8, false, 0x9E, {U'x', 3, 4, true}},
      {"8 blinking", 8, true, 0x9E, {U'x', 3, 4, true, true}},
      {"direct", 0x1000000, false, 0x1E, {U'x', 0xFFFF55, 0x0000AA}},
      {"direct black", 0x1000000, false, 0x70, {U'x', 0x010101, 0xAAAAAA}},
      {"mono dark on light", 0, false, 0x70, {U'x', -1, -1, false, false, true}},
      // on the paper, black: the other cells' background
      {"mono bright", 0, false, 0x0F, {U'x', -1, -1, true}},
      {"mono off the paper", 0, false, 0x1F, {U'x', -1, -1, true, false, true}},
  };
  for (const Case& c : cases) {
    VideoMemory video;
    video.SetBlink(c.blink);
    video.SetCell(0, Cell{'x', c.attr});
    Terminal terminal(AnsiTerminalCaps(c.colors), TerminalSize{25, 80});
    terminal.Show(video);
    const SeenCell seen = terminal.vt().At(0, 0);
    EXPECT_EQ(seen.ch, c.want.ch) << c.name;
    EXPECT_EQ(seen.fg, c.want.fg) << c.name;
    EXPECT_EQ(seen.bg, c.want.bg) << c.name;
    EXPECT_EQ(seen.bold, c.want.bold) << c.name;
    EXPECT_EQ(seen.blink, c.want.blink) << c.name;
    EXPECT_EQ(seen.reverse, c.want.reverse) << c.name;
  }
}

// Without colours the menu keeps its parts apart: the box (grey and yellow
// on blue) in reverse video on the backdrop's black paper, the bar (grey on
// black) plain across it. A page on blue paper shows plain, its highlights
// bold; so do the colour screen's frame and marker, the chosen colour's
// name (blue on white) reverse.
TEST(FrameTest, MonochromeShowsTheBackgroundsOffThePaperReversed) {
  struct Seen {
    int row, col;
    bool bold, reverse;
  };
  VideoMemory menu;
  menu.SetBlink(false);
  Clear(menu, 0x01);
  for (int row = 6; row <= 20; ++row) Write(menu, row, 18, std::string(45, ' '), 0x17);
  Write(menu, 6, 18, "\xC9\xCD\xBB", 0x1E);
  Write(menu, 10, 28, "1) Search a phone number", 0x07);
  Write(menu, 11, 28, "2) Search an area code", 0x17);
  VideoMemory colours;
  colours.SetBlink(false);
  Clear(colours, 0x17);
  Write(colours, 2, 14, "\xDA\xC4\xBF", 0x1F);
  Write(colours, 4, 38, "\x1E", 0x1F);
  Write(colours, 8, 35, "LIGHT GREY", 0xF1);
  const std::pair<VideoMemory, std::vector<Seen>> cases[] = {
      {menu, {{1, 1, false, false}, {6, 18, true, true}, {10, 28, false, false}, {11, 28, false, true}}},
      {PageOfAnswers(), {{1, 1, false, false}, {1, 12, true, false}}},
      {colours, {{2, 14, true, false}, {4, 38, true, false}, {8, 35, false, true}}},
  };
  for (const auto& [video, seen] : cases) {
    Terminal terminal(AnsiTerminalCaps(0), TerminalSize{25, 80});
    terminal.Show(video);
    EXPECT_TRUE(terminal.ShowsPicture());
    for (const Seen& s : seen) {
      const SeenCell cell = terminal.vt().At(s.row - 1, s.col - 1);
      EXPECT_EQ(cell.bold, s.bold) << s.row << "," << s.col;
      EXPECT_EQ(cell.reverse, s.reverse) << s.row << "," << s.col;
    }
  }
  // From the menu to a page the paper changes: the box's blanks, the same
  // bytes on both, are drawn again.
  Terminal terminal(AnsiTerminalCaps(0), TerminalSize{25, 80});
  terminal.Show(menu);
  terminal.Show(PageOfAnswers());
  EXPECT_TRUE(terminal.ShowsPicture());
}

TEST(FrameTest, OnlyChangesAreSent) {
  VideoMemory video = PageOfAnswers();
  Terminal terminal(AnsiTerminalCaps(256), TerminalSize{25, 80});
  terminal.Show(video);
  // With nothing changed, not even a cursor sequence may go out.
  EXPECT_EQ(terminal.Show(video), "");

  video.SetCell(VideoMemory::IndexOf(12, 40), Cell{'#', 0x17});  // in a blank stretch
  const std::string plain = terminal.Show(video);
  // Room for a move, a colour, the character and the cursor's return, but not for the 45
  // characters of an answer row.
  EXPECT_LT(plain.size(), 32u);
  EXPECT_EQ(plain.find("The number"), std::string::npos);
  EXPECT_TRUE(terminal.ShowsPicture());

  video.SetCell(VideoMemory::IndexOf(5, 3), Cell{'E', 0x1E});  // in another colour
  const std::string coloured = terminal.Show(video);
  EXPECT_LT(coloured.size(), 32u);
  EXPECT_TRUE(terminal.ShowsPicture());

  video.SetCell(VideoMemory::IndexOf(1, 1), Cell{' ', 0x17});  // 0 and 32 look the same
  video.SetCell(VideoMemory::IndexOf(1, 1), Cell{0, 0x17});
  video.SetCell(VideoMemory::IndexOf(2, 50), Cell{' ', 0x1E});  // a blank shows no foreground
  // Each answer row begins with T, so a T in the bytes would mean that the start of a row was sent
  // again.
  EXPECT_EQ(terminal.Show(video).find('T'), std::string::npos);
}

TEST(FrameTest, FullPageCostsLittleMoreThanItsText) {
  const VideoMemory video = PageOfAnswers();
  for (const Variant& variant :
       {Variant{"256", AnsiTerminalCaps(256)}, Variant{"8", AnsiTerminalCaps(8)}}) {
    Terminal terminal(variant.caps, TerminalSize{25, 80});
    const std::string bytes = terminal.Show(video);
    EXPECT_TRUE(terminal.ShowsPicture());
    size_t text = 0;
    for (int row = 0; row < 25; ++row) text += terminal.vt().Row(row).size();
    // Four colour runs in each of 23 rows and two changes for the prompt make 94, at 12 bytes each
    // 1128. The text is 23 * 45 + 65 = 1100 bytes, so the limit is 1650 + 1128 = 2778.
    const size_t colour_changes = 23 * 4 + 2;
    EXPECT_LE(bytes.size(), text * 3 / 2 + colour_changes * 12) << variant.name;
  }
}

TEST(FrameTest, ErasesInColourOnlyWhereTheTerminalDoes) {
  VideoMemory video = PageOfAnswers();  // no X in it: an X is an erase
  Terminal with_bce(AnsiTerminalCaps(256), TerminalSize{25, 80});
  EXPECT_NE(with_bce.Show(video).find('X'), std::string::npos);
  Terminal without(WithoutErase(AnsiTerminalCaps(256)), TerminalSize{25, 80});
  EXPECT_EQ(without.Show(video).find('X'), std::string::npos);
  EXPECT_TRUE(without.ShowsPicture());
}

TEST(FrameTest, NothingDrawnOutsideThePicture) {
  VideoMemory video = PageOfAnswers();
  Terminal terminal(AnsiTerminalCaps(256), TerminalSize{30, 100});
  // Leaves coloured text under the first row and the cursor on the second, so the first frame can
  // rely on neither an empty screen nor a cursor at home.
  terminal.vt().Feed("\x1b[44mleft over from the shell\x1b[m\r\n");
  terminal.Show(video);
  EXPECT_TRUE(terminal.ShowsPicture());  // includes: the area outside stays blank, default colour
}

TEST(FrameTest, Cursor) {
  VideoMemory video;
  Terminal terminal(AnsiTerminalCaps(256), TerminalSize{25, 80});
  video.PlaceCursor(5, 10);
  video.SetCursorShape(6, 7);
  terminal.Show(video);
  EXPECT_TRUE(terminal.ShowsPicture());
  EXPECT_EQ(terminal.vt().cursor_shape(), VTERM_PROP_CURSORSHAPE_UNDERLINE);

  video.SetCursorShape(0, 7);
  terminal.Show(video);
  EXPECT_EQ(terminal.vt().cursor_shape(), VTERM_PROP_CURSORSHAPE_BLOCK);

  video.ShowCursor(false);
  terminal.Show(video);
  EXPECT_FALSE(terminal.vt().cursor_visible());

  // The last cell of the page, where a terminal may hold back a wrap after printing. Place,
  // visibility and shape change together in one frame.
  video.PlaceCursor(25, 80);
  video.ShowCursor(true);
  video.SetCursorShape(7, 8);
  terminal.Show(video);
  EXPECT_TRUE(terminal.ShowsPicture());
  EXPECT_EQ(terminal.vt().cursor_shape(), VTERM_PROP_CURSORSHAPE_UNDERLINE);
}

// The 25-row screen on 24 rows: the last row shows the prompt row, or a
// typed line that ran on into row 24 while row 25 is empty; the cursor
// follows its row and is not shown on the row left out.
TEST(FrameTest, TwentyFourRowsShowTheRowsThatHoldSomething) {
  const std::string prompt =
      std::string(15, ' ') + "Press [P] to print page, any other key to continue";
  VideoMemory video = PageOfAnswers();
  Terminal terminal(AnsiTerminalCaps(256), TerminalSize{24, 80});
  terminal.Show(video);
  EXPECT_EQ(terminal.vt().Row(22), "The number 555-1023 rings in VAN NUYS (LOCAL)");
  EXPECT_EQ(terminal.vt().Row(23), prompt);
  EXPECT_TRUE(terminal.vt().cursor_visible());
  EXPECT_EQ(terminal.vt().cursor_row(), 23);
  EXPECT_EQ(terminal.vt().cursor_col(), 65);
  EXPECT_TRUE(terminal.ShowsPicture());

  Write(video, 25, 16, std::string(50, ' '), 0x17);
  Write(video, 24, 1, "typed on", 0x1E);
  video.PlaceCursor(25, 1);  // right after a full row 24: row 25 holds the cursor
  terminal.Show(video);
  EXPECT_EQ(terminal.vt().Row(23), "");
  EXPECT_EQ(terminal.vt().cursor_row(), 23);
  video.PlaceCursor(24, 9);
  terminal.Show(video);
  EXPECT_EQ(terminal.vt().Row(23), "typed on");
  EXPECT_EQ(terminal.vt().cursor_row(), 23);
  EXPECT_EQ(terminal.vt().cursor_col(), 8);
  EXPECT_TRUE(terminal.ShowsPicture());

  Write(video, 25, 16, prompt.substr(15), 0x17);
  terminal.Show(video);
  EXPECT_EQ(terminal.vt().Row(23), prompt);
  EXPECT_FALSE(terminal.vt().cursor_visible());  // on row 24, left out
  EXPECT_TRUE(terminal.ShowsPicture());

  terminal.Resize({25, 80});  // a resize draws afresh, with every row
  terminal.Forget();
  terminal.Show(video);
  EXPECT_EQ(terminal.vt().Row(23), "typed on");
  EXPECT_EQ(terminal.vt().Row(24), prompt);
  EXPECT_TRUE(terminal.ShowsPicture());
}

TEST(FrameTest, TooSmallTerminalShowsWhatItNeeds) {
  VideoMemory video = PageOfAnswers();
  Terminal terminal(AnsiTerminalCaps(256), TerminalSize{20, 70});
  terminal.Show(video);
  EXPECT_EQ(terminal.vt().Row(9),
            std::string(7, ' ') + "DIALMAP needs a terminal of 80 x 24; this one is 70 x 20");
  EXPECT_FALSE(terminal.vt().cursor_visible());
  EXPECT_EQ(terminal.Show(video), "");  // nothing new to say

  terminal.Resize({24, 40});
  terminal.Show(video);
  EXPECT_EQ(terminal.vt().Row(11), "  DIALMAP needs a terminal of 80 x 24;");
  EXPECT_EQ(terminal.vt().Row(12), "          this one is 40 x 24");

  // The tall modes need all their rows.
  video.SetTextMode(43);
  terminal.Resize({42, 80});
  terminal.Show(video);
  EXPECT_EQ(terminal.vt().Row(20),
            std::string(12, ' ') + "DIALMAP needs a terminal of 80 x 43; this one is 80 x 42");

  video.SetTextMode(50);
  terminal.Resize({45, 80});
  terminal.Show(video);
  EXPECT_EQ(terminal.vt().Row(22),
            std::string(12, ' ') + "DIALMAP needs a terminal of 80 x 50; this one is 80 x 45");

  terminal.Resize({50, 80});
  terminal.Show(video);
  EXPECT_TRUE(terminal.ShowsPicture());
}

TEST(FrameTest, SizeNotice) {
  EXPECT_EQ(SizeNotice(25, TerminalSize{20, 70}),
            "DIALMAP needs a terminal of 80 x 24; this one is 70 x 20");
  EXPECT_EQ(SizeNotice(25, TerminalSize{23, 80}),
            "DIALMAP needs a terminal of 80 x 24; this one is 80 x 23");
  EXPECT_EQ(SizeNotice(43, TerminalSize{43, 79}),
            "DIALMAP needs a terminal of 80 x 43; this one is 79 x 43");
}

}  // namespace
}  // namespace dialmap
