// The prefixes that belong to a city, with its area code and call zone.
#pragma once

#include <cstdint>
#include <string>

#include "data/program.h"
#include "lookup/city_area_codes.h"

namespace dialmap {

// Trims `name` in place and prints the city's prefixes.
void SearchCityPrefixes(Program& p, std::string& name);

}  // namespace dialmap
