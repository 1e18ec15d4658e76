// What the sources and the binary files share: the settings block by name,
// and the limits a value must keep to be built.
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

// In the order of the settings block.
constexpr std::array<SettingRule, 4> kSettingRules = {{
    {"highlight", kSettingsOffset + 0, IsColour, "0 to 15"},
    {"foreground", kSettingsOffset + 1, IsColour, "0 to 15"},
    {"background", kSettingsOffset + 2, IsColour, "0 to 15"},
    {"rows", kSettingsOffset + 3, IsScreenRows, "25, 43 or 50"},
}};

// The spare last byte of area code block 1..8.
constexpr int32_t SpareByteOffset(int area_index) { return area_index * kBlockSize - 1; }

}  // namespace dialmap
