// What we know of the terminal we draw on: the control strings of its
// terminfo entry, named as terminfo names them, and the few numbers and
// flags that change how we draw. This unit is the only user of terminfo.
// A capability the terminal lacks is an empty string, and whoever draws
// does without it. An unknown TERM gets the ANSI strings of a plain xterm
// with 8 colours and no background colour erase, which nearly every
// terminal understands; a terminal that cannot place its cursor (dumb) is
// not `addressable`, and a full-screen back end cannot serve it.
#pragma once

#include <string>

#include "text/charset.h"

namespace dialmap {

struct TerminalCaps {
  // Moving: cup (row, column from 0), hpa (column), cuf (n columns right),
  // cr, cud1 (one row down).
  std::string cup, hpa, cuf, cr, cud1;
  // Erasing: ech (n cells from the cursor, which stays), el (to the end of
  // the line), clear (the whole screen, cursor home).
  std::string ech, el, clear;
  // Renditions: sgr0 (all off), setaf/setab (colour n), bold, blink, rev.
  std::string sgr0, setaf, setab, bold, blink, rev;
  // Modes: smcup/rmcup (alternate screen), civis/cnorm (cursor hidden or
  // normal), ss/se (cursor style n, DECSCUSR, and the terminal's own style).
  std::string smcup, rmcup, civis, cnorm, ss, se;
  // Line drawing: acsc (pairs of a VT100 line-drawing key and the byte the
  // terminal shows it with), smacs/rmacs (into and out of that set), enacs
  // (makes the set available, sent once).
  std::string acsc, smacs, rmacs, enacs;

  int colors = 0;     // 0 or 2 for none; 8, 16, 256, or 2^24 for direct colour
  bool bce = false;   // erasing paints the current background colour
  bool am = false;    // the cursor wraps after the last column...
  bool xenl = false;  // ...but only at the next character, so the corner is safe

  // Not terminfo's: the character set of the user's locale. Outside UTF-8
  // the frames and shades go through the line-drawing set.
  Charset charset = Charset::kUtf8;

  bool addressable() const { return !cup.empty(); }
  // The byte that shows line-drawing `key` in the alternate set, or '\0'
  // when acsc does not have it.
  char LineDrawing(char key) const;
  // Whether sgr0 also leaves the line-drawing set (xterm's does).
  bool Sgr0LeavesLineDrawing() const { return !rmacs.empty() && sgr0.find(rmacs) != std::string::npos; }
};

// The terminfo entry of `term` (nullptr: $TERM), with `fd` the terminal's
// descriptor. Nothing is written to the terminal.
TerminalCaps LoadTerminalCaps(const char* term, int fd);

// The strings of an xterm with `colors` colours (8, 16, 256, or 2^24),
// background colour erase and cursor styles: the fallback for an unknown
// terminal, and what tests draw with.
TerminalCaps AnsiTerminalCaps(int colors);

// A parameterised capability with its parameters filled in; empty when
// the capability is.
std::string Expand(const std::string& capability, int first, int second = 0);

}  // namespace dialmap
