/*
 * Applies the parameters of an SGR sequence to a pen, from left to right. ApplySgr draws fields
 * from one Params reader and passes the same reader down through Apply and ApplyColor, so that an
 * extended colour can take the fields after it. Colours and flags are looked up in two tables,
 * while reset, underline and font are handled directly. A colour that is malformed or out of range
 * leaves the pen's colour as it was.
 */
#include "platform/host/shadow_sgr.h"

#include <array>
#include <optional>

#include "platform/host/csi_params.h"

namespace dialmap {
namespace {

constexpr int kEmpty = -2;  // a field without digits; -1 is one that is no number

// A parameter and what follows its first ':' ("38:2::1:2:3": 38, "2::1:2:3").
struct Param {
  int value = kEmpty;
  bool has_subs = false;
  std::string_view subs;
};

// Hands out the fields between semicolons as views into the text, which must outlive it.
class Params {
 public:
  explicit Params(std::string_view text) : rest_(text) {}

  std::optional<Param> Next() {
    if (done_) return std::nullopt;
    const size_t end = rest_.find(';');
    const std::string_view field = rest_.substr(0, end);
    // The end is marked by a flag and not by an empty rest, because an empty last field counts:
    // "1;" gives 1 and then an empty field, and an empty text gives one empty field.
    done_ = end == std::string_view::npos;
    rest_ = done_ ? std::string_view() : rest_.substr(end + 1);
    const size_t colon = field.find(':');
    Param param;
    param.value = csi::ParamValue(field.substr(0, colon), kEmpty);
    param.has_subs = colon != std::string_view::npos;
    if (param.has_subs) param.subs = field.substr(colon + 1);
    return param;
  }

