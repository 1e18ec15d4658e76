// The engine allocates nothing once running. (What it does is held to
// libvterm's screen and to the shadow on libvterm's state in
// shadow_screen_test.cpp, SGR in shadow_sgr_test.cpp.)
#include "platform/host/shadow/shadow_engine.h"

#include <gtest/gtest.h>

#include <string>

#include "allocation_count.h"

namespace dialmap {
namespace {

TEST(ShadowEngineTest, AllocatesNothingOnceRunning) {
  std::string stream;
  for (int n = 0; n < 300; ++n) {
    stream += "\x1b[3" + std::to_string(n % 8) + ";48;2;1;2;" + std::to_string(n % 256) + "mline " +
              std::to_string(n) + " \xc3\xa9\xe6\xbc\xa2" "e\xcc\x81\x1b[0m\x1b[K\x1b[2@\x1b[P\x1b[3b\r\n";
    if (n % 50 == 0) stream += "\x1b[?1049h\x1b[5;20r\x1b[2L\x1b]0;title\x07\x1b[r\x1b[?1049l";
  }
  ShadowEngine shadow(25, 80);
  const size_t before = testing::AllocationCount();
  for (size_t at = 0; at < stream.size(); at += 61) shadow.Feed(std::string_view(stream).substr(at, 61));
  EXPECT_EQ(testing::AllocationCount(), before);
}

}  // namespace
}  // namespace dialmap
