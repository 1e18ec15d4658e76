/*
 * Converts between code page 437 bytes, Unicode code points and UTF-8, with two glyph tables
 * serving both directions. Outgoing text passes byte by byte through Cp437ToUnicode and
 * AppendUtf8; incoming text is cut into sequences by DecodeUtf8, screened by IsWellFormed and
 * looked up by UnicodeToCp437. DecodeUtf8 judges only the bit patterns, so its result must pass
 * IsWellFormed before it counts as a character.
 */
#include "text/cp437.h"

#include <algorithm>
#include <array>
#include <utility>

namespace dialmap {
namespace {

constexpr std::array<char32_t, 32> kLow = {
    U' ', U'☺', U'☻', U'♥', U'♦', U'♣', U'♠', U'•', U'◘', U'○', U'◙', U'♂', U'♀', U'♪', U'♫', U'☼',
    U'►', U'◄', U'↕', U'‼', U'¶', U'§', U'▬', U'↨', U'↑', U'↓', U'→', U'←', U'∟', U'↔', U'▲', U'▼',
};

// Entry i is the glyph of code 128 + i, so the order is the mapping. The last one is the no-break
// space, which lets 255 come back as 255 and not as 32.
constexpr std::array<char32_t, 128> kHigh = {
    U'Ç', U'ü', U'é', U'â', U'ä', U'à', U'å', U'ç', U'ê', U'ë', U'è', U'ï', U'î', U'ì', U'Ä', U'Å',
    U'É', U'æ', U'Æ', U'ô', U'ö', U'ò', U'û', U'ù', U'ÿ', U'Ö', U'Ü', U'¢', U'£', U'¥', U'₧', U'ƒ',
    U'á', U'í', U'ó', U'ú', U'ñ', U'Ñ', U'ª', U'º', U'¿', U'⌐', U'¬', U'½', U'¼', U'¡', U'«', U'»',
    U'░', U'▒', U'▓', U'│', U'┤', U'╡', U'╢', U'╖', U'╕', U'╣', U'║', U'╗', U'╝', U'╜', U'╛', U'┐',
    U'└', U'┴', U'┬', U'├', U'─', U'┼', U'╞', U'╟', U'╚', U'╔', U'╩', U'╦', U'╠', U'═', U'╬', U'╧',
    U'╨', U'╤', U'╥', U'╙', U'╘', U'╒', U'╓', U'╫', U'╪', U'┘', U'┌', U'█', U'▄', U'▌', U'▐', U'▀',
    U'α', U'ß', U'Γ', U'π', U'Σ', U'σ', U'µ', U'τ', U'Φ', U'Θ', U'Ω', U'δ', U'∞', U'φ', U'ε', U'∩',
    U'≡', U'±', U'≥', U'≤', U'⌠', U'⌡', U'÷', U'≈', U'°', U'∙', U'·', U'√', U'ⁿ', U'²', U'■', U'\u00A0',
};

using Entry = std::pair<char32_t, uint8_t>;

// Reverse table for 128-255, sorted by code point once.
const std::array<Entry, 128>& HighReverse() {
  // Built on the first call and constant afterwards. Pairs sort by their first member, the code
  // point, as the binary search in UnicodeToCp437 needs.
  static const std::array<Entry, 128> table = [] {
    std::array<Entry, 128> t{};
    for (size_t i = 0; i < 128; ++i) t[i] = {kHigh[i], static_cast<uint8_t>(128 + i)};
    std::sort(t.begin(), t.end());
    return t;
  }();
  return table;
}

}  // namespace

char32_t Cp437ToUnicode(uint8_t code) {
  if (code < 32) return kLow[code];
  if (code == 127) return U'⌂';
  if (code < 127) return code;
  return kHigh[code - 128];
}

std::optional<uint8_t> UnicodeToCp437(char32_t ch) {
  if (ch < 128) return static_cast<uint8_t>(ch);
  const auto& table = HighReverse();
  // Code 0 makes the probe sort before the real pair of the same code point, so the search lands
  // on it: U+00E9 finds {U+00E9, 130}.
  auto it = std::lower_bound(table.begin(), table.end(), Entry{ch, 0});
  if (it != table.end() && it->first == ch) return it->second;
  // The PC glyphs of the control codes are accepted too (typed arrows etc.).
  for (size_t i = 1; i < kLow.size(); ++i) {
    if (kLow[i] == ch) return static_cast<uint8_t>(i);
  }
  if (ch == U'⌂') return 127;
  return std::nullopt;
}

namespace {

// Unicode's code points, the surrogates (the halves of UTF-16 pairs) left out.
bool IsScalarValue(char32_t ch) { return ch <= 0x10FFFF && (ch < 0xD800 || ch > 0xDFFF); }

}  // namespace

void AppendUtf8(char32_t ch, std::string& out) {
  // Replaced before the length is chosen, so 0xD800 leaves as the three bytes EF BF BD.
  if (!IsScalarValue(ch)) ch = 0xFFFD;
  if (ch < 0x80) {
    out += static_cast<char>(ch);
  } else if (ch < 0x800) {
    // U+00E9 gives C3 (0xC0 | 3) and A9 (0x80 | 0x29).
    out += static_cast<char>(0xC0 | (ch >> 6));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else if (ch < 0x10000) {
    out += static_cast<char>(0xE0 | (ch >> 12));
    out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (ch >> 18));
    out += static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  }
}

std::string Cp437ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) AppendUtf8(Cp437ToUnicode(static_cast<uint8_t>(c)), out);
  return out;
}

