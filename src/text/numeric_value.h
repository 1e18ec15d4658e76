// The number a text begins with, read the way the program has always read
// typed numbers: "&H1F" hex, "&O17"/"&Q17"/"&17" octal, "&B101" binary,
// otherwise [sign] digits [. digits] [E|D [sign] digits]. Leading blanks,
// tabs and line feeds are skipped; reading stops at the first character
// that cannot continue the number; no number gives 0.
#pragma once

#include <cstdint>
#include <string_view>

namespace dialmap {

// Never NaN; overflowing values come back as +/-HUGE_VAL.
double NumericValue(std::string_view text);

// Nearest integer, halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
double RoundHalfEven(double value);

// RoundHalfEven into a 16-bit integer; values beyond the range saturate at
// -32768 / 32767 so that huge typed numbers stay well defined.
int16_t RoundToInt16(double value);

// Shorthand for RoundToInt16(NumericValue(text)).
int16_t IntegerValue(std::string_view text);

}  // namespace dialmap
