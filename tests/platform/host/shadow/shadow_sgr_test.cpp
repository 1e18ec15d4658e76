// SGR on the shadow's pen: every form kitty and xterm take, in both the
// sub-parameter and the parameter forms, and what a malformed one leaves;
// each pen given back by the restore after the menu, in force and on a
// cell.
#include "platform/host/shadow/shadow_sgr.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/host/session/output_filter.h"
#include "platform/host/shadow/shadow_engine.h"
#include "platform/host/session/shadow_restore.h"

namespace dialmap {
namespace {

ShadowColor Indexed(uint8_t index) { return {ShadowColor::Kind::kIndexed, index}; }
ShadowColor Rgb(uint8_t r, uint8_t g, uint8_t b) { return {ShadowColor::Kind::kRgb, 0, r, g, b}; }

// These helpers set one field and leave the others at their defaults, so comparing whole pens also
// shows that a sequence touched nothing else.
ShadowPen Fg(ShadowColor color) { return ShadowPen{.fg = color}; }
ShadowPen Bg(ShadowColor color) { return ShadowPen{.bg = color}; }
ShadowPen UnderlineColor(ShadowColor color) { return ShadowPen{.underline_color = color}; }
ShadowPen Underline(uint8_t style) { return ShadowPen{.underline = style}; }

struct SgrCase {
  const char* params;
  ShadowPen pen;  // from a pen in its defaults
};

// With colons, a value before the three components is a colour space and is ignored:
// 38:2:1:255:0:0 is plain red, as is 38:2:255:0:0, which has none. An empty component counts as 0,
// so 38:2::255::7 gives 255, 0, 7. With semicolons the colour uses up its numbers even when it is
// refused: in 38;5;300;4 the 300 is out of range, yet the 4 still underlines, and in 38;1;4 the 1
// is taken as the colour's form and does not make the pen bold. An empty parameter is a reset, so
// 31;;1 leaves bold alone.
const SgrCase kCases[] = {
    {"58;5;1", UnderlineColor(Indexed(1))},
    {"58:5:1", UnderlineColor(Indexed(1))},
    {"58;2;10;20;30", UnderlineColor(Rgb(10, 20, 30))},
    {"58:2::10:20:30", UnderlineColor(Rgb(10, 20, 30))},
    {"58:2:10:20:30", UnderlineColor(Rgb(10, 20, 30))},
    {"58:2:0:10:20:30", UnderlineColor(Rgb(10, 20, 30))},
    {"58;5;1;59", ShadowPen{}},
    {"38:2::255:0:0", Fg(Rgb(255, 0, 0))},
    {"38;2;255;0;0", Fg(Rgb(255, 0, 0))},
    {"38:2:255:0:0", Fg(Rgb(255, 0, 0))},
    {"38:2:1:255:0:0", Fg(Rgb(255, 0, 0))},
    {"38:2::255::7", Fg(Rgb(255, 0, 7))},
    {"38;5;200", Fg(Indexed(200))},
    {"38:5:200", Fg(Indexed(200))},
    {"48;2;1;2;3", Bg(Rgb(1, 2, 3))},
    {"48:2::1:2:3", Bg(Rgb(1, 2, 3))},
    {"48;5;17", Bg(Indexed(17))},
    {"48:5:17", Bg(Indexed(17))},
    {"31;42", ShadowPen{.fg = Indexed(1), .bg = Indexed(2)}},
    {"97;104", ShadowPen{.fg = Indexed(15), .bg = Indexed(12)}},
    {"31;39;42;49", ShadowPen{}},
    {"4", Underline(ShadowPen::kSingle)},
    {"4:0", Underline(ShadowPen::kNoUnderline)},
    {"4:1", Underline(ShadowPen::kSingle)},
    {"4:2", Underline(ShadowPen::kDouble)},
    {"4:3", Underline(ShadowPen::kCurly)},
    {"4:4", Underline(ShadowPen::kDotted)},
    {"4:5", Underline(ShadowPen::kDashed)},
    {"4:3;4:6", Underline(ShadowPen::kCurly)},
    {"21", Underline(ShadowPen::kDouble)},
    {"4:3;24", ShadowPen{}},
    {"53", ShadowPen{.overline = true}},
    {"53;55", ShadowPen{}},
    {"2", ShadowPen{.faint = true}},
    {"1;2;22", ShadowPen{}},
    {"1;2;221", ShadowPen{.faint = true}},
    {"1;2;222", ShadowPen{.bold = true}},
    {"3;5;7;8;9;13",
     ShadowPen{.italic = true, .blink = true, .reverse = true, .conceal = true, .strike = true,
               .font = 3}},
    {"3;5;7;8;9;13;23;25;27;28;29;10", ShadowPen{}},
    // More than libvterm holds, a parameter empty, sub-parameters where
    // none belong, a code nobody keeps.
    {"0;1;3;4;5;7;9;31;42;1;3;4;5;7;9;31;42",
     ShadowPen{.fg = Indexed(1), .bg = Indexed(2), .bold = true, .underline = ShadowPen::kSingle,
               .italic = true, .blink = true, .reverse = true, .strike = true}},
    {"31;;1", ShadowPen{.bold = true}},
    {"1:2", ShadowPen{.bold = true}},
    {"73;74;75", ShadowPen{}},
    // Malformed colours change nothing; a parameter form takes its numbers.
    {"38;5;300;4", Underline(ShadowPen::kSingle)},
    {"38;1;4", Underline(ShadowPen::kSingle)},
    {"38;2;1;2", ShadowPen{}},
    {"38:2:1:2", ShadowPen{}},
    {"38:5", ShadowPen{}},
    {"38:2::256:0:0", ShadowPen{}},
    {"38", ShadowPen{}},
};

// Each case goes through two engines: one parses the sequence as the session would, the other
// plays the terminal that a menu has drawn on and that must end with the same pen.
TEST(ShadowSgrTest, FormsOfKittyAndXtermComeBackAfterTheMenu) {
  for (const SgrCase& c : kCases) {
    SCOPED_TRACE(c.params);
    ShadowEngine session(5, 20);
    // The x after the sequence stores the pen in cell 0,0, which gives the repaint a cell to carry
    // it.
    session.Feed("\x1b[" + std::string(c.params) + "mx");
    EXPECT_EQ(session.pen(), c.pen);
    ShadowEngine terminal(5, 20);
    // The menu leaves bold, underline, an underline colour and reverse in force, so a restore that
    // only added attributes, without clearing these, would fail even the cases that expect a
    // default pen.
    terminal.Feed("\x1b[1;4;58:5:3;7mmenu" + RepaintCells(session));
    // RepaintCells gives back the cells, StateRestore the pen in force. It is fed last, so the pen
    // checked next is the one it leaves, not one used while drawing.
    terminal.Feed(StateRestore(session, ChildModes{}, false, 0));
    EXPECT_EQ(terminal.pen(), c.pen) << "in force";
    EXPECT_EQ(terminal.At(0, 0).pen, c.pen) << "on the cell";
  }
}

TEST(ShadowSgrTest, ResetsAndChangesOnlyWhatItNames) {
  ShadowPen pen;
  // ApplySgr changes the pen it is given, so the second call works on the result of the first. The
  // 22 must take away bold and leave the other four settings.
  ApplySgr("1;4:3;58:5:9;53;38;5;100", pen);
  ApplySgr("22", pen);
  // The parentheses keep the commas inside the braces from splitting the macro's arguments.
  EXPECT_EQ(pen, (ShadowPen{.fg = Indexed(100), .underline_color = Indexed(9),
                            .underline = ShadowPen::kCurly, .overline = true}));
  // In the last form the 1 sets bold, then the empty parameters after it reset the pen.
  for (const char* reset : {"", "0", "1;;"}) {
    SCOPED_TRACE(reset);
    // A fresh copy for each form; otherwise the second and third would start from a pen already
    // reset.
    ShadowPen changed = pen;
    ApplySgr(reset, changed);
    EXPECT_EQ(changed, ShadowPen{});
  }
}

}  // namespace
}  // namespace dialmap
