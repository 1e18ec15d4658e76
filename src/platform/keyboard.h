// Where keys come from: a terminal, standard input, or a test's script.
#pragma once

#include "platform/key_codes.h"

namespace dialmap {

class Keyboard {
 public:
  virtual ~Keyboard() = default;
  // Sleeps until a key arrives and returns it (never empty). A source that
  // has run dry answers every call at once with Esc.
  virtual Key NextKey() = 0;
};

}  // namespace dialmap
