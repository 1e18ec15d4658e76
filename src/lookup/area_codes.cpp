#include "lookup/area_codes.h"

#include <array>

namespace dialmap {
namespace {

// Index order is the order of the blocks in the prefix table file.
constexpr std::array<int16_t, 8> kAreaCodes = {818, 213, 714, 619, 805, 602, 310, 909};

}  // namespace

int16_t AreaCodeIndex(int16_t area_code) {
  for (size_t i = 0; i < kAreaCodes.size(); ++i) {
    if (kAreaCodes[i] == area_code) return static_cast<int16_t>(i + 1);
  }
  return 0;
}

std::string AreaCodeText(int16_t area_index) {
  if (area_index < 1 || area_index > static_cast<int16_t>(kAreaCodes.size())) return {};
  return std::to_string(kAreaCodes[static_cast<size_t>(area_index - 1)]);
}

}  // namespace dialmap
