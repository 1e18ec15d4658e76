// The filter over the child's output: what goes on to the terminal, what
// the child is answered, and the modes it keeps, as a table; each case fed
// whole and byte by byte, which must come to the same.
#include "platform/host/session/output_filter.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/terminal/vterm_screen.h"

namespace dialmap {
namespace {

// All five bits of the kitty keyboard flags, 1 + 2 + 4 + 8 + 16. This is the 31 in the pushes that
// the expected terminal output contains.
constexpr int kHostFlags = 31;

// The filter's two outputs: what goes on to the terminal, and what is written back to the child as
// answers.
struct Result {
  std::string terminal;
  std::string child;
};

// `piece` must not be 0, or the loop would not advance. The last piece may be shorter, as substr
// stops at the end of the input.
Result FeedAll(OutputFilter& filter, std::string_view input, size_t piece) {
  Result result;
  for (size_t at = 0; at < input.size(); at += piece) {
    filter.Feed(input.substr(at, piece), result.terminal, result.child);
  }
  return result;
}

struct FilterCase {
  const char* name;
  std::string input;
  std::string terminal;
  std::string child;
  // Does nothing by default, so that the table test can call it for cases that have no modes to
  // look at.
  std::function<void(const OutputFilter&)> check = [](const OutputFilter&) {};
};

using Stacks = std::array<std::vector<int>, 2>;

// Literals are split, as in "\x1b" "7", because a hex escape takes in every hex digit that follows
// it. For the set case, the child pushes 1, mode 2 ors in 4 and gives 5, mode 3 takes out 1 and
// gives 4, and a plain set replaces it with 8; the three answers show 5, 4 and 8.
const FilterCase kCases[] = {
    {"text and plain sequences pass", "ab\x1b[31mc\x1b[2J\x1b" "7\r\n", "ab\x1b[31mc\x1b[2J\x1b" "7\r\n", ""},
    {"the child's push stays here", "a\x1b[>1ub", "ab", "",
     [](const OutputFilter& f) {
       // Index 0 is the main screen's stack, index 1 the alternate screen's. The child's push is
       // recorded here and does not reach the terminal.
       EXPECT_EQ(f.modes().kitty_stacks, (Stacks{{{1}, {}}}));
       EXPECT_EQ(f.child_kitty_flags(), 1);
     }},
    {"the query is answered with the child's flags", "\x1b[?u\x1b[>5u\x1b[?u", "",
     "\x1b[?0u\x1b[?5u"},
    {"set: all, or, and-not", "\x1b[>1u\x1b[=4;2u\x1b[?u\x1b[=1;3u\x1b[?u\x1b[=8u\x1b[?u", "",
     "\x1b[?5u\x1b[?4u\x1b[?8u"},
    {"set on an empty stack", "\x1b[=3u\x1b[?u\x1b[<u\x1b[?u", "", "\x1b[?3u\x1b[?0u"},
    {"pop one, pop many, pop past the bottom", "\x1b[>1u\x1b[>3u\x1b[>7u\x1b[<u\x1b[?u\x1b[<5u\x1b[?u",
     "", "\x1b[?3u\x1b[?0u"},
    {"a stack per screen, the host's flags follow the screen",
     "\x1b[>1u\x1b[?1049h\x1b[?u\x1b[>2u\x1b[?u\x1b[?1049l\x1b[?u",
     "\x1b[?1049h\x1b[>31u\x1b[<u\x1b[?1049l", "\x1b[?0u\x1b[?2u\x1b[?1u",
     [](const OutputFilter& f) {
       // The host's 31 is pushed after the switch to the alternate screen and popped before the
       // switch back, since the terminal too keeps a stack for each screen. The child's answers
       // follow its own stacks: 0 on the fresh screen, 2 after its push, 1 back on the main one.
       EXPECT_EQ(f.modes().kitty_stacks, (Stacks{{{1}, {2}}}));
       EXPECT_EQ(f.modes().alt_screen, 0);
     }},
    {"mode 47 and 1047 switch too; a second switch pushes nothing",
     "\x1b[?47h\x1b[?1047h\x1b[?47l\x1b[?1047h\x1b[?1047l",
     "\x1b[?47h\x1b[>31u\x1b[?1047h\x1b[<u\x1b[?47l\x1b[?1047h\x1b[>31u\x1b[<u\x1b[?1047l", ""},
    {"RIS clears everything and the host pushes again", "\x1b[>1u\x1b[?1049h\x1b[?6h\x1b" "c",
     "\x1b[?1049h\x1b[>31u\x1b[?6h\x1b" "c\x1b[>31u", "",
     [](const OutputFilter& f) {
       // RIS also empties the terminal's stacks, so the host's flags are pushed again after it,
       // with no pop before.
       EXPECT_EQ(f.modes().kitty_stacks, Stacks{});
       EXPECT_EQ(f.modes().alt_screen, 0);
       EXPECT_FALSE(f.modes().origin);
     }},
    {"the modes it keeps",
     "\x1b[?1h\x1b=\x1b[?6h\x1b[?7l\x1b[4h\x1b[20h\x1b[?25l\x1b[5 q\x1b[3;20r\x1b(0\x1b)0\x0e"
     "\x1b[?1002;1006h\x1b[?1004h\x1b[?2004h\x1b[?5h",
     "\x1b[?1h\x1b=\x1b[?6h\x1b[?7l\x1b[4h\x1b[20h\x1b[?25l\x1b[5 q\x1b[3;20r\x1b(0\x1b)0\x0e"
     "\x1b[?1002;1006h\x1b[?1004h\x1b[?2004h\x1b[?5h",
     "",
     [](const OutputFilter& f) {
       const ChildModes& m = f.modes();
       EXPECT_TRUE(m.application_cursor && m.application_keypad && m.origin && !m.autowrap);
       EXPECT_TRUE(m.insert && m.newline && !m.cursor_visible && m.reverse_video);
       EXPECT_EQ(m.cursor_style, 5);
       EXPECT_EQ(m.top_margin, 3);
       EXPECT_EQ(m.bottom_margin, 20);
       // G0 and G1 were set to '0', and the untouched G2 and G3 stay 'B'. The SO byte at the end
       // makes G1 current, hence shift 1.
       EXPECT_EQ(m.charsets, (std::array<char, 4>{'0', '0', 'B', 'B'}));
       EXPECT_EQ(m.shift, 1);
       // One sequence, ?1002;1006h, sets both: the first parameter picks what is tracked, the
       // second how it is encoded.
       EXPECT_EQ(m.mouse_tracking, 1002);
       EXPECT_EQ(m.mouse_encoding, 1006);
       EXPECT_TRUE(m.focus_reports && m.bracketed_paste);
     }},
    {"modes off again", "\x1b[?1000h\x1b[?1006h\x1b[?1000l\x1b[?1015l\x1b[3;9r\x1b[r\x1b[2;r",
     "\x1b[?1000h\x1b[?1006h\x1b[?1000l\x1b[?1015l\x1b[3;9r\x1b[r\x1b[2;r", "",
     [](const OutputFilter& f) {
       EXPECT_EQ(f.modes().mouse_tracking, 0);
       // Turning off 1015 leaves 1006 alone, since 1015 was not the encoding in force.
       EXPECT_EQ(f.modes().mouse_encoding, 1006);
       // The last sequence gives a top of 2 and no bottom; a bottom not given is kept as 0.
       EXPECT_EQ(f.modes().top_margin, 2);
       EXPECT_EQ(f.modes().bottom_margin, 0);
     }},
    {"DECSTR resets the modes and the cursor's style, not the screen or the mouse",
     "\x1b[?1049h\x1b[?1000h\x1b[?6h\x1b[?25l\x1b[4h\x1b[5;9r\x1b(0\x1b[3 q\x1b[!p",
     "\x1b[?1049h\x1b[>31u\x1b[?1000h\x1b[?6h\x1b[?25l\x1b[4h\x1b[5;9r\x1b(0\x1b[3 q\x1b[!p", "",
     [](const OutputFilter& f) {
       const ChildModes& m = f.modes();
       EXPECT_TRUE(!m.origin && m.cursor_visible && !m.insert && m.top_margin == 0);
       // -1 means no style in force, in place of the 3 chosen before the reset.
       EXPECT_EQ(m.cursor_style, -1);
       EXPECT_EQ(m.charsets[0], 'B');
       // The field holds the number of the mode that switched the screen, not just a flag; 0 is
       // the main screen.
       EXPECT_EQ(m.alt_screen, 1049);
       EXPECT_EQ(m.mouse_tracking, 1000);
     }},
    {"DECSC keeps origin mode and the charsets", "\x1b[?6h\x1b(0\x0e\x1b" "7\x1b[?6l\x1b(B\x0f\x1b" "8",
     "\x1b[?6h\x1b(0\x0e\x1b" "7\x1b[?6l\x1b(B\x0f\x1b" "8", "",
     [](const OutputFilter& f) {
       // Origin mode, G0 and the shift are all changed between ESC 7 and ESC 8, so the values seen
       // here can only be the restored ones.
       EXPECT_TRUE(f.modes().origin);
       EXPECT_EQ(f.modes().charsets[0], '0');
       EXPECT_EQ(f.modes().shift, 1);
     }},
    {"strings pass whole", "\x1b]0;t[>1u\x07\x1b_Ga=T;QUJD\x1b\\\x1bP$q m\x1b\\x",
     "\x1b]0;t[>1u\x07\x1b_Ga=T;QUJD\x1b\\\x1bP$q m\x1b\\x", ""},
    {"an ESC other than ST ends a string", "\x1b]0;t\x1b[>1u", "\x1b]0;t", "",
     [](const OutputFilter& f) { EXPECT_EQ(f.child_kitty_flags(), 1); }},
    {"a cancelled or broken sequence goes no further than the terminal would take it",
     "\x1b[>1\x18u\x1b[?25\x1b[>2u\x1b[?u", "\x18u", "\x1b[?2u"},
    {"sub-parameters: SGR takes them, no mode change does", "\x1b[?1049:1h\x1b[4:3m\x1b[?1:2h",
     "\x1b[?1049:1h\x1b[4:3m\x1b[?1:2h", "",
     [](const OutputFilter& f) {
       // 1049:1 is a parameter with a sub-parameter, not mode 1049. No switch is recorded, and so
       // no push of the host's flags appears in the output either.
       EXPECT_EQ(f.modes().alt_screen, 0);
       EXPECT_FALSE(f.modes().application_cursor);
     }},
};

TEST(OutputFilterTest, Table) {
  for (const FilterCase& test : kCases) {
    SCOPED_TRACE(test.name);
    // Pieces of one byte cut the input at every possible place, and pieces of three put some cuts
    // inside a sequence and some between two.
    for (const size_t piece : {test.input.size(), size_t{1}, size_t{3}}) {
      // A new filter for each size, as modes and stacks would carry over from the run before.
      OutputFilter filter(kHostFlags);
      const Result result = FeedAll(filter, test.input, piece);
      EXPECT_EQ(result.terminal, test.terminal) << "in pieces of " << piece;
      EXPECT_EQ(result.child, test.child) << "in pieces of " << piece;
      test.check(filter);
    }
  }
}

// With flags 0 the filter leaves the keyboard protocol to the terminal: pushes, pops and the query
// pass through, the child gets no answer from the filter, and neither the screen switch nor RIS
// adds a push.
TEST(OutputFilterTest, WithoutHostFlagsTheChildsOwnGoToTheTerminal) {
  OutputFilter filter(0);
  const Result result =
      FeedAll(filter, "\x1b[>1u\x1b[?u\x1b[?1049h\x1b[?1049l\x1b[<u\x1b" "c", 100);
  EXPECT_EQ(result.terminal, "\x1b[>1u\x1b[?u\x1b[?1049h\x1b[?1049l\x1b[<u\x1b" "c");
  EXPECT_EQ(result.child, "");
}

TEST(OutputFilterTest, ReleasedTheChildsFlagsGoToTheTerminal) {
  OutputFilter filter(kHostFlags);
  EXPECT_EQ(FeedAll(filter, "\x1b[>5u", 100).terminal, "");
  // The child's push of 5 was held back until now, so Release returns it for the terminal to catch
  // up. After that the child's pop passes straight through.
  EXPECT_EQ(filter.Release(), "\x1b[>5u");
  EXPECT_EQ(FeedAll(filter, "\x1b[<u", 100).terminal, "\x1b[<u");
}

// An image of megabytes goes on as it comes, not held to its end.
TEST(OutputFilterTest, StringsStream) {
  OutputFilter filter(kHostFlags);
  Result result;
  filter.Feed("\x1b_Gf=100;", result.terminal, result.child);
  const std::string chunk(65536, 'A');
  for (int n = 1; n <= 32; ++n) {
    filter.Feed(chunk, result.terminal, result.child);
    // 9 is the length of the opening, ESC _ G f=100; counted in bytes. After each chunk all bytes
    // so far must be out, so nothing waits for the string's end.
    ASSERT_EQ(result.terminal.size(), 9 + chunk.size() * n);
  }
  // Once the string is closed, sequences are read again: the push goes to the child's stack, and
  // the terminal's output ends with the ST before it.
  filter.Feed("\x1b\\\x1b[>1u", result.terminal, result.child);
  EXPECT_EQ(result.terminal.substr(result.terminal.size() - 2), "\x1b\\");
  EXPECT_EQ(filter.child_kitty_flags(), 1);
}

TEST(OutputFilterTest, OverlongSequenceGoesOnAsItComes) {
  OutputFilter filter(kHostFlags);
  const std::string input = "\x1b[" + std::string(1000, '1') + "mtext";
  // A sequence this long is not kept to its end, yet the bytes must come out unchanged and in
  // order.
  EXPECT_EQ(FeedAll(filter, input, 7).terminal, input);
  // Controls inside it act as inside any sequence: SO shifts, CAN ends it.
  for (const char* rest : {"\x0em", "\x18\x0e"}) {
    SCOPED_TRACE(::testing::PrintToString(rest));
    OutputFilter shifting(kHostFlags);
    const std::string shifted = "\x1b[" + std::string(1000, '1') + rest;
    EXPECT_EQ(FeedAll(shifting, shifted, 7).terminal, shifted);
    // In the first case SO comes inside the sequence and m ends it; in the second CAN ends it and
    // SO follows. Both leave G1 current.
    EXPECT_EQ(shifting.modes().shift, 1);
  }
}

// The menu comes while the child is inside a string or a character: one
// terminal sees only the child, the other the filter's output with the
// menu in the middle; afterwards both show the same and have the same
// title. A string too long to send again is dropped whole.
TEST(OutputFilterTest, TheMenuFindsTheTerminalOutsideWhatTheChildLeftUnfinished) {
  // Just over the limit for sending again, so the case meant to be dropped stays too long if the
  // limit changes.
  const std::string kLong(OutputFilter::kMaxResent + 100, 'x');
  const struct {
    const char* name;
    std::string before;  // the chord comes after these bytes
    std::string after;
    bool same_title = true;
  } cases[] = {
      {"a title", "ab\x1b]0;ti", "tle\x07" "cd"},
      {"a title up to its ESC", "ab\x1b]2;title\x1b", "\\cd"},
      {"a DCS", "ab\x1bP1$r0m", "\x1b\\cd"},
      {"a title cut by its ESC, then a sequence", "ab\x1b]0;title\x1b", "[31mcd"},
      {"a title too long to send again", "ab\x1b]0;" + kLong, "yyy\x07" "cd", false},
      {"a sequence too long to hold", "ab\x1b[" + std::string(400, '2'), "2;1mcd"},
      {"a character", "ab\xe6\xbc", "\xa2" "cd"},
      {"a character in a title", "ab\x1b]0;\xe6\xbc", "\xa2\x07" "cd"},
  };
  // The menu draws on the alternate screen and leaves it again, so the main screen should look as
  // if it had never come.
  const std::string menu = "\x1b[?1049h\x1b[H\x1b[2J\x1b[7mMENU\x1b[m\x1b[?1049l";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing::VtermScreen child_only(5, 40), with_menu(5, 40);
    child_only.Feed(c.before + c.after);
    OutputFilter filter(kHostFlags);
    Result result;
    filter.Feed(c.before, result.terminal, result.child);
    // The ending has to come before the menu; inside an open title the terminal would take the
    // menu's bytes for the title's text.
    result.terminal += filter.Interrupt() + menu;
    // The first call has already closed what was open, so a second must not send another ending.
    EXPECT_EQ(filter.Interrupt(), "") << "nothing more to end";
    // For a short title the filter sends the beginning again before the rest. If it did not, "tle"
    // would be printed as text, and the row would read "abtlecd" instead of "abcd".
    filter.Feed(c.after, result.terminal, result.child);
    with_menu.Feed(result.terminal);
    EXPECT_EQ(with_menu.Row(0), child_only.Row(0));
    EXPECT_EQ(with_menu.Row(1), child_only.Row(1));
    EXPECT_EQ(with_menu.cursor_col(), child_only.cursor_col());
    // The title that is too long is dropped, so the titles differ there, but the rows and the
    // cursor must still agree.
    if (c.same_title) {
      EXPECT_EQ(with_menu.title(), child_only.title());
    }
    EXPECT_EQ(filter.Interrupt(), "") << "the child's output finished";
  }
}

// Whether the terminal is left inside what the child sent so far: only
// a string or an overlong sequence, as a terminal reads them, needs ending.
TEST(OutputFilterTest, InterruptEndsOnlyAStringOrAnOverlongSequence) {
  const struct {
    const char* name;
    std::string input;
    bool inside;
  } cases[] = {
      {"a DCS after its BEL", "\x1bPa\x07" "b", true},
      {"an OSC ended by BEL", "\x1b]0;t\x07", false},
      {"a string ended by U+009C", "\x1b]0;t\xc2\x9c", false},
      {"a string with another C2 character", "\x1b]0;t\xc2\xa9", true},
      {"a string cut by CAN", "\x1b_Ga\x18", false},
      {"a control sequence held", "\x1b[1;3", false},
      {"a sequence too long to hold", "\x1b[" + std::string(300, '1'), true},
      {"a sequence too long to hold, ended", "\x1b[" + std::string(300, '1') + "m", false},
  };
  for (const auto& c : cases) {
    OutputFilter filter(kHostFlags);
    FeedAll(filter, c.input, 100);
    // A short control sequence is still held in the filter and the terminal has seen none of it,
    // so there is nothing to end. One of 300 digits is too long to hold and has partly gone out,
    // so the terminal is inside it until its m.
    EXPECT_EQ(filter.Interrupt(), c.inside ? kEndUnfinished : "") << c.name;
  }
}

// The rest of an overlong sequence is dropped after the menu up to where
// it ends, however it ends; what comes after goes on whole.
TEST(OutputFilterTest, AfterTheMenuOnlyTheRestOfAnOverlongSequenceIsDropped) {
  // Itself too long to hold, so the filter must not confuse it with the rest that it is dropping.
  const std::string another = "\x1b[" + std::string(300, '3') + "m";
  const struct {
    const char* name;
    std::string after;
    std::string terminal;
  } cases[] = {
      {"its end, then another", "2m" + another + "x", another + "x"},
      {"cut short by another", another + "x", another + "x"},
      {"cut short by CAN", "2\x18x", "\x18x"},
      {"a control inside it acts", "2\r2mx", "\rx"},
  };
  // In the first case "2m" is the tail of the interrupted sequence and goes, while all after it
  // stays. In the last, both digits and the m are dropped, but the carriage return between them
  // still goes out.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OutputFilter filter(kHostFlags);
    FeedAll(filter, "\x1b[" + std::string(300, '1'), 100);
    // Makes sure that the terminal really was left inside the sequence; otherwise there would be
    // no rest to drop.
    ASSERT_EQ(filter.Interrupt(), kEndUnfinished);
    EXPECT_EQ(FeedAll(filter, c.after, 7).terminal, c.terminal);
  }
}

