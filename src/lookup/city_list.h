// Every city of the city table file, sorted, three to a line.
#pragma once

#include "data/program.h"

namespace dialmap {

void ListCities(Program& p);

}  // namespace dialmap
