// The city of every prefix 201 to 999 of one area code, three to a line.
#pragma once

#include <string_view>

#include "data/program.h"

namespace dialmap {

// `area_code` exactly as given; the listing's heading repeats it.
void ListAreaCode(Program& p, std::string_view area_code);

}  // namespace dialmap
