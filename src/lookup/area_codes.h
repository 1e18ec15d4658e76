// The eight served area codes, in the order of their blocks in the prefix
// table file (not numeric order).
#pragma once

#include <cstdint>
#include <string>

namespace dialmap {

// 1 to 8 for a served area code, 0 for any other number.
int16_t AreaCodeIndex(int16_t area_code);
// "818" for 1 ... "909" for 8; the empty text for any other index.
std::string AreaCodeText(int16_t area_index);

}  // namespace dialmap
