#include "platform/host/keyboard_probe.h"

// Not built yet: no terminal answers.
namespace dialmap {

std::string ProbeQuery() { return {}; }
void ProbeReplyParser::Feed(std::string_view bytes) { held_.append(bytes); }
ProbeResult ProbeReplyParser::Finish() {
  result_.other_bytes += held_;
  held_.clear();
  return result_;
}
ProbeResult ProbeTerminal(int, int, std::chrono::milliseconds) { return {}; }

}  // namespace dialmap
