// The eight items of the main menu, in the order the arrow keys step
// through them, and what each one runs. Every item but the last starts on
// a cleared screen and returns to the menu; "9" ends the run.
#pragma once

#include <span>
#include <string_view>

#include "data/program.h"

namespace dialmap {

struct MenuItem {
  char key;  // the digit that runs it; its bar lies on menu row 3 + digit
  std::string_view text;
  void (*run)(Program&);
};

std::span<const MenuItem> MenuItems();

// The item of `key` ('1' to '7', '9'), or null.
const MenuItem* FindMenuItem(char key);

}  // namespace dialmap
