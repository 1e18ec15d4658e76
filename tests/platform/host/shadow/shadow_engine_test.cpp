// The shadow against libvterm's own screen layer, cell by cell, on streams
// fed in uneven pieces (so sequences are cut between feeds); then where it
// follows xterm instead of libvterm 0.1.4; and that it allocates nothing
// once running.
#include "platform/host/shadow/shadow_engine.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>

#include "allocation_count.h"
#include "platform/host/shadow/vterm_reference.h"

namespace dialmap {
namespace {

using testing::Difference;
using testing::ShadowRow;
using testing::VtermReference;

// Whether a feed may end before bytes[at]: not before or inside a
// combining mark (U+0300-U+036F), which libvterm drops when it comes in a
// later write than a base character written in the last column.
bool MayCut(std::string_view bytes, size_t at) {
  // CC and CD lead the two-byte marks, so mark(at) means a cut just before a mark and mark(at - 1)
  // one inside it. In e CC 81 t, cuts at 1 and 2 are refused and 3 is allowed. InPieces never asks
  // about 0, as a piece holds at least one byte.
  const auto mark = [&](size_t i) { return bytes[i] == '\xcc' || bytes[i] == '\xcd'; };
  return at >= bytes.size() || (!mark(at) && !mark(at - 1));
}

// `bytes` in uneven pieces.
template <class Feed>
void InPieces(std::string_view bytes, Feed feed) {
  size_t piece = 1;
  // Pieces run from 1 to 13 bytes and start again at 1. A piece stretched over a mark feeds the
  // next size too: 13 stretched to 15 is followed by 15 % 13 + 1 = 3. substr shortens the last
  // piece to what is left.
  for (size_t at = 0; at < bytes.size(); at += piece, piece = piece % 13 + 1) {
    while (!MayCut(bytes, at + piece)) ++piece;
    feed(bytes.substr(at, piece));
  }
}

// The shadow and the reference fed the same bytes, the shadow in pieces.
struct Twins {
  Twins(int rows, int cols) : shadow(rows, cols), reference(rows, cols) {}

  void Feed(std::string_view bytes) {
    reference.Feed(bytes);
    InPieces(bytes, [this](std::string_view piece) { shadow.Feed(piece); });
  }
  void Resize(int rows, int cols) {
    shadow.Resize(rows, cols);
    reference.Resize(rows, cols);
  }

  ::testing::AssertionResult Same() const {
    if (shadow.alt_screen() != reference.alt_screen()) {
      return ::testing::AssertionFailure() << "alternate screen " << shadow.alt_screen();
    }
    if (shadow.rows() != reference.rows() || shadow.cols() != reference.cols()) {
      return ::testing::AssertionFailure() << "size " << shadow.rows() << "x" << shadow.cols();
    }
    const std::string difference = Difference(shadow, "shadow   ", reference, "reference");
    if (!difference.empty()) return ::testing::AssertionFailure() << difference;
    return ::testing::AssertionSuccess();
  }

