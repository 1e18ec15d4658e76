// A small program for the end-to-end tests of the terminal back end: the
// real screen layer on a TerminalScreen draws known texts in known colours
// (see kDemo below), waits at the end-of-page prompt, then shows the codes
// of every key it gets on row 13 until Esc ends it through ExitProgram.
// A signal that ends it is raised again once the terminal is given back.
// An argument of 43 or 50 sets that many screen rows.
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "data/program.h"
#include "platform/headless/fake_printer_ports.h"
#include "platform/system/stdout_console.h"
#include "platform/system/system_clock.h"
#include "platform/terminal/terminal_screen.h"
#include "screen/keys.h"
#include "screen/pane.h"
#include "screen/primitives.h"
#include "screen/screen_setup.h"

namespace dialmap {
namespace {

struct DemoText {
  int row;
  int col;
  const char* text;  // code page 437
  int fg;
  int bg;
};

// Colours 8-15 as backgrounds need the bright-background choice made by
// PrepareScreen; 0xC9 ... 0xBC are the double frame, 0x82 é, 0xA4 ñ,
// 0x84 ä, 0xB0-0xB2 and 0xDB the shades, 0x1A the right arrow.
constexpr DemoText kDemo[] = {
    {4, 1, "Black on yellow", 0, 14},
    {5, 1, "White on light blue", 15, 9},
    {5, 30, "Red on green", 4, 2},
    {7, 1, "\xC9\xCD\xCD\xBB", 11, 1},
    {8, 1, "\xC8\xCD\xCD\xBC", 11, 1},
    {10, 1, "Caf\x82 \xA4 \x84 \xB0\xB1\xB2\xDB \x1A", 7, 1},
};

void Draw(Program& p) {
  PrepareScreen(p);
  ClearPane(p);
  PrintHighlight(p, "Screen demo", line_mode::kEndLine);
  PrintNormal(p, "Normal text", line_mode::kEndLine);
  for (const DemoText& t : kDemo) {
    WriteText(p, t.text, t.row, t.col, TextAttribute(static_cast<int16_t>(t.fg),
                                                     static_cast<int16_t>(t.bg)));
  }
  // The bottom-right cell, which a careless renderer scrolls the screen with.
  WriteText(p, "*", p.settings.rows, VideoMemory::kColumns, TextAttribute(15, 4));
}

// "Key 0 72" for the Up arrow.
std::string KeyCodes(const Key& k) {
  std::string text = "Key";
  for (char c : k) text += " " + std::to_string(static_cast<unsigned char>(c));
  text.resize(20, ' ');
  return text;
}

void Run(Program& p) {
  Draw(p);
  PagePrompt(p);
  WriteText(p, std::string(VideoMemory::kColumns - 1, ' '), p.settings.rows, 1,
            TextAttribute(p.settings.foreground, p.settings.background));
  WriteText(p, "Press keys, Esc ends", 12, 1,
            TextAttribute(p.settings.foreground, p.settings.background));
  for (;;) {
    const Key k = GetKey(p);
    if (k == key::Char(key::kEsc)) ExitProgram(p);
    WriteText(p, KeyCodes(k), 13, 1, TextAttribute(p.settings.highlight, p.settings.background));
  }
}

int16_t RowsFrom(int argc, char** argv) {
  const int rows = argc > 1 ? std::atoi(argv[1]) : 25;
  return static_cast<int16_t>(rows == 43 || rows == 50 ? rows : 25);
}

}  // namespace
}  // namespace dialmap

int main(int argc, char** argv) {
  using namespace dialmap;
  int signal = 0;
  {
    TerminalScreen terminal(STDIN_FILENO, STDOUT_FILENO);
    VideoMemory video;
    SystemClock clock;
    FakePrinterPorts printers;
    StdoutConsole console;
    Platform platform{video, terminal, terminal, clock, printers, console};
    Program program(platform);
    program.settings = DisplaySettings{14, 7, 1, RowsFrom(argc, argv)};
    try {
      Run(program);
    } catch (const RunFinished&) {
    } catch (const TerminalSignal& caught) {
      signal = caught.signal;
    }
  }
  // The terminal is given back before the signal ends the process.
  if (signal != 0) EndWithSignal(signal);
  return 0;
}
