#include "platform/host/session/shadow_feeder.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/host/shadow/vterm_reference.h"

namespace dialmap {
namespace {

using testing::ShadowRow;

// Settled() is what was fed, all of it, before the thread runs and while
// it does: the last of many rows fed in small pieces is there.
TEST(ShadowFeederTest, SettledHoldsEverythingFed) {
  ShadowFeeder feeder(25, 80);
  feeder.Feed("before the thread");
  EXPECT_EQ(ShadowRow(feeder.Settled(), 0), "before the thread");
  feeder.Start();
  for (int i = 0; i < 20000; ++i) feeder.Feed("\x1b[H\x1b[2Kline " + std::to_string(i));
  EXPECT_EQ(ShadowRow(feeder.Settled(), 0), "line 19999");
  feeder.Feed("\r\nfed last, never waited for");  // the destructor takes it in
}

}  // namespace
}  // namespace dialmap