  ShadowEngine shadow;
  VtermReference reference;
};

std::string ColouredLines(int lines, int width) {
  std::string out;
  for (int n = 0; n < lines; ++n) {
    out += "\x1b[3" + std::to_string(n % 8) + "m" + std::to_string(n) + " ";
    out += "\x1b[1;4m bold \x1b[22;24;38;5;" + std::to_string(n * 7 % 256) + "m idx ";
    out += "\x1b[48;2;" + std::to_string(n % 256) + ";20;200m rgb \x1b[7;3;9m rev \x1b[0m";
    out += std::string(static_cast<size_t>(n % width), '.') + "\r\n";
  }
  return out;
}

struct Stream {
  const char* name;
  std::string bytes;
};

// A literal is split after \x1b where a hex digit follows, as before 7 or D, because a hex escape
// takes in the hex digits after it. A stream belongs here only if libvterm agrees with the shadow
// on it; the rest go to kXtermCases.
const Stream kStreams[] = {
    {"coloured lines scroll", ColouredLines(120, 70)},
    {"long lines wrap", std::string(500, 'x') + "\x1b[33m" + std::string(300, 'y')},
    {"margins scroll and reverse index",
     "\x1b[2J\x1b[5;15r\x1b[5;1H" + ColouredLines(30, 40) + "\x1b[5;1H\x1bM\x1bM\x1b[44mtop" +
         "\x1b[15;1H\x1b" "D\x1b" "E\x1b[r\x1b[25;1Hend\n\n"},
    {"wide and combining",
     "\xe6\xbc\xa2\xe5\xad\x97 e\xcc\x81 a\xcc\x81\xcc\xa7 \xf0\x9f\x98\x80|" +
         std::string(76, '-') + "\xe6\xbc\xa2 wraps"},
    {"plain text over wide characters",
     "\xe6\xbc\xa2\xe5\xad\x97\xe6\xbc\xa2\xe5\xad\x97\r" "abcd\r\n"
     "\xe6\xbc\xa2\xe5\xad\x97\xe6\xbc\xa2\xe5\xad\x97\x1b[3Gwxyz"},
    {"line drawing charset",
     "\x1b(0lqqqk\r\nx   x\r\nmqqqj\x1b(B ascii \x1b)0\x0eqqq\x0f back"},
    {"origin mode", "\x1b[3;10r\x1b[?6h\x1b[1;1Hin\x1b[20;5Hclamped\x1b[?6l\x1b[1;1Hout\x1b[r"},
    {"insert and delete lines",
     ColouredLines(24, 30) + "\x1b[5;1H\x1b[3L\x1b[10;1H\x1b[2M\x1b[4;20r\x1b[6;1H\x1b[5L\x1b[r"},
    {"insert and delete characters",
     "abcdefghij\x1b[1;3H\x1b[4@\x1b[1;8H\x1b[2P\x1b[4hXY\x1b[4l\x1b[2;1Hklmnop\x1b[2;2H\x1b[3X"},
    {"erase with colours",
     ColouredLines(20, 50) + "\x1b[41m\x1b[3;10H\x1b[K\x1b[4;10H\x1b[1K\x1b[5;1H\x1b[2K"
                             "\x1b[43m\x1b[10;40H\x1b[J\x1b[42m\x1b[2;5H\x1b[1J"},
    {"alternate screen 1049",
     "shell$ vim\x1b[?1049h\x1b[44m\x1b[2J\x1b[1;1Hediting\x1b[10;10Hmore\x1b[?1049lback"},
    {"alternate screen 1047", "main\x1b[?1047halt\x1b[5;5Hx\x1b[?1047l!\x1b[?1047hagain"},
    {"cursor looks", "\x1b[?25l\x1b[4 q\x1b[3;3H\x1b" "7\x1b[?25h\x1b[6 q\x1b[10;10H\x1b" "8"},
    {"save and restore pen", "\x1b[31;1m\x1b" "7\x1b[0;32mgreen\x1b" "8red\x1b[m"},
    {"tabs backspace repeat", "a\tb\tc\x08\x08X\x1b[3g\x1b[1;20H\x1bH\r\tT-\x1b[5b\x1b[2;1H\x1b[2I|"},
    {"autowrap off", "\x1b[?7l" + std::string(100, 'n') + "\x1b[?7h\r\n" + std::string(81, 'w')},
    {"scroll up and down", ColouredLines(25, 20) + "\x1b[3S\x1b[2T\x1b[5;10r\x1b[2S\x1b[r"},
    {"left and right margins",
     ColouredLines(10, 60) + "\x1b[?69h\x1b[10;40s\x1b[3;12H\x1b[2@\x1b[2P\x1b[1;10r\x1b[10;10H\n\n"
                             "\x1b[?69l\x1b[r"},
    {"alignment pattern", "\x1b#8\x1b[4;10r\x1b[?6h\x1b[31m\x1b[2;2Hin"},
    // A shell session with a pager on the alternate screen, as recorded.
    {"shell and pager",
     "\x1b]0;user@host: ~\x07\x1b[01;32muser@host\x1b[00m:\x1b[01;34m~\x1b[00m$ ls --color\r\n"
     "\x1b[0m\x1b[01;34mbin\x1b[0m  \x1b[01;32mrun.sh\x1b[0m  notes.txt\r\n"
     "\x1b[?1049h\x1b[22;0;0t\x1b[?1h\x1b=\r\x1b[?25lline 1\r\nline 2\r\n\x1b[7m(END)\x1b[27m\x1b[K"
     "\x1b[?25h\r\x1b[K\x1b[?1l\x1b>\x1b[?1049l\x1b[23;0;0t$ "},
};

TEST(ShadowEngineTest, MatchesLibvtermScreen) {
  for (const Stream& stream : kStreams) {
    for (const int cols : {80, 200}) {
      SCOPED_TRACE(std::string(stream.name) + " at " + std::to_string(cols));
      Twins twins(25, cols);
      twins.Feed(stream.bytes);
      EXPECT_TRUE(twins.Same());
    }
  }
}

// Random streams of what both emulators do alike (no wide characters, whose
// halves the shadow mends, no double-width lines, no strings, no UTF-8
// while line drawing is in GL: libvterm decodes a run by its first byte;
// no DECSTR, which libvterm 0.1.4 does not parse, no REP, which it does
// not wrap, no insert mode, where its screen layer can copy outside a row,
// no pen it does not keep, no DECRC with nothing saved since a reset or
// a resize: libvterm restores a zeroed cursor and pen there, black on
// black, or a place off the screen).
class Generator {
 public:
  // A Generator starts from its seed alone, so a failing seed can be run again by itself. Its
  // fields mirror what its own sequences leave in the emulators; a new sequence that changes the
  // charsets, the saved cursor or the screen must update them, or later steps may send what the
  // class is meant to avoid.
  explicit Generator(unsigned seed) : random_(seed) {}

