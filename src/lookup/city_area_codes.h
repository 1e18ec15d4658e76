// Which area code each city number belongs to. The city table file's
// records must stay in this order.
#pragma once

#include <cstdint>

namespace dialmap {

// The area code of city number 1..203 (818, 310, ...), 0 for any other.
int16_t CityAreaCode(int16_t city_number);

}  // namespace dialmap
