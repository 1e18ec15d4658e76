#include "text/numeric_value.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace dialmap {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int DigitValue(char c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 99;
}

// Digits of `base` from `text`; a double never overflows into UB, it
// saturates to infinity.
double ReadRadix(std::string_view text, int base) {
  double value = 0;
  for (char c : text) {
    int d = DigitValue(c);
    if (d >= base) break;
    value = value * base + d;
  }
  return value;
}

double ReadAmpersand(std::string_view rest) {
  if (rest.empty()) return 0;
  switch (rest[0]) {
    case 'H': case 'h': return ReadRadix(rest.substr(1), 16);
    case 'O': case 'o': case 'Q': case 'q': return ReadRadix(rest.substr(1), 8);
    case 'B': case 'b': return ReadRadix(rest.substr(1), 2);
    default: return ReadRadix(rest, 8);
  }
}

// Copies the longest run of `text` from `pos` that is all digits into `out`.
size_t TakeDigits(std::string_view text, size_t pos, std::string& out) {
  while (pos < text.size() && IsDigit(text[pos])) out += text[pos++];
  return pos;
}

// For a value out of the double range: too large (rather than too small)
// when its decimal magnitude is positive.
bool Overflows(const std::string& mantissa, long exponent) {
  const size_t first = mantissa.find_first_of("123456789");
  const size_t point = std::min(mantissa.find('.'), mantissa.size());
  const long magnitude = static_cast<long>(point) - static_cast<long>(first);
  return magnitude + exponent > 0;
}

// Plain digits that end the number (no point, no exponent) are most of
// what is ever read; their value is exact without the general path. -1
// when the text does not start so (a plain value is never negative).
int64_t ReadPlainInteger(std::string_view text) {
  const size_t digits = std::min<size_t>(text.size(), 15);
  size_t pos = 0;
  int64_t value = 0;
  while (pos < digits && IsDigit(text[pos])) value = value * 10 + (text[pos++] - '0');
  if (pos == 0) return -1;
  if (pos < text.size()) {
    const char next = text[pos];
    if (IsDigit(next) || next == '.' || next == 'E' || next == 'e' || next == 'D' || next == 'd') {
      return -1;
    }
  }
  return value;
}

double ReadDecimal(std::string_view text) {
  if (const int64_t plain = ReadPlainInteger(text); plain >= 0) return static_cast<double>(plain);
  size_t pos = 0;
  bool negative = false;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
    negative = text[pos++] == '-';
  }
  std::string mantissa;
  pos = TakeDigits(text, pos, mantissa);
  if (pos < text.size() && text[pos] == '.') {
    mantissa += '.';
    pos = TakeDigits(text, pos + 1, mantissa);
  }
  if (mantissa.find_first_of("0123456789") == std::string::npos) return 0;

  long exponent = 0;
  if (pos < text.size() && std::string_view("EeDd").find(text[pos]) != std::string_view::npos) {
    size_t e = pos + 1;
    bool exp_negative = false;
    if (e < text.size() && (text[e] == '+' || text[e] == '-')) exp_negative = text[e++] == '-';
    // Clamp the exponent: anything past 10^100000 is already infinite.
    for (; e < text.size() && IsDigit(text[e]); ++e) {
      if (exponent < 100000) exponent = exponent * 10 + (text[e] - '0');
    }
    if (exp_negative) exponent = -exponent;
  }
  std::string number = mantissa + "e" + std::to_string(exponent);
  double value = 0;
  auto [ptr, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
  (void)ptr;
  if (ec == std::errc::result_out_of_range) value = Overflows(mantissa, exponent) ? HUGE_VAL : 0.0;
  return negative ? -value : value;
}

}  // namespace

double NumericValue(std::string_view text) {
  size_t start = 0;
  while (start < text.size() && (text[start] == ' ' || text[start] == '\t' || text[start] == '\n')) ++start;
  if (start == text.size()) return 0;
  text.remove_prefix(start);
  if (text[0] == '&') return ReadAmpersand(text.substr(1));
  return ReadDecimal(text);
}

double RoundHalfEven(double value) {
  if (!std::isfinite(value)) return value;
  double floor = std::floor(value);
  if (floor == value) return value;
  double fraction = value - floor;
  if (fraction > 0.5) return floor + 1;
  if (fraction < 0.5) return floor;
  return std::fmod(floor, 2.0) == 0 ? floor : floor + 1;
}

int16_t RoundToInt16(double value) {
  double rounded = RoundHalfEven(value);
  if (rounded >= 32767) return 32767;
  if (rounded <= -32768) return -32768;
  return static_cast<int16_t>(rounded);
}

int16_t IntegerValue(std::string_view text) {
  // Plain digits first, without going through a double.
  if (const int64_t plain = ReadPlainInteger(text); plain >= 0) {
    return static_cast<int16_t>(std::min<int64_t>(plain, 32767));
  }
  return RoundToInt16(NumericValue(text));
}

}  // namespace dialmap
