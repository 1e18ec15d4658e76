// The keyboards among the kernel's input devices (the event* nodes under
// /dev/input): devices with key events for the letters A to Z and the
// left Ctrl (EVIOCGBIT), which leaves out mice, power buttons, lid
// switches and the like. They are opened read-only, non-blocking and
// close-on-exec. The nodes are as a rule readable only by root and one
// group (`input` on Debian); a device refused for want of permission is
// noted with its group, for the advice the refusal gives
// (hot_key_choice.h).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/host/util/unique_fd.h"

namespace dialmap {

inline constexpr const char* kInputDirectory = "/dev/input";

// EVIOCGBIT's answers: the event types (bit per EV_ type) and the keys
// (bit per KEY_ code) a device reports.
bool IsKeyboard(std::span<const uint8_t> event_types, std::span<const uint8_t> keys);

struct KeyboardScan {
  std::vector<UniqueFd> keyboards;
  bool denied = false;  // some device could not be opened: no permission
  std::string group;    // that device's group, by name (its number when it has none)
};

KeyboardScan ScanKeyboards(const std::string& directory = kInputDirectory);

}  // namespace dialmap