 private:
  std::string_view rest_;
  bool done_ = false;
};

// The first sub-parameters' values, an empty one as 0.
struct Subs {
  std::array<int, 6> values{};
  size_t count = 0;
};

Subs SubsOf(std::string_view text) {
  Subs subs;
  // Values past the sixth are not read; the longest form used here needs five.
  while (subs.count < subs.values.size()) {
    const size_t end = text.find(':');
    subs.values[subs.count++] = csi::ParamValue(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return subs;
}

// An omitted number counts as 0, while -1 passes through for IsByte to refuse.
int Number(int value) { return value == kEmpty ? 0 : value; }
bool IsByte(int value) { return value >= 0 && value <= 255; }

std::optional<ShadowColor> Indexed(int index) {
  if (!IsByte(index)) return std::nullopt;
  return ShadowColor{ShadowColor::Kind::kIndexed, static_cast<uint8_t>(index)};
}

std::optional<ShadowColor> Rgb(int r, int g, int b) {
  if (!IsByte(r) || !IsByte(g) || !IsByte(b)) return std::nullopt;
  return ShadowColor{ShadowColor::Kind::kRgb, 0, static_cast<uint8_t>(r), static_cast<uint8_t>(g),
                     static_cast<uint8_t>(b)};
}

// 38:5:n, 38:2:r:g:b or 38:2:space:r:g:b.
std::optional<ShadowColor> FromSubs(std::string_view text) {
  const Subs subs = SubsOf(text);
  const auto& v = subs.values;
  // The count is checked because values not given are 0 too: 38:5 alone would otherwise choose
  // colour 0.
  if (v[0] == 5 && subs.count >= 2) return Indexed(v[1]);
  // Five or more values mean a colour space stands second and is skipped: 2::1:2:3 reads as 2, 0,
  // 1, 2, 3 and gives 1, 2, 3. With exactly four, as in 2:1:2:3, the colour starts right after the
  // 2.
  if (v[0] == 2 && subs.count >= 5) return Rgb(v[2], v[3], v[4]);
  if (v[0] == 2 && subs.count == 4) return Rgb(v[1], v[2], v[3]);
  return std::nullopt;
}

// 38;5;n or 38;2;r;g;b: the parameters it takes are gone, colour or not.
std::optional<ShadowColor> FromParams(Params& params) {
  const std::optional<Param> kind = params.Next();
  // The field is used up even when it names no known form, so in 38;1 the 1 does not turn on bold.
  if (!kind || (kind->value != 5 && kind->value != 2)) return std::nullopt;
  std::array<int, 3> numbers{};
  const size_t needed = kind->value == 5 ? 1 : 3;
  for (size_t n = 0; n < needed; ++n) {
    const std::optional<Param> param = params.Next();
    if (!param) return std::nullopt;
    numbers[n] = Number(param->value);
  }
  // The range is checked only after all fields are taken: 38;5;300;1 leaves the colour alone and
  // still sets bold from the 1.
  return needed == 1 ? Indexed(numbers[0]) : Rgb(numbers[0], numbers[1], numbers[2]);
}

struct Flag {
  int code;
  bool ShadowPen::*flag;
  bool on;
};
// A code may stand here more than once, as 22 does to end both bold and faint, so Apply goes
// through the whole table instead of stopping at a match.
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

// A first of 0 means the slot has no such range; without that test, the values 0 to 7 would match
// it.
bool InEight(int value, int first) { return first != 0 && value >= first && value < first + 8; }

// Returns whether the value belonged to a colour at all, even if the colour was then refused, so
// that Apply looks among the flags only for other values.
bool ApplyColor(const Param& param, Params& rest, ShadowPen& pen) {
  const int value = param.value;
  for (const Slot& slot : kSlots) {
    ShadowColor& color = pen.*slot.color;
    if (InEight(value, slot.first)) {
      color = *Indexed(value - slot.first);
    } else if (InEight(value, slot.bright_first)) {
      // Bright colours are indexes 8 to 15: 93 gives 93 - 90 + 8 = 11. Both ranges stay within a
      // byte, so Indexed has a value to dereference.
      color = *Indexed(value - slot.bright_first + 8);
    } else if (value == slot.reset) {
      color = ShadowColor{};
    } else if (value == slot.extended) {
      const auto extended = param.has_subs ? FromSubs(param.subs) : FromParams(rest);
      if (extended) color = *extended;
    } else {
      continue;
    }
    return true;
  }
  return false;
}

void ApplyUnderline(const Param& param, ShadowPen& pen) {
  if (!param.has_subs) {
    pen.underline = ShadowPen::kSingle;
    return;
  }
  // Only the first sub-parameter counts, so 4:3 stores style 3. A style outside the known range
  // leaves the underline as it was.
  const int style = SubsOf(param.subs).values[0];
  if (style >= 0 && style <= ShadowPen::kDashed) pen.underline = static_cast<uint8_t>(style);
}

void Apply(const Param& param, Params& rest, ShadowPen& pen) {
  const int value = param.value;
  // An empty field resets the pen just as 0 does, so CSI m clears it and "1;" sets bold only to
  // clear it again.
  if (value == kEmpty || value == 0) {
    pen = ShadowPen{};
  } else if (value == 4) {
    ApplyUnderline(param, pen);
  } else if (value == 21 || value == 24) {
    pen.underline = value == 21 ? ShadowPen::kDouble : ShadowPen::kNoUnderline;
  } else if (value >= 10 && value <= 19) {
    // 10 to 19 become fonts 0 to 9.
    pen.font = static_cast<uint8_t>(value - 10);
  } else if (!ApplyColor(param, rest, pen)) {
    for (const Flag& flag : kFlags) {
      if (flag.code == value) pen.*flag.flag = flag.on;
    }
  }
}

}  // namespace

void ApplySgr(std::string_view params, ShadowPen& pen) {
  // Apply may move the reader on: in 38;5;1;4 the first pass takes 38, 5 and 1, and the second
  // finds 4, the underline. Each field acts on the pen the ones before it left, so 1;0;3 ends with
  // italic alone.
  Params rest(params);
  while (const std::optional<Param> param = rest.Next()) Apply(*param, rest, pen);
}

}  // namespace dialmap
