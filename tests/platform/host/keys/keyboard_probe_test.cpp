#include "platform/host/keys/keyboard_probe.h"

#include <gtest/gtest.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <thread>

#include "platform/host/read_until.h"

namespace dialmap {
namespace {

using namespace std::chrono_literals;
using testing::ReadUntil;

struct Expected {
  bool answered;
  bool kitty;
  int row;
  int col;
  std::string other;
  int focus = 0;
  int style = -1;
};

void ExpectResult(const ProbeResult& got, const Expected& want, const std::string& how) {
  EXPECT_EQ(got.answered, want.answered) << how;
  EXPECT_EQ(got.kitty, want.kitty) << how;
  EXPECT_EQ(got.cursor_row, want.row) << how;
  EXPECT_EQ(got.cursor_col, want.col) << how;
  EXPECT_EQ(got.other_bytes, want.other) << how;
  EXPECT_EQ(got.focus_mode, want.focus) << how;
  EXPECT_EQ(got.cursor_style, want.style) << how;
}

const struct {
  const char* what;
  std::string stream;
  Expected result;
} kStreams[] = {
    {"kitty", "\x1b[?1u\x1b[12;5R\x1b[?62;22c", {true, true, 11, 4, ""}},
    {"xterm", "\x1b[3;1R\x1b[?1004;2$y\x1b[?64;1;2;6;9;15;18;21;22c", {true, false, 2, 0, "", 2}},
    {"focus reports already on", "\x1b[?1004;1$y\x1b[?62c", {true, false, -1, -1, "", 1}},
    {"focus mode not recognised", "\x1b[?1004;0$y\x1b[?62c", {true, false, -1, -1, "", 0}},
    {"another mode's report is typing", "\x1b[?2004;1$y\x1b[?62c",
     {true, false, -1, -1, "\x1b[?2004;1$y"}},
    {"an unknown state is typing", "\x1b[?1004;5$y\x1b[1004;1$y\x1b[?1004;1y\x1b[?62c",
     {true, false, -1, -1, "\x1b[?1004;5$y\x1b[1004;1$y\x1b[?1004;1y"}},
    {"a mode report after DA1 is typing", "\x1b[?62c\x1b[?1004;2$y",
     {true, false, -1, -1, "\x1b[?1004;2$y"}},
    {"xterm's cursor style", "\x1b[?1004;2$y\x1bP1$r2 q\x1b\\\x1b[?64c",
     {true, false, -1, -1, "", 2, 2}},
    {"the style question not known", "\x1bP0$r\x1b\\\x1b[?6c", {true, false, -1, -1, ""}},
    {"other strings and Alt+Shift+P are typing",
     "\x1bP1$r2 m\x1b\\\x1bP1$rq\x1b\\\x1bPx\x1bP\x1b[?6c",
     {true, false, -1, -1, "\x1bP1$r2 m\x1b\\\x1bP1$rq\x1b\\\x1bPx\x1bP"}},
    {"vt100 style DA1", "\x1b[?6c", {true, false, -1, -1, ""}},
    {"keys typed around the answers", "ab\x1b[A\x1b[?31u\x1b[1;1R\x1bx\x1b[?6cxy\x1b[B",
     {true, true, 0, 0, "ab\x1b[A\x1bx" "xy\x1b[B"}},
    {"kitty answer after DA1 is typing", "\x1b[?6c\x1b[?1u", {true, false, -1, -1, "\x1b[?1u"}},
    {"a second report is typing", "\x1b[2;3R\x1b[1;2R\x1b[?6c", {true, false, 1, 2, "\x1b[1;2R"}},
    {"odd parameters are typing", "\x1b[?1;2u\x1b[0;1R\x1b[5R\x1b[?6c",
     {true, false, -1, -1, "\x1b[?1;2u\x1b[0;1R\x1b[5R"}},
    {"no DA1: cut off at the end", "\x1b[?1u\x1b[1", {false, true, -1, -1, "\x1b[1"}},
    {"no DA1: a lone ESC", "q\x1b", {false, false, -1, -1, "q\x1b"}},
    {"ESC ESC", "\x1b\x1b[?6c", {true, false, -1, -1, "\x1b"}},
    {"a control byte inside", "\x1b[1\r\x1b[?6c", {true, false, -1, -1, "\x1b[1\r"}},
    {"an endless sequence", "\x1b[" + std::string(100, '1') + "R\x1b[?6c",
     {true, false, -1, -1, "\x1b[" + std::string(100, '1') + "R"}},
    {"nothing", "", {false, false, -1, -1, ""}},
};

TEST(ProbeReplyParserTest, AnswersAreTakenAndEverythingElseKeptInOrderWhereverTheCutsFall) {
  for (const auto& c : kStreams) {
    for (size_t cut = 0; cut <= c.stream.size(); ++cut) {
      ProbeReplyParser parser;
      parser.Feed(c.stream.substr(0, cut));
      parser.Feed(c.stream.substr(cut));
      ExpectResult(parser.Finish(), c.result, std::string(c.what) + ", cut at " + std::to_string(cut));
    }
    ProbeReplyParser parser;
    for (char byte : c.stream) parser.Feed(std::string_view(&byte, 1));
    EXPECT_EQ(parser.done(), c.result.answered) << c.what;
    ExpectResult(parser.Finish(), c.result, std::string(c.what) + ", byte by byte");
  }
}

// A pseudo-terminal in raw mode; the test is the terminal on its master.
class PlayedTerminal {
 public:
  PlayedTerminal() {
    EXPECT_EQ(openpty(&master_, &slave_, nullptr, nullptr, nullptr), 0);
    termios raw{};
    tcgetattr(slave_, &raw);
    cfmakeraw(&raw);
    tcsetattr(slave_, TCSANOW, &raw);
  }
  ~PlayedTerminal() {
    close(master_);
    close(slave_);
  }
  int master() const { return master_; }
  int slave() const { return slave_; }
  void Say(std::string_view bytes) const {
    EXPECT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }

