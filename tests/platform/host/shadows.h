// The two shadows the shadow tests run on: ShadowScreen, libvterm's state
// layer under the grid, and ShadowEngine, the grid driven directly.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <type_traits>

#include "platform/host/shadow/shadow_engine.h"
#include "platform/host/shadow_screen.h"

namespace dialmap::testing {

using Shadows = ::testing::Types<ShadowScreen, ShadowEngine>;

struct ShadowNames {
  template <class Shadow>
  static std::string GetName(int) {
    return std::is_same_v<Shadow, ShadowScreen> ? "OnLibvtermState" : "Engine";
  }
};

}  // namespace dialmap::testing
