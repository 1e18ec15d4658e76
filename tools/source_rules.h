// What the sources and the binary files share: the settings block by name,
// the other bytes settings.csv can name, and the limits a value must keep
// to be built.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "data/data_layout.h"

namespace dialmap {

struct SettingRule {
  std::string_view name;
  int32_t offset;  // in the prefix table file
  bool (*accepts)(int value);
  std::string_view allowed;  // the accepted values, for messages
};

constexpr bool IsColour(int value) { return value >= 0 && value <= 15; }
constexpr bool IsScreenRows(int value) { return value == 25 || value == 43 || value == 50; }
constexpr bool IsByte(int value) { return value >= 0 && value <= 255; }
constexpr std::string_view kAnyByte = "0 to 255";

// In the order of the settings block.
constexpr std::array<SettingRule, 4> kSettingRules = {{
    {"highlight", kSettingsOffset + 0, IsColour, "0 to 15"},
    {"foreground", kSettingsOffset + 1, IsColour, "0 to 15"},
    {"background", kSettingsOffset + 2, IsColour, "0 to 15"},
    {"rows", kSettingsOffset + 3, IsScreenRows, "25, 43 or 50"},
}};

// A file may hold bytes that dialmap gives no meaning to; settings.csv
// names them so that every pair of files has sources. "rows byte,24" is
// the rows setting as stored, whatever its value (a plain "rows" keeps to
// its range, so that a typing slip is still caught); "spare 818,90" is the
// spare last byte of the 818 block, 0 when not given.
constexpr std::string_view kAsStoredSuffix = " byte";
constexpr std::string_view kSparePrefix = "spare ";

// The spare last byte of area code block 1..8.
constexpr int32_t SpareByteOffset(int area_index) { return area_index * kBlockSize - 1; }

// Code 0 in a city record, which code page 437 text shows as a blank,
// is written as this character in cities.csv: it has no other meaning
// there, and a blank would come back as code 32.
constexpr char32_t kCodeZeroInSource = U'\u2400';  // SYMBOL FOR NULL

}  // namespace dialmap
