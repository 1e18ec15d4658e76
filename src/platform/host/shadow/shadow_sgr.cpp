/*
 * Walks the parameters of one SGR sequence from left to right and changes the pen as each is met,
 * so later ones build on or undo earlier ones. Resets, underline and font are handled first, then
 * colours, then the on and off flags from a table. A colour may draw further parameters from the
 * same VtParams that the main loop reads, which then goes on after them.
 */
#include "platform/host/shadow/shadow_sgr.h"

#include <optional>

#include "platform/host/vt/vt_params.h"

namespace dialmap {
namespace {

// Negative, so it matches no real code: Apply takes it as a reset, and FromParams as an unknown
// kind.
constexpr int kEmpty = -2;  // a parameter without digits

bool IsByte(int value) { return value >= 0 && value <= 255; }

std::optional<ShadowColor> Indexed(int index) {
  // Checked before the cast, which would turn 300 into 44.
  if (!IsByte(index)) return std::nullopt;
  return ShadowColor{ShadowColor::Kind::kIndexed, static_cast<uint8_t>(index)};
}

std::optional<ShadowColor> Rgb(int r, int g, int b) {
  if (!IsByte(r) || !IsByte(g) || !IsByte(b)) return std::nullopt;
  return ShadowColor{ShadowColor::Kind::kRgb, 0, static_cast<uint8_t>(r), static_cast<uint8_t>(g),
                     static_cast<uint8_t>(b)};
}

// 38:5:n, 38:2:r:g:b or 38:2:space:r:g:b; an empty part is 0.
std::optional<ShadowColor> FromSubs(const VtField& field) {
  const size_t subs = field.parts() - 1;
  const int kind = field.Part(1);
  if (kind == 5 && subs >= 2) return Indexed(field.Part(2));
  // With five or more, Part(2) is the colour space and is skipped: 38:2::255:128:0 has its red in
  // Part(3).
  if (kind == 2 && subs >= 5) return Rgb(field.Part(3), field.Part(4), field.Part(5));
  if (kind == 2 && subs == 4) return Rgb(field.Part(2), field.Part(3), field.Part(4));
  return std::nullopt;
}

// 38;5;n or 38;2;r;g;b: the parameters it takes are gone, colour or not.
std::optional<ShadowColor> FromParams(VtParams& params) {
  if (params.done()) return std::nullopt;
  const int kind = params.Next().value(kEmpty);
  // The kind is already taken, so 38;1;4 drops the 1 and goes on to underline with the 4.
  if (kind != 5 && kind != 2) return std::nullopt;
  int numbers[3] = {};
  const int needed = kind == 5 ? 1 : 3;
  for (int n = 0; n < needed; ++n) {
    // Numbers taken before the list ran out stay taken, and the colour is left as it was.
    if (params.done()) return std::nullopt;
    numbers[n] = params.Next().value();
  }
  return needed == 1 ? Indexed(numbers[0]) : Rgb(numbers[0], numbers[1], numbers[2]);
}

struct Flag {
  int code;
  bool ShadowPen::*flag;
  bool on;
};
// Keep the codes ascending, since Apply stops at the first larger one. A code may have several
// rows: 22 clears both bold and faint.
constexpr Flag kFlags[] = {
    {1, &ShadowPen::bold, true},       {2, &ShadowPen::faint, true},
    {3, &ShadowPen::italic, true},     {5, &ShadowPen::blink, true},
    {7, &ShadowPen::reverse, true},    {8, &ShadowPen::conceal, true},
    {9, &ShadowPen::strike, true},     {22, &ShadowPen::bold, false},
    {22, &ShadowPen::faint, false},    {23, &ShadowPen::italic, false},
    {25, &ShadowPen::blink, false},    {27, &ShadowPen::reverse, false},
    {28, &ShadowPen::conceal, false},  {29, &ShadowPen::strike, false},
    {53, &ShadowPen::overline, true},  {55, &ShadowPen::overline, false},
    {221, &ShadowPen::bold, false},    {222, &ShadowPen::faint, false},
};

// The colours: eight from `first` on (30-37 ...), the default, the extended form.
struct Slot {
  ShadowColor ShadowPen::*color;
  int first;         // 0: none
  int bright_first;  // 0: none
  int reset;
  int extended;
};
constexpr Slot kSlots[] = {
    {&ShadowPen::fg, 30, 90, 39, 38},
    {&ShadowPen::bg, 40, 100, 49, 48},
    {&ShadowPen::underline_color, 0, 0, 59, 58},
};

// Without the test for 0, the underline slot would claim codes 1 to 7, such as 5 for blink.
bool InEight(int value, int first) { return first != 0 && value >= first && value < first + 8; }

// True means the code belonged to a colour, even if its numbers were bad and nothing changed;
// Apply then skips the flags.
bool ApplyColor(const VtField& field, VtParams& rest, ShadowPen& pen) {
  const int value = field.value(kEmpty);
  for (const Slot& slot : kSlots) {
    ShadowColor& color = pen.*slot.color;
    if (InEight(value, slot.first)) {
      color = *Indexed(value - slot.first);
    } else if (InEight(value, slot.bright_first)) {
      // 94 becomes index 12. Offsets here are 8 to 15, so Indexed has a value to dereference.
      color = *Indexed(value - slot.bright_first + 8);
    } else if (value == slot.reset) {
      color = ShadowColor{};
    } else if (value == slot.extended) {
      // With sub-parameters the following parameters are left alone, even if the colour is bad:
      // 38:5;1 still sets bold.
      const auto extended = field.parts() > 1 ? FromSubs(field) : FromParams(rest);
      if (extended) color = *extended;
    } else {
      continue;
    }
    return true;
  }
  return false;
}

void ApplyUnderline(const VtField& field, ShadowPen& pen) {
  const int style = field.parts() > 1 ? field.Part(1) : ShadowPen::kSingle;
  // An unknown style keeps the underline as it was: 4:9 after 4:3 stays curly.
  if (style >= 0 && style <= ShadowPen::kDashed) pen.underline = static_cast<uint8_t>(style);
}

void Apply(const VtField& field, VtParams& rest, ShadowPen& pen) {
  const int value = field.value(kEmpty);
  if (value == kEmpty || value == 0) {
    pen = ShadowPen{};
  } else if (value == 4) {
    ApplyUnderline(field, pen);
  } else if (value == 21 || value == 24) {
    pen.underline = value == 21 ? ShadowPen::kDouble : ShadowPen::kNoUnderline;
  } else if (value >= 10 && value <= 19) {
    pen.font = static_cast<uint8_t>(value - 10);
  } else if (!ApplyColor(field, rest, pen)) {
    for (const Flag& flag : kFlags) {
      if (flag.code > value) break;  // in order of their codes
      if (flag.code == value) pen.*flag.flag = flag.on;
    }
  }
}

}  // namespace

void ApplySgr(std::string_view params, ShadowPen& pen) {
  VtParams rest(params);
  while (!rest.done()) Apply(rest.Next(), rest, pen);
}

}  // namespace dialmap