namespace {

// C0 AF decodes to 2F with two bytes used, which the first test catches.
bool Overlong(char32_t ch, size_t used) {
  return (used > 1 && ch < 0x80) || (used > 2 && ch < 0x800) || (used > 3 && ch < 0x10000);
}

}  // namespace

bool IsWellFormed(const Utf8Decoded& decoded) {
  // The empty case goes first because the value is dereferenced next.
  if (!decoded.ch || Overlong(*decoded.ch, decoded.used)) return false;
  return IsScalarValue(*decoded.ch);
}

bool IsAscii(std::string_view text) {
  for (char c : text) {
    if (static_cast<uint8_t>(c) >= 0x80) return false;
  }
  return true;
}

bool Utf8ToCp437(std::string_view utf8, std::string& text) {
  if (IsAscii(utf8)) {
    text.assign(utf8);
    return true;
  }
  text.clear();
  bool well_formed = true;
  while (!utf8.empty()) {
    const Utf8Decoded decoded = DecodeUtf8(utf8);
    const bool valid = IsWellFormed(decoded);
    well_formed = well_formed && valid;
    // Malformed bytes and characters without a code both end as "?", but only the former make the
    // result false.
    const std::optional<uint8_t> code = valid ? UnicodeToCp437(*decoded.ch) : std::nullopt;
    text += code ? static_cast<char>(*code) : '?';
    utf8.remove_prefix(std::max<size_t>(decoded.used, 1));  // a cut-off end is one "?"
  }
  return well_formed;
}

std::string Utf8ToCp437(std::string_view utf8) {
  std::string text;
  Utf8ToCp437(utf8, text);
  return text;
}

Utf8Decoded DecodeUtf8(std::string_view bytes) {
  if (bytes.empty()) return {};
  auto lead = static_cast<uint8_t>(bytes[0]);
  if (lead < 0x80) return {lead, 1};
  // Continuation bytes (80-BF) and F8-FF cannot start a sequence and give 0.
  size_t length = lead >= 0xF8 ? 0 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
  if (length == 0) return {std::nullopt, 1};
  // Drops the length marker from the lead byte. For E2 82 AC the mask is 0x0F, leaving 2; the loop
  // then makes 0x82 and 0x20AC.
  char32_t ch = lead & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) {
    if (i >= bytes.size()) return {std::nullopt, 0};
    auto next = static_cast<uint8_t>(bytes[i]);
    // The offending byte is not counted, so it is decoded afresh: C3 41 skips one byte and keeps
    // the "A".
    if ((next & 0xC0) != 0x80) return {std::nullopt, i};
    ch = (ch << 6) | (next & 0x3F);
  }
  return {ch, length};
}

}  // namespace dialmap
