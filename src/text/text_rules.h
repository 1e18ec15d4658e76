// Small text rules shared by every part of the program. Text is a string of
// code page 437 bytes; only the blank (code 32) is ever trimmed.
#pragma once

#include <string>
#include <string_view>

namespace dialmap {

// " 201" for 201, "-5" for -5: a blank or a minus sign, then the digits.
std::string DecimalForm(long value);

// Just the digits (and a minus sign), without the leading blank.
std::string DecimalDigits(long value);

// a-z and the seven code page 437 small letters with capitals
// (a umlaut, o umlaut, u umlaut, e acute, n tilde, a ring, c cedilla).
char UpperCaseChar(char c);
std::string UpperCase(std::string_view text);

std::string TrimLeft(std::string_view text);
std::string TrimRight(std::string_view text);
std::string Trim(std::string_view text);

}  // namespace dialmap