 private:
  int master_ = -1;
  int slave_ = -1;
};

// Reads the probe's questions, then answers them in `pieces`, a little
// apart.
void Answer(const PlayedTerminal& terminal, std::vector<std::string> pieces) {
  EXPECT_EQ(ReadUntil(terminal.master(), "\x1b[c"), ProbeQuery());
  for (const std::string& piece : pieces) {
    std::this_thread::sleep_for(20ms);
    terminal.Say(piece);
  }
}

TEST(ProbeTerminalTest, AKittyTerminalAndAnXtermAreToldApart) {
  const struct {
    const char* what;
    std::vector<std::string> pieces;
    Expected result;
  } kTerminals[] = {
      {"kitty", {"\x1b[?15u", "\x1b[5;9R\x1b[?62;4c"}, {true, true, 4, 8, ""}},
      {"xterm", {"\x1b[24;1R\x1b[?1004;2", "$y\x1b[?64;1;2;6;9;15;18;21;22c"},
       {true, false, 23, 0, "", 2}},
  };
  for (const auto& t : kTerminals) {
    PlayedTerminal terminal;
    std::thread player(Answer, std::cref(terminal), t.pieces);
    const ProbeResult got = ProbeTerminal(terminal.slave(), terminal.slave(), 5s);
    player.join();
    ExpectResult(got, t.result, t.what);
  }
}

TEST(ProbeTerminalTest, ASilentTerminalEndsTheWaitAtTheTimeout) {
  PlayedTerminal terminal;
  terminal.Say("ls");  // typed before the probe, kept for the session
  const ProbeResult got = ProbeTerminal(terminal.slave(), terminal.slave(), 150ms);
  ExpectResult(got, {false, false, -1, -1, "ls"}, "silent");
  EXPECT_EQ(ReadUntil(terminal.master(), "\x1b[c"), ProbeQuery());
}

}  // namespace
}  // namespace dialmap
