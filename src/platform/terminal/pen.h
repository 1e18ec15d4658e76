// How an attribute byte shows on a terminal. Bits 0-3 are the foreground
// colour, bits 4-6 the background, bit 7 a blinking cell or, with blinking
// off, a bright background; colours are in DOS order (1 blue, 4 red,
// 6 brown). A `Pen` is that attribute in the terminal's own terms: colour
// numbers of its palette and the renditions it has. Two cells drawn with
// equal pens look alike; a blank cell shows only its `BlankForm`.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/terminal/terminal_caps.h"

namespace dialmap {

enum class ColorModel {
  kMonochrome,  // reverse video for dark-on-light, bold for bright
  kEight,       // bright foregrounds bold, bright backgrounds their base colour
  kSixteen,     // ANSI colours 0-15
  k256,         // the exact CGA palette among the 256 colours
  kDirect,      // the CGA palette in 24-bit RGB
};

ColorModel ColorModelOf(const TerminalCaps& caps);

struct Pen {
  int fg = -1;  // colour number for setaf/setab; -1 is the terminal's default
  int bg = -1;
  bool bold = false;
  bool blink = false;
  bool reverse = false;
  bool operator==(const Pen&) const = default;
};

// The pens of all 256 attributes, with bit 7 blinking (`blink`) or not.
using PenTable = std::array<Pen, 256>;
PenTable MakePenTable(const TerminalCaps& caps, bool blink);

// What a blank cell drawn with `pen` shows: its background (reverse video
// takes it from the foreground).
inline Pen BlankForm(const Pen& pen) {
  Pen form;
  form.bg = pen.reverse ? pen.fg : pen.bg;
  form.reverse = pen.reverse;
  return form;
}

// The SGR bytes that turn the rendition `from` into `to`.
std::string PenChange(const Pen& from, const Pen& to, const TerminalCaps& caps);

}  // namespace dialmap
