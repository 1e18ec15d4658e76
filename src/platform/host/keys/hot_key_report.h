// The hot key's source and its gate in words, for a user's bug report:
// what /R writes on standard error before the session when asked to
// (DIALMAP_DEBUG=1).
#pragma once

#include <string>

#include "platform/host/keys/hot_key_plan.h"

namespace dialmap {

// "dialmap: hot key from the X server's key events, gated by the
// terminal's focus reports", without a line end.
std::string HotKeyReport(const HotKeyPlan& plan);

}  // namespace dialmap
