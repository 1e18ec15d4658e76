/*
 * Translates DOS attributes into pens the terminal can show, and the step from one pen to another
 * into escape bytes. The colour model, chosen from the terminal's capabilities, decides which
 * colour numbers a pen carries. A monochrome pen carries none, and its reverse video depends on
 * the paper, so PaperOf has to run over the picture before MakePenTable.
 */
#include "platform/terminal/pen.h"

#include <algorithm>

#include "platform/terminal/dos_palette.h"

namespace dialmap {
namespace {

// The CGA palette's nearest colours among xterm's 16-255 (0-15 are left
// to the user's theme, so they cannot be relied on to look CGA).
constexpr int kCga256[16] = {16,  19, 34, 37, 124, 127, 130, 248,
                             240, 63, 83, 87, 203, 207, 227, 231};

// Direct-colour entries take values below 8 as palette indexes, so black
// goes out as the darkest value that is none.
constexpr int kDirectBlack = 0x010101;

// The usual weights for red, green and blue, left undivided because the sums are only compared
// with each other.
int Luminance(int dos) {
  const int rgb = kDosRgb[dos];
  return 299 * (rgb >> 16) + 587 * ((rgb >> 8) & 0xFF) + 114 * (rgb & 0xFF);
}

int TerminalColor(int dos, ColorModel model) {
  switch (model) {
    case ColorModel::kSixteen:
      // Bit 3 means bright in both orders, so only the low three bits are mapped: DOS 9, bright
      // blue, becomes 4 + 8 = 12.
      return kDosToAnsi[dos & 7] + (dos & 8);
    case ColorModel::k256:
      return kCga256[dos];
    case ColorModel::kDirect:
      return dos == 0 ? kDirectBlack : kDosRgb[dos];
    default:
      return kDosToAnsi[dos & 7];
  }
}

// With blinking on, bit 7 is masked out: 0x9F has background 1, and 9 with blinking off.
int Background(uint8_t attr, bool blink) { return (attr >> 4) & (blink ? 7 : 15); }

// `fg` and `bg` are DOS colours 0-15.
Pen PenOf(int fg, int bg, bool blinking, ColorModel model, int paper) {
  Pen pen;
  pen.blink = blinking;
  if (model == ColorModel::kMonochrome) {
    const bool dark_on_light = Luminance(bg) > Luminance(fg);
    // Grey on blue (7 on 1) is light on dark, yet over black paper it is reversed because 1
    // differs from 0.
    pen.reverse = dark_on_light || (paper != kNoPaper && bg != paper);
    pen.bold = fg >= 8 && !dark_on_light;
  } else if (model == ColorModel::kEight) {
    pen.fg = TerminalColor(fg & 7, model);
    pen.bg = TerminalColor(bg & 7, model);
    pen.bold = fg >= 8;
  } else {
    pen.fg = TerminalColor(fg, model);
    pen.bg = TerminalColor(bg, model);
  }
  return pen;
}

}  // namespace

ColorModel ColorModelOf(const TerminalCaps& caps) {
  if (caps.setaf.empty() || caps.setab.empty() || caps.colors < 8) return ColorModel::kMonochrome;
  if (caps.colors >= 0x1000000) return ColorModel::kDirect;
  if (caps.colors >= 256) return ColorModel::k256;
  if (caps.colors >= 16) return ColorModel::kSixteen;
  return ColorModel::kEight;
}

int PaperOf(const std::vector<Cell>& cells, bool blink, const TerminalCaps& caps) {
  if (ColorModelOf(caps) != ColorModel::kMonochrome) return kNoPaper;
  std::array<int, 16> counts{};
  for (const Cell& cell : cells) ++counts[static_cast<size_t>(Background(cell.attr, blink))];
  return static_cast<int>(std::max_element(counts.begin(), counts.end()) - counts.begin());
}

PenTable MakePenTable(const TerminalCaps& caps, bool blink, int paper) {
  const ColorModel model = ColorModelOf(caps);
  const bool can_blink = !caps.blink.empty();
  PenTable table;
  for (int attr = 0; attr < 256; ++attr) {
    const int bg = Background(static_cast<uint8_t>(attr), blink);
    // Without a blink capability the cell is drawn steady, and bit 7 still stays out of its
    // background.
    const bool blinking = blink && (attr & 0x80) != 0 && can_blink;
    table[static_cast<size_t>(attr)] = PenOf(attr & 15, bg, blinking, model, paper);
  }
  return table;
}

std::string PenChange(const Pen& from, const Pen& to, const TerminalCaps& caps) {
  std::string out;
  Pen now = from;
  // Renditions and default colours can only be had back through sgr0.
  const bool lost = (now.bold && !to.bold) || (now.blink && !to.blink) ||
                    (now.reverse && !to.reverse) || (now.fg >= 0 && to.fg < 0) ||
                    (now.bg >= 0 && to.bg < 0);
  if (lost) {
    // sgr0 drops everything, so what `to` keeps is sent again: from bold red on blue to plain red
    // on blue takes sgr0, setaf and setab.
    out += caps.sgr0;
    now = Pen{};
  }
  // A colour that differs here is not -1, as a return to the default has already reset `now`.
  if (to.fg != now.fg) out += Expand(caps.setaf, to.fg);
  if (to.bg != now.bg) out += Expand(caps.setab, to.bg);
  if (to.bold && !now.bold) out += caps.bold;
  if (to.blink && !now.blink) out += caps.blink;
  if (to.reverse && !now.reverse) out += caps.rev;
  return out;
}

}  // namespace dialmap
