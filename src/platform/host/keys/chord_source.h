// A source of the hot key that sees the keys of every window (the X
// server's raw events, the kernel's keyboards): a descriptor to poll for
// POLLIN, and what has come, as chord input. Its keys count only behind a
// gate that says they were typed in our terminal (HotKeyPlan::gate).
#pragma once

#include <vector>

#include "platform/host/keys/x11_key_decoder.h"

namespace dialmap {

class ChordSource {
 public:
  virtual ~ChordSource() = default;
  virtual int fd() const = 0;
  // Takes every event that has come, without waiting, onto `out`. False
  // once the source is gone (the X server, the last keyboard): stop
  // polling it then.
  virtual bool Read(std::vector<ChordInput>& out) = 0;
};

}  // namespace dialmap