TEST(OutputFilterTest, ResizeDropsTheMargins) {
  OutputFilter filter(kHostFlags);
  FeedAll(filter, "\x1b[4;10r", 100);
  // Here the caller reports the new size; the filter cannot see it in the child's output. Margins
  // of 0 and 0 mean that none are set.
  filter.Resized();
  EXPECT_EQ(filter.modes().top_margin, 0);
  EXPECT_EQ(filter.modes().bottom_margin, 0);
}

TEST(OutputFilterTest, TheHostsFocusReportsStayOnWhateverTheChildDoes) {
  const struct {
    const char* name;
    std::string input;
    std::string terminal;
    bool child_reports;
  } kFocusCases[] = {
      {"the child's own on and off", "\x1b[?1004h\x1b[?1004l",
       "\x1b[?1004h\x1b[?1004l\x1b[?1004h", false},
      {"off among other modes", "\x1b[?1004;1000h\x1b[?1000;1004l",
       "\x1b[?1004;1000h\x1b[?1000;1004l\x1b[?1004h", false},
      {"other modes off", "\x1b[?1004h\x1b[?1000l\x1b[4l", "\x1b[?1004h\x1b[?1000l\x1b[4l", true},
      {"RIS", "\x1b[?1004h\x1b" "c", "\x1b[?1004h\x1b" "c\x1b[?1004h\x1b[>31u", false},
      {"DECSTR", "\x1b[!p", "\x1b[!p\x1b[?1004h", false},
      {"saved DEC modes restored", "\x1b[?1004s\x1b[?1004r", "\x1b[?1004s\x1b[?1004r\x1b[?1004h",
       false},
  };
  // Whatever may turn the reports off is passed on unchanged and followed by ?1004h. After RIS
  // that comes before the push of the keyboard flags. Turning off other modes adds nothing.
  for (const auto& test : kFocusCases) {
    SCOPED_TRACE(test.name);
    for (const size_t piece : {test.input.size(), size_t{1}}) {
      // The second argument says that the host wants focus reports for itself.
      OutputFilter filter(kHostFlags, true);
      EXPECT_EQ(FeedAll(filter, test.input, piece).terminal, test.terminal) << "in pieces of " << piece;
      // The child's own wish is kept apart from the host's: after the child's ?1004l it is false,
      // though the terminal still reports.
      EXPECT_EQ(filter.modes().focus_reports, test.child_reports);
    }
  }
  // The same split applies on restoring modes: a child that never asked for reports gets them
  // turned off, unless the host wants them.
  EXPECT_NE(ModesRestore(ChildModes{}, true).find("\x1b[?1004h"), std::string::npos);
  EXPECT_NE(ModesRestore(ChildModes{}).find("\x1b[?1004l"), std::string::npos);
}

TEST(OutputFilterTest, PreambleUndoesOnlyWhatTheChildChanged) {
  // Untouched modes need no bytes, so nothing is sent before the menu for a child that changed
  // nothing.
  EXPECT_EQ(MenuPreamble(ChildModes{}), "");
  ChildModes modes;
  modes.mouse_tracking = 1003;
  modes.mouse_encoding = 1006;
  modes.origin = true;
  modes.top_margin = 2;
  modes.charsets[0] = '0';
  // One reset for each field set above, with the mouse modes undone by the numbers that were on.
  // The string is compared whole, so the order counts too.
  EXPECT_EQ(MenuPreamble(modes), "\x1b[?1003l\x1b[?1006l\x1b[?6l\x1b[r\x1b(B");
}

}  // namespace
}  // namespace dialmap
