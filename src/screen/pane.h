// The output pane: the whole screen filled from the top like a typewriter
// page. It keeps its own position (Program::pane), ends lines, aligns
// three-column lists at the column stops 27 and 55, and when the page is
// full stops at the end-of-page prompt, which can print the page.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/program.h"

namespace dialmap {

namespace line_mode {
constexpr int16_t kEndLine = 1;     // print and end the line
constexpr int16_t kStay = 2;        // print and stay on the line
constexpr int16_t kNextStop = 3;    // print and go on to the next column stop
}  // namespace line_mode

void PanePrint(Program& p, std::string_view text, int16_t foreground, int16_t background,
               int16_t mode);

// The common forms: the foreground or the highlight colour on the
// background colour, and an empty line.
void PrintNormal(Program& p, std::string_view text, int16_t mode);
void PrintHighlight(Program& p, std::string_view text, int16_t mode);
void PrintBlankLine(Program& p);

// `word` + " - ERROR: " in the highlight colour, `reason` in the foreground
// colour ending the line, then an empty line.
void PrintErrorLine(Program& p, std::string_view word, std::string_view reason);

// "Press [P] to print page, any other key to continue" on the last row;
// P offers LPT1 or LPT2 and prints rows 1 to rows - 1.
void PagePrompt(Program& p);

// Exchanges the LPT1 and LPT2 entries of the printer-port table.
void SwapPrinterPorts(Program& p);

// "Press any key to continue" on the last row, column 28, and one key.
void WaitForKey(Program& p);

// A fault the user has to see (a printer, a locked file): `text` and
// " - press any key" on the last row, and one key.
void ShowFault(Program& p, std::string_view text);

// The printed form of the page: rows 1 to rows - 1, trailing blanks cut;
// a row filled up to column 80 is followed by an empty line.
std::vector<std::string> PrintedPage(const Program& p);

}  // namespace dialmap
