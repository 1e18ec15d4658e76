// What kind of question a query word asks, decided from its shape alone:
// "1" prefix (555), "2" local number (555-1234), "3" area code and prefix
// (818-555), "4" full number (818-555-1234), "5" area code (818), "6" city
// name (VAN NUYS), or the reason it cannot be answered. The numeric value
// of the result is the query kind, 0 for a reason.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace dialmap {

constexpr const char* kPrefixTooLow = "Prefix too low";
constexpr const char* kMixing = "Mixing numbers and letters";
constexpr const char* kPrefixTooHigh = "Prefix too high";
constexpr const char* kBadAreaCode = "Bad area code";
constexpr const char* kUnrecognized = "Unrecognized format";

std::string ClassifyQuery(std::string_view word);

// 1 if any character has a code from 65 to 122 (the letters and the six
// characters between the capitals and the small letters), else 0.
int16_t HasLetter(std::string_view text);
// 1 if any character is a digit 1 to 9, else 0.
int16_t HasNonZeroDigit(std::string_view text);

// The query kind of a ClassifyQuery result: 1 to 6, or 0 for a reason.
int16_t QueryKind(std::string_view result);

}  // namespace dialmap
