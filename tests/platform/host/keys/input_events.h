// Recorded key events as a keyboard under /dev/input sends them (struct
// input_event, each key followed by its SYN_REPORT), for the tests and the
// benchmark that stand a pipe in for the device.
#pragma once

#include <linux/input.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>

namespace dialmap::testing {

// Each (key code, value) as EV_KEY, then SYN_REPORT: value 1 down, 0 up.
inline std::string KeyEvents(std::initializer_list<std::pair<uint16_t, int32_t>> keys) {
  std::string bytes;
  for (const auto& [code, value] : keys) {
    input_event events[2] = {};
    events[0].type = EV_KEY;
    events[0].code = code;
    events[0].value = value;
    events[1].type = EV_SYN;
    events[1].code = SYN_REPORT;
    bytes.append(reinterpret_cast<const char*>(events), sizeof events);
  }
  return bytes;
}

}  // namespace dialmap::testing
