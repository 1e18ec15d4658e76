// The call zone of a city seen from the home city, as the suffix a result
// line ends with: " (LOCAL)", " (ZONE2)", " (ZONE3)" or " (LD)".
#pragma once

#include <string>
#include <string_view>

namespace dialmap {

// The empty text for an empty (or blank) name.
std::string CallZoneSuffix(std::string_view city_name, std::string_view home_city);

}  // namespace dialmap