  void Step(Twins& twins) {
    const int pick = Below(100);
    if (pick == 0) return Resize(twins);
    twins.Feed(pick < 40 ? Text() : Sequence());
  }

 private:
  int Below(int n) { return static_cast<int>(random_() % static_cast<unsigned>(n)); }
  std::string N(int n) { return std::to_string(Below(n)); }

  std::string Text() {
    static const char* const kPieces[] = {"word ", "x",  "\r\n", "\n", "\r", "\b",
                                          "\t",    "09", "\xc3\xa9t\xc3\xa9", "e\xcc\x81"};
    // The order of kPieces matters, as the count cuts off its end. With line drawing in GL only
    // the first 8, all ASCII, may come; once ASCII has been designated the accented text joins
    // them but the combining mark, last, does not; otherwise all 10 may. A new piece has to go in
    // the group it belongs to.
    const int pieces = graphics_in_gl() ? 8 : ascii_designated_ ? 9 : 10;
    std::string out;
    for (int n = Below(6) + 1; n > 0; --n) out += kPieces[Below(pieces)];
    return out;
  }

  bool graphics_in_gl() const { return charsets_[shift_] == '0'; }

  // After ESC ( B libvterm decodes a run that starts with ASCII as ASCII,
  // and where a combining mark lands then depends on where writes end.
  std::string Charset(int set, char charset) {
    charsets_[set] = charset;
    // Stays set until RIS, even when line drawing is designated again afterwards.
    ascii_designated_ = ascii_designated_ || charset == 'B';
    return std::string("\x1b") + "()"[set] + charset;
  }
  std::string Shift(int shift) {
    shift_ = shift;
    return shift == 1 ? "\x0e" : "\x0f";
  }
  std::string Reset(std::string bytes) {
    // RIS puts both charsets back to ASCII and forgets the saved cursor, so the mirror must do the
    // same. alt_ is left alone because the one caller sends RIS only on the main screen.
    charsets_[0] = charsets_[1] = 'B';
    shift_ = 0;
    ascii_designated_ = false;
    saved_ = false;
    return bytes;
  }
  std::string Escape(char final_byte) {
    // A restore with nothing saved turns into a save, so ESC 8 is never sent without a save since
    // the last reset or resize.
    if (final_byte == '8' && !saved_) final_byte = '7';
    saved_ = saved_ || final_byte == '7';
    return std::string("\x1b") + final_byte;
  }

