#include "platform/terminal/terminal_caps.h"

#include <term.h>

namespace dialmap {
namespace {

struct StringCap {
  const char* name;
  std::string TerminalCaps::*field;
};

constexpr StringCap kStringCaps[] = {
    {"cup", &TerminalCaps::cup},     {"hpa", &TerminalCaps::hpa},
    {"cuf", &TerminalCaps::cuf},     {"cr", &TerminalCaps::cr},
    {"cud1", &TerminalCaps::cud1},   {"ech", &TerminalCaps::ech},
    {"el", &TerminalCaps::el},       {"clear", &TerminalCaps::clear},
    {"sgr0", &TerminalCaps::sgr0},   {"setaf", &TerminalCaps::setaf},
    {"setab", &TerminalCaps::setab}, {"bold", &TerminalCaps::bold},
    {"blink", &TerminalCaps::blink}, {"rev", &TerminalCaps::rev},
    {"smcup", &TerminalCaps::smcup}, {"rmcup", &TerminalCaps::rmcup},
    {"civis", &TerminalCaps::civis}, {"cnorm", &TerminalCaps::cnorm},
    {"Ss", &TerminalCaps::ss},       {"Se", &TerminalCaps::se},
    {"acsc", &TerminalCaps::acsc},   {"smacs", &TerminalCaps::smacs},
    {"rmacs", &TerminalCaps::rmacs}, {"enacs", &TerminalCaps::enacs},
};

// Padding ("$<5>", "$<100/>") is for tputs to turn into delays; a modern
// terminal needs none, and written out literally it would show.
std::string WithoutPadding(std::string text) {
  for (size_t start = text.find("$<"); start != std::string::npos; start = text.find("$<", start)) {
    const size_t end = text.find('>', start);
    if (end == std::string::npos) break;
    if (text.find_first_not_of("0123456789.*/", start + 2) != end) {
      start += 2;
      continue;
    }
    text.erase(start, end - start + 1);
  }
  return text;
}

std::string LoadedString(const char* name) {
  const char* value = tigetstr(name);
  // tigetstr answers null for a capability the entry lacks and -1 for a name that is no string
  // capability; both become the empty string.
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
  return WithoutPadding(value);
}

// From the entry setupterm has just made current.
TerminalCaps LoadedCaps() {
  TerminalCaps caps;
  for (const StringCap& cap : kStringCaps) caps.*cap.field = LoadedString(cap.name);
  caps.colors = tigetnum("colors");
  if (caps.colors < 0) caps.colors = 0;
  // tigetflag answers -1 for a name that is no flag, so a plain truth test would take that as set.
  caps.bce = tigetflag("bce") > 0;
  caps.am = tigetflag("am") > 0;
  caps.xenl = tigetflag("xenl") > 0;
  return caps;
}

// Colour strings of the xterm family: 30-37/40-47, 90-97/100-107,
// 38;5;n/48;5;n, and 24-bit RGB in the semicolon form most terminals read.
void SetAnsiColors(TerminalCaps& caps, int colors) {
  caps.colors = colors;
  if (colors >= 0x1000000) {
    // Colours 0 to 7 still select the palette; from 8 on the number is split into bytes, so
    // 0xFF8000 gives 38;2;255;128;0.
    caps.setaf =
        "\x1b[%?%p1%{8}%<%t3%p1%d%e38;2;%p1%{65536}%/%d;%p1%{256}%/%{255}%&%d;%p1%{255}%&%d%;m";
    caps.setab =
        "\x1b[%?%p1%{8}%<%t4%p1%d%e48;2;%p1%{65536}%/%d;%p1%{256}%/%{255}%&%d;%p1%{255}%&%d%;m";
  } else if (colors >= 256) {
    // For example, 3 gives 33, 9 gives 91 (a 9, then 9 - 8) and 200 gives 38;5;200.
    caps.setaf = "\x1b[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m";
    caps.setab = "\x1b[%?%p1%{8}%<%t4%p1%d%e%p1%{16}%<%t10%p1%{8}%-%d%e48;5;%p1%d%;m";
  } else if (colors >= 16) {
    caps.setaf = "\x1b[%?%p1%{8}%<%t3%p1%d%e9%p1%{8}%-%d%;m";
    caps.setab = "\x1b[%?%p1%{8}%<%t4%p1%d%e10%p1%{8}%-%d%;m";
  } else if (colors >= 8) {
    caps.setaf = "\x1b[3%p1%dm";
    caps.setab = "\x1b[4%p1%dm";
  } else {
    caps.colors = 0;
  }
}

}  // namespace

// Built in one piece: assigning the strings one by one after default
// construction trips GCC 12's -Wrestrict inside libstdc++.
TerminalCaps AnsiTerminalCaps(int colors) {
  TerminalCaps caps{
      .cup = "\x1b[%i%p1%d;%p2%dH",
      .hpa = "\x1b[%i%p1%dG",
      .cuf = "\x1b[%p1%dC",
      .cr = "\r",
      .cud1 = "\n",
      .ech = "\x1b[%p1%dX",
      .el = "\x1b[K",
      .clear = "\x1b[H\x1b[2J",
      .sgr0 = "\x1b[m",
      .setaf = {},  // by the colours, below
      .setab = {},
      .bold = "\x1b[1m",
      .blink = "\x1b[5m",
      .rev = "\x1b[7m",
      .smcup = "\x1b[?1049h",
      .rmcup = "\x1b[?1049l",
      .civis = "\x1b[?25l",
      .cnorm = "\x1b[?25h",
      .ss = "\x1b[%p1%d q",
      .se = "\x1b[0 q",
      .acsc = "``aaffggiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~",
      .smacs = "\x1b(0",
      .rmacs = "\x1b(B",
      .enacs = {},
      .bce = true,
      .am = true,
      .xenl = true,
  };
  SetAnsiColors(caps, colors);
  return caps;
}

TerminalCaps LoadTerminalCaps(const char* term, int fd) {
  TERMINAL* const previous = cur_term;
  int error = 0;
  // 0 is curses.h's OK: that header's macros would clash with our names.
  if (setupterm(term, fd, &error) != 0) {
    // Unknown: assume ANSI, but nothing a plain terminal might show as
    // junk (cursor styles) or paint wrongly (erasing in colour).
    TerminalCaps caps = AnsiTerminalCaps(8);
    caps.bce = false;
    caps.ss.clear();
    caps.se.clear();
    return caps;
  }
  TERMINAL* const loaded = cur_term;
  // The strings are copied into `caps` while the entry is still loaded; del_curterm frees the
  // memory tigetstr points into.
  TerminalCaps caps = LoadedCaps();
  // Restored before the delete, so the entry being freed is no longer the current one.
  set_curterm(previous);
  del_curterm(loaded);
  return caps;
}

char TerminalCaps::LineDrawing(char key) const {
  // Steps by pairs; the bound leaves out a last key that has no partner.
  for (size_t i = 0; i + 1 < acsc.size(); i += 2) {
    if (acsc[i] == key) return acsc[i + 1];
  }
  return '\0';
}

std::string Expand(const std::string& capability, int first, int second) {
  if (capability.empty()) return {};
  // The result lies in a buffer tiparm reuses, so it is copied at once.
  const char* expanded = tiparm(capability.c_str(), first, second);
  return expanded == nullptr ? std::string() : WithoutPadding(expanded);
}

}  // namespace dialmap
