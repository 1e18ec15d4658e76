/*
 * Builds new strings from a number or a text and leaves the input as it was; the one thing shared
 * is a constant table of letter pairs. Upper-casing works byte for byte, so the length stays the
 * same.
 */
#include "text/text_rules.h"

#include <array>
#include <cstdint>

namespace dialmap {
namespace {

struct CasePair {
  uint8_t small;
  uint8_t capital;
};

constexpr std::array<CasePair, 7> kCp437Letters{{
    {132, 142}, {148, 153}, {129, 154}, {130, 144}, {164, 165}, {134, 143}, {135, 128},
}};

}  // namespace

std::string DecimalForm(long value) {
  std::string form = value < 0 ? "" : " ";
  form += std::to_string(value);
  return form;
}

std::string DecimalDigits(long value) { return std::to_string(value); }

char UpperCaseChar(char c) {
  // Compared unsigned: where char is signed, byte 130 would be -126 and match no pair; so it
  // becomes 144.
  auto code = static_cast<uint8_t>(c);
  if (code >= 'a' && code <= 'z') return static_cast<char>(code - 32);
  for (const CasePair& pair : kCp437Letters) {
    if (pair.small == code) return static_cast<char>(pair.capital);
  }
  return c;
}

std::string UpperCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = UpperCaseChar(c);
  return out;
}

std::string TrimLeft(std::string_view text) {
  size_t start = text.find_first_not_of(' ');
  // Empty or all-blank text has no start position, and substr would throw on npos.
  return start == std::string_view::npos ? std::string() : std::string(text.substr(start));
}

std::string TrimRight(std::string_view text) {
  size_t end = text.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string() : std::string(text.substr(0, end + 1));
}

std::string Trim(std::string_view text) { return TrimLeft(TrimRight(text)); }

}  // namespace dialmap