  std::string Sequence() {
    const std::string csi = "\x1b[";
    switch (Below(24)) {
      case 0: return csi + N(30) + ";" + N(90) + "H";
      case 1: return csi + N(5) + "ABCD"[Below(4)];
      case 2: return csi + N(3) + "JK"[Below(2)];
      case 3: return csi + N(4) + "LMPX@"[Below(5)];
      case 4: return csi + N(3) + "ST"[Below(2)];
      case 5: return csi + N(12) + ";" + N(30) + "r";
      case 6: return csi + "?6" + "hl"[Below(2)];
      case 7: return csi + "?12" + "hl"[Below(2)];
      // The second parameter is 0 or 1, a reset or bold. SgrParam can also give 38 or 48, which
      // then lack the rest of their colour.
      case 8: return csi + SgrParam() + ";" + N(2) + "m";
      case 9: return csi + "38;5;" + N(256) + ";48;2;" + N(256) + ";" + N(256) + ";9m";
      case 10: return Escape("78MDE"[Below(5)]);
      case 11: return AltScreen();
      case 12: return csi + "?7" + "hl"[Below(2)];
      case 13: return csi + "?25" + "hl"[Below(2)];
      case 14: return csi + N(7) + " q";
      case 15: return Charset(Below(2), "0B"[Below(2)]);
      case 16: return Shift(Below(2));
      case 17: return csi + "?69" + "hl"[Below(2)];
      case 18: return csi + N(40) + ";" + N(90) + "s";
      case 19: return csi + N(30) + "dG"[Below(2)];
      // On the alternate screen the shadow's RIS goes back to the main one, as a case in
      // kXtermCases checks, and libvterm does not follow; so RIS is sent on the main screen only.
      case 20: return alt_ ? "" : Reset("\x1b" "c");
      case 21: return csi + N(4) + "EFIZ"[Below(4)];
      case 22: return "\x1b#8";
      default: return csi + "m";
    }
  }

  // What libvterm keeps of the pen: no faint (2), overline (53, 55) or
  // underline colour (58, 59).
  std::string SgrParam() {
    // Values up to 107 take in the bright colours at 90 to 97 and 100 to 107. One that libvterm
    // does not keep becomes 0, which resets the pen.
    const int value = Below(108);
    const bool kept = value != 2 && value != 53 && value != 55 && value != 58 && value != 59;
    return std::to_string(kept ? value : 0);
  }

  std::string AltScreen() {
    const bool on = Below(2) == 0;
    // Leaving with 1049 restores a cursor, so with nothing saved, for instance after entering by
    // 1047 or after a resize, 1047 is sent instead.
    const bool saves = Below(2) != 0 && (on || saved_);  // 1049l restores one
    if (on == alt_) return "";
    alt_ = on;
    saved_ = saved_ || saves;
    return std::string("\x1b[?") + (saves ? "1049" : "1047") + (on ? "h" : "l");
  }

  // A new area takes the default colours in the shadow, the pen's in
  // libvterm; text below the cursor would make libvterm's screen put the
  // cursor above the top when rows go.
  void Resize(Twins& twins) {
    saved_ = false;
    // The pen is reset first because the erase paints with its background.
    twins.Feed("\x1b[m\x1b[J");
    twins.Resize(Below(30) + 2, Below(100) + 2);
  }

