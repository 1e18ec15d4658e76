/*
 * Prints texts at the pane position, moves that position on and turns the page. PanePrint does the
 * work for the other Print functions; once the position reaches the row before the last it calls
 * PagePrompt, then clears the pane. The last row is written through WriteLastRow, not PanePrint,
 * so prompts neither move the position nor start another page prompt.
 */
#include "screen/pane.h"

#include "screen/keys.h"
#include "screen/primitives.h"
#include "text/text_rules.h"

namespace dialmap {
namespace {

constexpr int kFirstStop = 27;
constexpr int kSecondStop = 55;
constexpr int kPromptColumn = 16;
constexpr std::string_view kPagePrompt = "Press [P] to print page, any other key to continue";
// The blanks on both sides wipe the page prompt, which starts at the same column.
constexpr std::string_view kPrinterChoice = "         Choose [1] - LPT1 or [2] - LPT2          ";

int16_t NormalAttribute(const Program& p) {
  return TextAttribute(p.settings.foreground, p.settings.background);
}

void WriteLastRow(Program& p, std::string_view text, int col) {
  WriteText(p, text, p.settings.rows, col, NormalAttribute(p));
}

// The tests run in order: column 10 goes to 27, 28 goes to 55, and 56 goes to column 1 of the next
// row. A position exactly on a stop stays there.
void ApplyColumnStops(PanePosition& pane) {
  if (pane.col < kFirstStop) pane.col = kFirstStop;
  if (pane.col > kFirstStop && pane.col < kSecondStop) pane.col = kSecondStop;
  if (pane.col > kSecondStop) {
    pane.col = 1;
    ++pane.row;
  }
}

// Waits for 1, 2 or Esc; other keys are ignored.
Key PrinterChoice(Program& p) {
  for (;;) {
    Key k = GetKey(p);
    if (k == "1" || k == "2" || k == key::Char(key::kEsc)) return k;
  }
}

}  // namespace

void PanePrint(Program& p, std::string_view text, int16_t foreground, int16_t background,
               int16_t mode) {
  PanePosition& pane = p.pane;
  WriteText(p, text, pane.row, pane.col, TextAttribute(foreground, background));
  // A text of more than one row moves the position by as many rows.
  int col = pane.col + static_cast<int>(text.size());
  int row = pane.row;
  // Column 70 plus 15 characters is 85, so column 5 of the next row. A text ending in column 80
  // gives 81 and so column 1 of the next row.
  while (col > VideoMemory::kColumns) {
    col -= VideoMemory::kColumns;
    ++row;
  }
  pane.row = static_cast<int16_t>(row);
  pane.col = static_cast<int16_t>(col);

  if (mode == line_mode::kEndLine) {
    ++pane.row;
    pane.col = 1;
    p.video().PlaceCursor(pane.row, pane.col);
  } else if (mode == line_mode::kStay) {
    p.video().PlaceCursor(pane.row, pane.col);
  } else if (mode == line_mode::kNextStop) {
    ApplyColumnStops(pane);
  }

  // With 25 rows the page ends when the position reaches row 24; row 25 stays free for the prompt.
  if (pane.row >= p.settings.rows - 1) {
    PagePrompt(p);
    ClearPane(p);
    pane = PanePosition{1, 1};
  }
}

void PrintNormal(Program& p, std::string_view text, int16_t mode) {
  PanePrint(p, text, p.settings.foreground, p.settings.background, mode);
}

void PrintHighlight(Program& p, std::string_view text, int16_t mode) {
  PanePrint(p, text, p.settings.highlight, p.settings.background, mode);
}

void PrintBlankLine(Program& p) { PrintNormal(p, "", line_mode::kEndLine); }

void PrintErrorLine(Program& p, std::string_view word, std::string_view reason) {
  PrintHighlight(p, std::string(word) + " - ERROR: ", line_mode::kStay);
  PrintNormal(p, reason, line_mode::kEndLine);
  PrintBlankLine(p);
}

std::vector<std::string> PrintedPage(const Program& p) {
  std::vector<std::string> lines;
  for (int row = 1; row <= p.settings.rows - 1; ++row) {
    const std::string line = p.platform.video.Text(row, 1, VideoMemory::kColumns);
    const bool full = line.back() != ' ';
    lines.push_back(TrimRight(line));
    // The printer ends an 80-character line by itself; the line end that
    // follows then makes an empty line.
    if (full) lines.emplace_back();
  }
  return lines;
}

void PagePrompt(Program& p) {
  p.platform.display.PageComplete(p.video());
  WriteLastRow(p, kPagePrompt, kPromptColumn);
  if (UpperCase(GetKey(p)) != "P") return;

  WriteLastRow(p, kPrinterChoice, kPromptColumn);
  const Key choice = PrinterChoice(p);
  if (choice == key::Char(key::kEsc)) return;

  if (choice == "2") SwapPrinterPorts(p);
  const Status printed = p.platform.printers.PrintLines(PrintedPage(p));
  // The second exchange comes before the status check, so a failed print leaves the ports in their
  // old order too.
  if (choice == "2") SwapPrinterPorts(p);
  if (!printed.ok()) {
    ShowFault(p, "Printer error: " + printed.message());
    return;
  }
  WriteLastRow(p, std::string(VideoMemory::kColumns - 1, ' '), 1);
  WaitForKey(p);
}

void SwapPrinterPorts(Program& p) { p.platform.printers.Swap(); }

void ShowFault(Program& p, std::string_view text) {
  std::string row = std::string(text) + " - press any key";
  // Padding to 79 columns wipes what the row held; a longer text is cut there.
  row.resize(VideoMemory::kColumns - 1, ' ');
  WriteLastRow(p, row, 1);
  GetKey(p);
}

void WaitForKey(Program& p) {
  WriteLastRow(p, "Press any key to continue", 28);
  GetKey(p);
}

}  // namespace dialmap
