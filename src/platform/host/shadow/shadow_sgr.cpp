#include "platform/host/shadow/shadow_sgr.h"

#include "platform/host/vt/vt_params.h"

namespace dialmap {
namespace {

ShadowColor Indexed(int index) {
  return ShadowColor{ShadowColor::Kind::kIndexed, static_cast<uint8_t>(index & 0xff)};
}

ShadowColor Rgb(int r, int g, int b) {
  return ShadowColor{ShadowColor::Kind::kRgb, 0, static_cast<uint8_t>(r & 0xff), static_cast<uint8_t>(g & 0xff),
                     static_cast<uint8_t>(b & 0xff)};
}

// 38:5:n, 38:2:r:g:b and 38:2:space:r:g:b (the space empty or not).
ShadowColor SubFieldColor(const VtField& field, const ShadowColor& current) {
  const int kind = field.Part(1, -1);
  if (kind == 5) {
    const int index = field.Part(2, -1);
    return index < 0 ? current : Indexed(index);
  }
  if (kind != 2) return current;
  const size_t first = field.parts() >= 6 ? 3 : 2;
  return Rgb(field.Part(first), field.Part(first + 1), field.Part(first + 2));
}

// 38;5;n and 38;2;r;g;b: the fields that follow are the colour's. After
// 58 only these two kinds are taken (a terminal without 58 reads "58;1"
// as bold); after 38 and 48 an unknown kind is skipped, as libvterm does.
ShadowColor FieldsColor(VtParams& fields, bool underline, const ShadowColor& current) {
  if (fields.done()) return current;
  VtParams rest = fields;
  const int kind = rest.Next().value(-1);
  if (underline && kind != 2 && kind != 5) return current;
  fields = rest;
  if (kind == 5) {
    const int index = fields.done() ? -1 : fields.Next().value(-1);
    return index < 0 ? current : Indexed(index);
  }
  if (kind != 2) return current;
  int rgb[3];
  for (int& part : rgb) {
    if (fields.done()) return current;
    part = fields.Next().value();
  }
  return Rgb(rgb[0], rgb[1], rgb[2]);
}

ShadowColor Extended(const VtField& field, VtParams& fields, bool underline, const ShadowColor& current) {
  return field.parts() > 1 ? SubFieldColor(field, current) : FieldsColor(fields, underline, current);
}

// 4 alone is single; 4:n (n up to 5) the style n.
uint8_t UnderlineStyle(const VtField& field) {
  const int style = field.Part(1, 1);
  return static_cast<uint8_t>(style <= 5 ? style : 1);
}

}  // namespace

void ApplySgr(std::string_view params, ShadowPen& pen) {
  VtParams fields(params);
  while (!fields.done()) {
    const VtField field = fields.Next();
    const int value = field.value();
    switch (value) {
      case 0: pen = ShadowPen{}; break;
      case 1: pen.bold = true; break;
      case 2: pen.faint = true; break;
      case 3: pen.italic = true; break;
      case 4: pen.underline = UnderlineStyle(field); break;
      case 5: pen.blink = true; break;
      case 7: pen.reverse = true; break;
      case 8: pen.conceal = true; break;
      case 9: pen.strike = true; break;
      case 21: pen.underline = 2; break;
      case 22: pen.bold = pen.faint = false; break;
      case 23: pen.italic = false; break;
      case 24: pen.underline = 0; break;
      case 25: pen.blink = false; break;
      case 27: pen.reverse = false; break;
      case 28: pen.conceal = false; break;
      case 29: pen.strike = false; break;
      case 38: pen.fg = Extended(field, fields, false, pen.fg); break;
      case 39: pen.fg = ShadowColor{}; break;
      case 48: pen.bg = Extended(field, fields, false, pen.bg); break;
      case 49: pen.bg = ShadowColor{}; break;
      case 53: pen.overline = true; break;
      case 55: pen.overline = false; break;
      case 58: pen.underline_color = Extended(field, fields, true, pen.underline_color); break;
      case 59: pen.underline_color = ShadowColor{}; break;
      default:
        if (value >= 10 && value <= 19) pen.font = static_cast<uint8_t>(value - 10);
        if (value >= 30 && value <= 37) pen.fg = Indexed(value - 30);
        if (value >= 40 && value <= 47) pen.bg = Indexed(value - 40);
        if (value >= 90 && value <= 97) pen.fg = Indexed(value - 90 + 8);
        if (value >= 100 && value <= 107) pen.bg = Indexed(value - 100 + 8);
        break;
    }
  }
}

}  // namespace dialmap
