// The call zone of a city seen from the home city, as the suffix a result
// line ends with: " (LOCAL)", " (ZONE2)", " (ZONE3)" or " (LD)".
#pragma once

#include <string>
#include <string_view>

namespace dialmap {

// "LOCAL", "ZONE2", "ZONE3" or "LD"; the empty text for an empty (or
// blank) name.
std::string_view CallZoneName(std::string_view city_name, std::string_view home_city);
// The same as the suffix of a result line; the empty text for no zone.
std::string CallZoneSuffix(std::string_view city_name, std::string_view home_city);

}  // namespace dialmap
