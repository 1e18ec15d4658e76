// The prefixes that belong to a city, with its area code and call zone.
#pragma once

#include <cstdint>
#include <string>

#include "data/program.h"

namespace dialmap {

// The area code of city number 1..203 (818, 310, ...), 0 for any other.
int16_t CityAreaCode(int16_t city_number);

// Trims `name` in place and prints the city's prefixes.
void SearchCityPrefixes(Program& p, std::string& name);

}  // namespace dialmap
