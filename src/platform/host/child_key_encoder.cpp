#include "platform/host/child_key_encoder.h"

// Not built yet: no key reaches the child.
namespace dialmap {

std::string EncodeForChild(const KittyKeyEvent&, const ChildKeyModes&) { return {}; }

}  // namespace dialmap
