// What a resident program needs of its platform: a hot key, a wake-up
// query that other copies can call, sleeping until one of them comes, and
// leaving for good. The resident road talks only to this interface; the
// session host realises it on a terminal, and tests script it.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

#include "platform/status.h"

namespace dialmap {

// The two registers of the installation query and its answer.
struct Registers {
  uint16_t ax = 0;
  uint16_t dx = 0;
  bool operator==(const Registers&) const = default;
};

// Shift bits: 01h right Shift, 02h left Shift, 04h Ctrl, 08h Alt,
// 10h Scroll Lock, 20h Num Lock, 40h Caps Lock.
struct HotKeyDefinition {
  uint8_t shift_state = 0;    // the bits that must be held
  uint8_t scan_code = 0;      // 0: no character key
  uint8_t ignored_shifts = 0; // bits that do not matter
};

// The swap file's name in the data directory; the session host keeps the
// resident copy's state and lock file under it.
inline constexpr const char* kSwapFileName = "dmswap.$$$";

struct SwapRequest {
  bool expanded_memory = false;
  bool swap_file = false;
  std::string swap_file_path;
};

class ResidentServices {
 public:
  virtual ~ResidentServices() = default;

  // An error when nothing here can watch the hot key; the message says why.
  virtual Status DefineHotKey(const HotKeyDefinition& hot_key) = 0;
  virtual Status DefineWakeUpQuery(Registers query) = 0;
  // The installation query: the registers as a resident copy left them, or
  // as they went in when none answered.
  virtual Registers CallMultiplex(Registers registers) = 0;
  virtual void TrimMemory(int32_t bytes) = 0;
  // Goes to sleep, the first call also resident; `answer` goes to the copy
  // whose query woke us last. Returns at the next activation with its
  // registers: the wake-up query's for a query, anything else for the hot
  // key. Throws ResidentFailure when the program cannot go resident, and
  // ProgramEnded when what it is resident in has ended.
  virtual Registers Sleep(Registers answer, const SwapRequest& swap) = 0;
  virtual bool CanUninstall() = 0;
  // Leaves memory: the hot key and the query are dead from here on.
  // Returns when the program may end, with the status it ends with.
  virtual int EndProgram() = 0;
};

// The resident program has ended: uninstalled, or what it was resident in
// has ended (the session's shell exited). The resident road returns
// `status` (the session host gives the shell's, as `script -e` does).
struct ProgramEnded {
  int status = 0;
};

// Going resident failed after the banner (the swap file, the session).
struct ResidentFailure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

}  // namespace dialmap
