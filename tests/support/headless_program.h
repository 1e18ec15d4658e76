// A Program on the headless platform with a temporary data directory:
// the usual starting point of a test of anything that draws or reads.
#pragma once

#include "data/program.h"
#include "platform/headless/headless_platform.h"
#include "support/test_data_dir.h"

namespace dialmap::testing {

struct HeadlessProgram {
  HeadlessProgram() {
    program.data = data.paths();
    program.settings = DisplaySettings{14, 7, 1, 25};
  }

  HeadlessPlatform headless;
  TestDataDir data;
  Program program{headless.platform};

  VideoMemory& video() { return headless.video; }
  ScriptedKeyboard& keys() { return headless.keyboard; }
};

}  // namespace dialmap::testing