  std::mt19937 random_;
  bool alt_ = false;
  bool saved_ = false;  // the cursor, since the start, a reset or a resize
  char charsets_[2] = {'B', 'B'};
  int shift_ = 0;
  bool ascii_designated_ = false;
};

TEST(ShadowEngineTest, MatchesLibvtermOnRandomStreams) {
  for (unsigned seed = 1; seed <= 300; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    Twins twins(24, 80);
    Generator generator(seed);
    for (int step = 0; step < 400; ++step) generator.Step(twins);
    // Compared once, after 400 steps, and the first seed that differs ends the test. To find the
    // step where the two part, call Same after each Step.
    ASSERT_TRUE(twins.Same());
  }
}

TEST(ShadowEngineTest, ResizeKeepsTheCursorRow) {
  Twins twins(25, 80);
  // Forty lines scroll the 25 rows and leave the prompt on the last one, so shrinking to 10 rows
  // must drop rows from the top: the prompt moves from row 24 to row 9.
  twins.Feed(ColouredLines(40, 60) + "prompt$ ");
  twins.Resize(10, 50);
  EXPECT_TRUE(twins.Same());
  EXPECT_EQ(ShadowRow(twins.shadow, 9), "prompt$");
  twins.Resize(30, 120);
  twins.Feed("\x1b[?1049hfull\x1b[30;1Hbottom");
  // The resize comes while the alternate screen is shown, so leaving it shows whether the hidden
  // main screen took the new size as well.
  twins.Resize(20, 100);
  twins.Feed("\x1b[?1049l");
  EXPECT_TRUE(twins.Same());
}

// Where the shadow follows xterm and libvterm 0.1.4 does not.
struct XtermCase {
  const char* name;
  std::string bytes;
  std::function<void(const ShadowView&)> check;
};

ShadowPen Background(uint8_t index) {
  ShadowPen pen;
  pen.bg.kind = ShadowColor::Kind::kIndexed;
  pen.bg.index = index;
  return pen;
}

// A hundred zeros, so that a parameter added behind them is the 101st; bold set by it proves that
// it was still read.
const std::string kManyParams = [] {
  std::string params;
  for (int n = 0; n < 100; ++n) params += "0;";
  return params;
}();

// These have no reference to compare with, so each check states the expected result, with rows and
// columns counted from 0 while the sequences count from 1.
const XtermCase kXtermCases[] = {
    {"mode 47 switches without clearing or saving the cursor",
     "main\x1b[?47halt\x1b[?47l!\x1b[?47h",
     [](const ShadowView& s) {
       // main leaves the cursor at column 4, alt is written at 4 to 6, and ! on the main screen at
       // 7. Back on the alternate screen, alt is still there and the cursor stands at 8: nothing
       // was cleared or restored.
       EXPECT_TRUE(s.alt_screen());
       EXPECT_EQ(ShadowRow(s, 0), "    alt");
       EXPECT_EQ(s.cursor().col, 8);
     }},
    {"every parameter of a mode change counts", "\x1b[?25;7l" + std::string(90, 'n'),
     [](const ShadowView& s) {
       EXPECT_FALSE(s.cursor().visible);
       EXPECT_EQ(ShadowRow(s, 1), "");
     }},
    {"strings draw nothing",
     "a\x1b_Gf=100,a=T;iVBORw0KGgo=\x1b\\b\x1b]0;title\x07" "c\x1bPq#0;2;0;0;0\x1b\\d\x1b^pm\x1b\\e",
     [](const ShadowView& s) { EXPECT_EQ(ShadowRow(s, 0), "abcde"); }},
    {"RIS leaves the alternate screen", "main\x1b[?1049halt\x1b" "c",
     [](const ShadowView& s) {
       EXPECT_FALSE(s.alt_screen());
       EXPECT_EQ(ShadowRow(s, 0), "");
     }},
    {"concealed text, saved with the cursor", "\x1b[8mx\x1b[28my\x1b[8m\x1b" "7\x1b[0m\x1b" "8z",
     [](const ShadowView& s) {
       EXPECT_TRUE(s.At(0, 0).pen.conceal);
       EXPECT_FALSE(s.At(0, 1).pen.conceal);
       EXPECT_TRUE(s.At(0, 2).pen.conceal);
       EXPECT_FALSE(s.At(0, 0).pen.bold);
     }},
    {"DECSTR resets modes, pen and charsets but keeps the cells",
     "text\x1b[4;10r\x1b[?6h\x1b[?25l\x1b[31m\x1b(0\x1b[4h\x1b[!p\x1b[1;1Hq\x1b[30;1Hz",
     [](const ShadowView& s) {
       // q stays a letter, so line drawing is off, and it replaces the t instead of pushing it, so
       // insert mode is off. Row 30 is clamped to the last row, 24 counted from 0; with origin
       // mode and margins 4 to 10 still set, z would land on row 9.
       EXPECT_EQ(ShadowRow(s, 0), "qext");
       EXPECT_EQ(ShadowRow(s, 24), "z");
       EXPECT_TRUE(s.cursor().visible);
       EXPECT_EQ(s.At(0, 0).pen, ShadowPen{});
     }},
    {"REP repeats the last glyph as text, and nothing before one", "\x1b[5bab\x1b[80b",
     [](const ShadowView& s) {
       // One a and 81 b's make 82 glyphs: 80 on the first row and two wrapped. The first REP had
       // nothing to repeat.
       EXPECT_EQ(ShadowRow(s, 0), "a" + std::string(79, 'b'));
       EXPECT_EQ(ShadowRow(s, 1), "bb");
     }},
    {"C1 controls in UTF-8 draw nothing and move nothing, cut by a sequence too",
     "a\xc2\x9d\xc2\x85" "b\xc2\xa9\xc2\x1b[m\x9d",
     [](const ShadowView& s) {
       // C2 and 9D parted by CSI m make one U+FFFD between them, the fourth glyph, so the cursor
       // ends at column 4.
       EXPECT_EQ(ShadowRow(s, 0), "ab\xc2\xa9\xef\xbf\xbd");
       EXPECT_EQ(s.cursor().col, 4);
     }},
    {"CSI s and CSI u save and restore the cursor", "\x1b[5;5Habc\x1b[s\x1b[1;1H\x1b[uX",
     [](const ShadowView& s) { EXPECT_EQ(ShadowRow(s, 4), "    abcX"); }},
    {"overwriting half a wide character blanks the other half",
     "\xe6\xbc\xa2\xe5\xad\x97\x1b[1;2Hx\x1b[1;3Hy",
     [](const ShadowView& s) {
       // x lands on the right half of the first wide character and blanks column 0; y lands on the
       // left half of the second, so column 3 becomes an ordinary blank.
       EXPECT_EQ(ShadowRow(s, 0), " xy");
       EXPECT_EQ(s.At(0, 3).width, 1);
     }},
    // More parameters than libvterm 0.1.4 holds; xterm reads 30 and acts
    // on the first ones, as the shadow does.
    {"CUP of 17 empty parameters goes home", "\x1b[5;5H\x1b[;;;;;;;;;;;;;;;;Hok",
     [](const ShadowView& s) { EXPECT_EQ(ShadowRow(s, 0), "ok"); }},
    {"CUP of 20 parameters takes the first two", "\x1b[3;4;;;;;;;;;;;;;;;;;;Hok",
     [](const ShadowView& s) { EXPECT_EQ(ShadowRow(s, 2), "   ok"); }},
    {"DA2 of 21 parameters", "\x1b[>;;;;;;;;;;;;;;;;;;;;cok",
     [](const ShadowView& s) { EXPECT_EQ(ShadowRow(s, 0), "ok"); }},
    {"sub-parameters outside SGR make a sequence nothing",
     "\x1b[2;3:1Hok\x1b[2;3:1:1:1:1:1:1:1:1:1:1:1:1:1:1:1:1:1H!",
     [](const ShadowView& s) { EXPECT_EQ(ShadowRow(s, 0), "ok!"); }},
    {"an endless run of ';' is cut, and what it was goes home",
     "\x1b[5;5H\x1b[" + std::string(5000, ';') + "5;5Hok\x1b[1" + std::string(5000, ';') + "m!",
     [](const ShadowView& s) {
       // The 5;5 behind the run is not used. In the SGR, the empty parameters after the 1 count as
       // 0 and take bold off again.
       EXPECT_EQ(ShadowRow(s, 0), "ok!");
       EXPECT_FALSE(s.At(0, 2).pen.bold);
     }},
    {"an escape sequence that ends in '[' or 'P' starts nothing",
     "\x1b([5;5Hx\r\n\x1b#Pq",
     [](const ShadowView& s) {
       EXPECT_EQ(ShadowRow(s, 0), "5;5Hx");
       EXPECT_EQ(ShadowRow(s, 1), "q");
     }},
    {"erasing keeps only the background", "\x1b[7;4;31;41m\x1b[2K\x1b[44m\x1b[1;5H\x1b[2X",
     [](const ShadowView& s) {
       // The red background stays, while reverse, underline and the foreground go. The X starts at
       // column 4 and covers two cells, so column 5 is the last one erased.
       EXPECT_EQ(s.At(0, 0), ShadowCell{.pen = Background(1)});
       EXPECT_EQ(s.At(0, 5).pen, Background(4));
     }},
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
       // The mark must join the e as the cell's second code point; with autowrap on, the pending
       // wrap must not carry it to the next row.
       EXPECT_EQ(s.At(0, 79).chars[1], 0x301u);
       EXPECT_EQ(s.At(1, 79).chars[1], 0x301u);
     }},
    {"double-width lines are not kept", "\x1b#6" + std::string(50, 'w'),
     [](const ShadowView& s) { EXPECT_EQ(ShadowRow(s, 0), std::string(50, 'w')); }},
    {"U+009C ends a string, C2 9C in it does not end text", "\x1b]0;t\xc2\x9cok",
     [](const ShadowView& s) { EXPECT_EQ(ShadowRow(s, 0), "ok"); }},
};

