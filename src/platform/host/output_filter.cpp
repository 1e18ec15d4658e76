#include "platform/host/output_filter.h"

// Not built yet: everything passes as it is.
namespace dialmap {

OutputFilter::OutputFilter(int host_flags) : host_flags_(host_flags) {}

void OutputFilter::Feed(std::string_view bytes, std::string& to_terminal, std::string&) {
  to_terminal.append(bytes);
}

int OutputFilter::child_kitty_flags() const { return 0; }

std::string MenuPreamble(const ChildModes&) { return {}; }
std::string ModesRestore(const ChildModes&) { return {}; }

}  // namespace dialmap
