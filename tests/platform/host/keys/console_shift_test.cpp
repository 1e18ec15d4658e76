#include "platform/host/keys/console_shift.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

namespace dialmap {
namespace {

// Only the paths off the console can run here; tools/console-hotkey-check
// watches the real one by hand.
TEST(ConsoleShiftTest, APseudoTerminalOrAFileIsNoConsole) {
  int master = -1;
  int slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  const int file = open("/dev/null", O_RDWR);
  for (const int fd : {slave, master, file, -1}) {
    EXPECT_FALSE(IsLinuxConsole(fd)) << fd;
    EXPECT_EQ(ConsoleShiftState(fd), std::nullopt) << fd;
  }
  close(file);
  close(slave);
  close(master);
}

}  // namespace
}  // namespace dialmap