// Each case's bytes fed one at a time.
TEST(ShadowEngineTest, FollowsXtermWhereLibvtermFallsShort) {
  for (const XtermCase& test : kXtermCases) {
    SCOPED_TRACE(test.name);
    ShadowEngine shadow(25, 80);
    // One byte a feed cuts each sequence and each UTF-8 character at every possible point.
    for (char c : test.bytes) shadow.Feed(std::string_view(&c, 1));
    test.check(shadow);
  }
}

// libvterm moves it left of the only column of a double-width line.
TEST(ShadowEngineTest, TheCursorStaysOnAScreenOfOneColumn) {
  for (const char* edit : {"\x1b[@", "\x1b[3P"}) {
    ShadowEngine shadow(2, 1);
    shadow.Feed(std::string("\x1b#6") + edit);
    EXPECT_EQ(shadow.cursor().col, 0) << edit;
  }
}

TEST(ShadowEngineTest, PlacedCursorAndPen) {
  ShadowEngine shadow(25, 80);
  shadow.PlaceCursor(11, 39);
  shadow.Feed("\x1b[1;38;2;1;2;3m");
  EXPECT_EQ(shadow.cursor().row, 11);
  EXPECT_EQ(shadow.cursor().col, 39);
  EXPECT_TRUE(shadow.pen().bold);
  EXPECT_EQ(shadow.pen().fg, (ShadowColor{ShadowColor::Kind::kRgb, 0, 1, 2, 3}));
}

TEST(ShadowEngineTest, AllocatesNothingOnceRunning) {
  std::string stream;
  for (int n = 0; n < 300; ++n) {
    stream += "\x1b[3" + std::to_string(n % 8) + ";48;2;1;2;" + std::to_string(n % 256) + "mline " +
              std::to_string(n) + " \xc3\xa9\xe6\xbc\xa2" "e\xcc\x81\x1b[0m\x1b[K\x1b[2@\x1b[P\x1b[3b\r\n";
    if (n % 50 == 0) stream += "\x1b[?1049h\x1b[5;20r\x1b[2L\x1b]0;title\x07\x1b[r\x1b[?1049l";
  }
  ShadowEngine shadow(25, 80);
  // The stream and the shadow are built before the count is taken, since building them may
  // allocate. The loop itself must stay free of allocation: string_view only points into the
  // stream, and pieces of 61 bytes cut sequences at shifting places.
  const size_t before = testing::AllocationCount();
  for (size_t at = 0; at < stream.size(); at += 61) shadow.Feed(std::string_view(stream).substr(at, 61));
  EXPECT_EQ(testing::AllocationCount(), before);
}

}  // namespace
}  // namespace dialmap
