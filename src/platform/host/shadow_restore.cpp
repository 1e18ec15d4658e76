#include "platform/host/shadow_restore.h"

// Not built yet.
namespace dialmap {

std::string RepaintCells(const ShadowScreen&) { return {}; }
std::string StateRestore(const ShadowScreen&, const ChildModes&) { return {}; }

}  // namespace dialmap
