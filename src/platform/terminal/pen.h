// How an attribute byte shows on a terminal. Bits 0-3 are the foreground
// colour, bits 4-6 the background, bit 7 a blinking cell or, with blinking
// off, a bright background; colours are in DOS order (1 blue, 4 red,
// 6 brown). A `Pen` is that attribute in the terminal's own terms: colour
// numbers of its palette and the renditions it has. Two cells drawn with
// equal pens look alike; a blank cell shows only its `BlankForm`.
//
// A monochrome screen has only renditions to tell colours apart: a dark
// foreground on a lighter background shows in reverse video, a bright one
// bold. That alone would show a bar of grey on black across a box of grey
// on blue as the box itself, so the picture's paper, the background that
// most of its cells have, shows as the terminal's own background and any
// other background in reverse video: the box stands out from the backdrop,
// the bar from the box, as they do in colour.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/terminal/terminal_caps.h"
#include "platform/video_memory.h"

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

// The paper of `cells` on a monochrome screen (the lowest colour of a
// tie); kNoPaper where there are colours, which need none.
constexpr int kNoPaper = -1;
int PaperOf(const std::vector<Cell>& cells, bool blink, const TerminalCaps& caps);

// The pens of all 256 attributes, with bit 7 blinking (`blink`) or not,
// on `paper`.
using PenTable = std::array<Pen, 256>;
PenTable MakePenTable(const TerminalCaps& caps, bool blink, int paper);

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
