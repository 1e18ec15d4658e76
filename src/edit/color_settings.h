// The colour settings screen: a fixed layout of the sixteen colour samples
// with a marker under the selected colour, and the three categories
// (foreground, background, highlight) each with the name of its colour.
// Left and Right change the selected category's colour, Up and Down the
// category, both wrapping around. Enter saves the three colours in the
// prefix table file and in the settings; Esc leaves both as they were.
// The screen's own colours come from the background in force on entry and
// stay so while it is up: a new background shows only after Enter.
#pragma once

#include <cstdint>
#include <string_view>

#include "data/program.h"

namespace dialmap {

void ChangeColors(Program& p, int16_t& highlight, int16_t& foreground, int16_t& background);

// "BLACK" for 0 ... "WHITE" for 15; only the low four bits of `color` count.
std::string_view ColorName(int16_t color);

}  // namespace dialmap
