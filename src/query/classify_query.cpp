/*
 * Sorts a query word by length, digits, letters and hyphens into a kind or a reason for refusal.
 * ClassifyQuery measures the word once, then tries its rules in turn, and the first match decides.
 * Their order therefore matters: moving a rule can change the answer for words that fit several.
 */
#include "query/classify_query.h"

#include "lookup/area_codes.h"
#include "text/numeric_value.h"
#include "text/text_rules.h"

namespace dialmap {
namespace {

// The values every rule is written in.
struct Shape {
  size_t length;
  int16_t value;   // numeric value of the word, rounded (saturated)
  bool digit;      // a digit 1 to 9
  bool letter;
  bool Number() const { return digit && !letter; }
};

bool IsLosAngelesDistrict(std::string_view word) {
  if (word.size() <= 11 || (word[0] != 'L' && word[0] != 'l')) return false;
  if (UpperCase(word.substr(0, 11)) != "LOS ANGELES") return false;
  const double district = NumericValue(word.substr(11));
  // District 14 passes; 15 does not, and the word then ends as kMixing.
  return district > 0 && district < 15;
}

// The prefix part of a local number (8), area code + prefix (7) or full
// number (12); its value is not rounded.
bool PrefixPartTooLow(std::string_view word) {
  switch (word.size()) {
    case 8: return NumericValue(word.substr(0, 3)) < 201;
    case 7: return NumericValue(word.substr(4, 3)) < 201;
    case 12: return NumericValue(word.substr(4, 3)) < 201;
    default: return false;
  }
}

// `position` counts from 1, so 4 means the character after a three-digit group.
bool HyphenAt(std::string_view word, size_t position) {
  return word.size() >= position && word[position - 1] == '-';
}

std::string WithAreaCode(std::string_view word, const char* kind) {
  return AreaCodeIndex(IntegerValue(word.substr(0, 3))) == 0 ? kBadAreaCode : kind;
}

}  // namespace

std::string ClassifyQuery(std::string_view word) {
  const Shape s{word.size(), IntegerValue(word), HasNonZeroDigit(word) == 1, HasLetter(word) == 1};
  const size_t L = s.length;
  // Must precede the kMixing rule, which would refuse the name for having both letters and digits.
  if (IsLosAngelesDistrict(word)) return "6";
  if (s.value < 201 && L < 4 && s.Number()) return kPrefixTooLow;
  // Hyphens are not checked yet, so the prefix is judged by position alone: 818-100 is too low
  // whatever its area code.
  if ((L == 8 || L == 7 || L == 12) && s.Number() && PrefixPartTooLow(word)) return kPrefixTooLow;
  if (s.digit && s.letter) return kMixing;
  if (s.value > 999 && L == 4 && s.Number()) return kPrefixTooHigh;
  // A word of zeros has no digit from 1 to 9, so "000" is no number here and ends as
  // kUnrecognized.
  const bool number = s.value != 0 && s.Number();
  // Three digits are ambiguous: a known area code is kind 5 below, anything else a prefix.
  if (L == 3 && number && AreaCodeIndex(s.value) == 0) return "1";
  if (L == 8 && number && HyphenAt(word, 4)) return "2";
  if (L == 7 && number && HyphenAt(word, 4)) return WithAreaCode(word, "3");
  if (L == 12 && number && HyphenAt(word, 4) && HyphenAt(word, 8)) return WithAreaCode(word, "4");
  if (L == 3 && number && AreaCodeIndex(s.value) != 0) return "5";
  // A name needs at least four characters, so "VAN" alone is unrecognized.
  if (s.value == 0 && s.letter && !s.digit && L > 3) return "6";
  return kUnrecognized;
}

int16_t HasLetter(std::string_view text) {
  for (char c : text) {
    const auto code = static_cast<uint8_t>(c);
    if (code >= 65 && code <= 122) return 1;
  }
  return 0;
}

int16_t HasNonZeroDigit(std::string_view text) {
  for (char c : text) {
    if (c >= '1' && c <= '9') return 1;
  }
  return 0;
}

int16_t QueryKind(std::string_view result) { return IntegerValue(result); }

}  // namespace dialmap
