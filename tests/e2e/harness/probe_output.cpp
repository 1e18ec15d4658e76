/*
 * Builds the probe's output as strings and takes such text apart again, with no I/O and no state
 * kept between calls, so equal commands and sizes give equal bytes on both sides. OutputOf splits
 * a line into words and finds the first one in kCommands, whose writers get the words, the raw
 * line and the terminal's size. DrawBytes joins its parts in a fixed order: resets first, then the
 * visible rows, and last the modes that would displace any rows drawn after them.
 */
#include "e2e/harness/probe_output.h"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

namespace dialmap::e2e::probe {
namespace {

std::string Csi(std::string_view body) { return "\x1b[" + std::string(body); }

std::string At(int row, int col) {
  return Csi(std::to_string(row) + ";" + std::to_string(col) + "H");
}

// Nothing before the draw matters: charsets, pen, margins and modes are
// set first, then the screen is cleared.
std::string Preamble(Screen screen) {
  // The buffer switch comes first so that the clear at the end wipes the buffer that is drawn on.
  std::string out = screen == Screen::kAlternate ? Csi("?1049h") : "";
  // G0 becomes ASCII, G1 line graphics, and SI (0x0f) selects G0. The pen is reset before the
  // clear, as a terminal may erase with the current background.
  return out + "\x1b(B\x1b)0\x0f" + Csi("0m") + Csi("r") + Csi("?6l") + Csi("?7h") + Csi("4l") +
         Csi("H") + Csi("2J");
}

std::string ColourRows() {
  std::string out = At(2, 1);
  for (int i = 0; i < 8; ++i) {
    // The background runs against the foreground: 0 is drawn in 30;47 and 7 in 37;40. The two
    // never meet, since i equals 7 - i for no whole i.
    out += Csi("3" + std::to_string(i) + ";4" + std::to_string(7 - i) + "m") + std::to_string(i);
  }
  for (int i = 0; i < 8; ++i) {
    // The labels go on in hexadecimal: i = 0 and 1 give 8 and 9, and i = 2 gives '8' + 9, which is
    // 'A' in ASCII, up to 'F' for i = 7.
    out += Csi("9" + std::to_string(i) + ";10" + std::to_string(7 - i) + "m") +
           static_cast<char>('8' + (i < 2 ? i : i + 7));
  }
  // A blank inside a Csi() argument follows the final 'm', so it is printed as text, after the
  // attribute change.
  out += Csi("0m") + At(3, 1) + Csi("38;5;196m") + "I196 " + Csi("38;5;46;48;5;21m") + "I46/B21" +
         Csi("0m ") + Csi("38;2;255;128;0m") + "RGB" + Csi("48;2;0;64;128m") + " rgb" + Csi("0m");
  out += At(4, 1) + Csi("1m") + "bold" + Csi("22m ") + Csi("3m") + "italic" + Csi("23m ") +
         Csi("4m") + "under" + Csi("24m ") + Csi("5m") + "blink" + Csi("25m ") + Csi("7m") +
         "reverse" + Csi("27m ") + Csi("9m") + "strike" + Csi("29m ") + Csi("8m") + "conceal" +
         Csi("28m");
  return out;
}

// Wide and combining characters, one wide glyph in the last two columns,
// a box from G0's and G1's line graphics, and the last column's cell.
std::string GlyphRows(int rows, int cols) {
  std::string out = At(5, 1) + "wide \u6f22\u5b57 combining e\u0301 a\u0308\u0323";
  // The glyph takes two cells: with 100 columns it starts at 99 and fills 99 and 100.
  out += At(5, cols - 1) + "\u6f22";
  out += At(6, 1) + "\x1b(0lqqqqk\x1b(B" + At(7, 1) + "\x1b(0x\x1b(Bbox\x1b(0x\x1b(B";
  out += At(8, 1) + "\x0emqqqqj\x0f" + " G1";
  // Z fills the last cell without scrolling, because an automatic wrap waits for the next printed
  // character and the cursor is moved before one comes.
  out += At(rows, 1) + "bottom row" + At(rows, cols) + "Z";
  return out;
}

std::string ModesLeftInForce(Screen screen, int rows) {
  const bool alt = screen == Screen::kAlternate;
  // With origin mode on, rows count from the top margin, row 4: At(3, 20) lands on screen row 6,
  // and the cursor is finally left at row 7, column 30.
  std::string out = Csi("4;" + std::to_string(rows - 2) + "r") + Csi("?6h") + At(3, 20) + "O";
  out += At(4, 30) + Csi("?25l") + (alt ? Csi("6 q") : Csi("4 q"));
  out += alt ? Csi("?1h") + "\x1b=" + Csi("?1000h") + Csi("?1006h") : Csi("?2004h");
  return out + (alt ? Csi("4;36m") : Csi("1;33;41m"));
}

int IntOr(const std::vector<std::string>& words, size_t i, int fallback) {
  // The fallback is for a missing word only; a word that is no number gives 0 through atoi.
  return i < words.size() ? std::atoi(words[i].c_str()) : fallback;
}

std::string Number(const std::vector<std::string>& words, size_t i, int fallback) {
  return std::to_string(IntOr(words, i, fallback));
}

using Writer = std::function<std::string(const std::vector<std::string>&, std::string_view line,
                                         int rows, int cols)>;

struct Command {
  std::string_view name;
  Writer write;
};

const Command kCommands[] = {
    {"draw",
     [](const auto& w, auto, int rows, int cols) {
       const bool alt = w.size() > 1 && w[1] == "alt";
       return DrawBytes(alt ? Screen::kAlternate : Screen::kMain, rows, cols);
     }},
    {"alt", [](auto&, auto, int, int) { return Csi("?1049l"); }},
    {"flood",
     [](const auto& w, auto, int, int) {
       std::string out;
       // Without a count the loop does not run, and only "flood done 0" is written.
       for (int n = 1; n <= IntOr(w, 1, 0); ++n) out += FloodLine(n);
       return out + FloodDone(IntOr(w, 1, 0));
     }},
    {"push", [](const auto& w, auto, int, int) { return Csi(">" + Number(w, 1, 0) + "u"); }},
    {"pop", [](const auto& w, auto, int, int) { return Csi("<" + Number(w, 1, 1) + "u"); }},
    {"set",
     [](const auto& w, auto, int, int) {
       return Csi("=" + Number(w, 1, 0) + ";" + Number(w, 2, 1) + "u");
     }},
    {"query", [](auto&, auto, int, int) { return Csi("?u"); }},
    {"prompt", [](auto&, auto, int, int) { return std::string(kPrompt); }},
    {"write",
     [](auto&, std::string_view line, int, int) { return Unescape(RestAfterFirstWord(line)); }},
    {"size",
     [](auto&, auto, int rows, int cols) {
       return "size " + std::to_string(rows) + "x" + std::to_string(cols) + "\r\n";
     }},
};

}  // namespace

std::string DrawBytes(Screen screen, int rows, int cols) {
  const bool alt = screen == Screen::kAlternate;
  // The preamble leaves the cursor at the top left, so the title needs no positioning.
  std::string out = Preamble(screen) + Csi("1;37;44m") +
                    (alt ? "DIALMAP PROBE ALTERNATE SCREEN" : "DIALMAP PROBE MAIN SCREEN") +
                    Csi("0m");
  return out + ColourRows() + GlyphRows(rows, cols) + ModesLeftInForce(screen, rows);
}

std::string FloodLine(int number) {
  char line[32];
  // Six padded digits are what FloodNumbers looks for, so numbers from 0 to 999999 can be read
  // back. The longest int takes 11 characters, 20 bytes in all with the text and the final NUL.
  std::snprintf(line, sizeof line, "flood %06d\r\n", number);
  return line;
}

std::string FloodDone(int count) { return "flood done " + std::to_string(count) + "\r\n"; }

std::string Marker() { return "\x1b]7777;probe mark\x07"; }

std::string SizeMarker(int rows, int cols) {
  // The closing BEL keeps a search for 30x10 from matching inside 30x100.
  return "\x1b]7777;probe size " + std::to_string(rows) + "x" + std::to_string(cols) + "\x07";
}

std::optional<std::string> OutputOf(std::string_view command, int rows, int cols) {
  const std::vector<std::string> words = Words(command);
  // A blank line is a command that writes nothing: an empty string, as distinct from the nullopt
  // of commands that do more than write.
  if (words.empty()) return std::string();
  for (const std::string_view side_effect : {"run", "sleep", "exit"}) {
    if (words[0] == side_effect) return std::nullopt;
  }
  for (const Command& c : kCommands) {
    if (words[0] == c.name) return c.write(words, command, rows, cols);
  }
  return std::string("probe: unknown command\r\n");
}

std::vector<int> FloodNumbers(std::string_view output) {
  std::vector<int> numbers;
  constexpr std::string_view kStart = "flood ";
  for (size_t at = output.find(kStart); at != std::string_view::npos;
       at = output.find(kStart, at + 1)) {
    const std::string_view digits = output.substr(at + kStart.size(), 6);
    // "flood done 3" is passed over because "done 3" is not all digits, and so is a line cut off
    // before its sixth digit.
    if (digits.size() == 6 && digits.find_first_not_of("0123456789") == std::string_view::npos) {
      numbers.push_back(std::atoi(std::string(digits).c_str()));
    }
  }
  return numbers;
}

std::string Unescape(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // A backslash at the very end has nothing to escape and stays as it is.
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    const char c = text[++i];
    // Both digits must be there: \x41 becomes 'A', while \x4 at the end of the text falls through
    // and gives "x4".
    if (c == 'x' && i + 2 < text.size()) {
      const std::string hex(text.substr(i + 1, 2));
      out += static_cast<char>(std::strtol(hex.c_str(), nullptr, 16));
      i += 2;
      continue;
    }
    // Any other character stands for itself, which is how a doubled backslash becomes one.
    out += c == 'e' ? '\x1b' : c == 'r' ? '\r' : c == 'n' ? '\n' : c == 't' ? '\t' : c;
  }
  return out;
}

std::vector<std::string> Words(std::string_view line) {
  std::vector<std::string> words;
  size_t at = line.find_first_not_of(' ');
  while (at != std::string_view::npos) {
    const size_t end = line.find(' ', at);
    words.emplace_back(line.substr(at, end == std::string_view::npos ? end : end - at));
    // After the last word the search starts at the line's end and finds nothing, which ends the
    // loop.
    at = line.find_first_not_of(' ', end == std::string_view::npos ? line.size() : end);
  }
  return words;
}

std::string_view RestAfterFirstWord(std::string_view line) {
  const size_t first = line.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const size_t blank = line.find(' ', first);
  // Just one blank is dropped, so further ones belong to the text: "write", two blanks and "hi"
  // give " hi".
  return blank == std::string_view::npos ? std::string_view() : line.substr(blank + 1);
}

}  // namespace dialmap::e2e::probe
