#include "platform/system/standard_descriptors.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <functional>

namespace dialmap {
namespace {

bool IsDevNull(int fd) {
  struct stat null_info {};
  struct stat info {};
  return stat("/dev/null", &null_info) == 0 && fstat(fd, &info) == 0 &&
         S_ISCHR(info.st_mode) && info.st_rdev == null_info.st_rdev;
}

// Runs `check` in a child whose descriptors it may close; its exit code
// is the number of the first failed check, 0 when all held.
int InChild(const std::function<int()> check) {
  const pid_t child = fork();
  if (child == 0) _exit(check());
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

TEST(StandardDescriptorsTest, ClosedOnesAreOpenedOnDevNullOthersAreKept) {
  EXPECT_EQ(InChild([] {
              const int kept = dup(1);
              close(0);
              close(2);
              OpenClosedStandardDescriptors();
              if (!IsDevNull(0) || !IsDevNull(2)) return 1;
              struct stat one {};
              struct stat copy {};
              fstat(1, &one);
              fstat(kept, &copy);
              if (one.st_ino != copy.st_ino || one.st_dev != copy.st_dev) return 2;
              // Writing to it fails, as it did while it was closed.
              if (write(2, "x", 1) != -1 || errno != EBADF) return 3;
              return 0;
            }),
            0);
  EXPECT_EQ(InChild([] {
              for (int fd = 0; fd <= 2; ++fd) close(fd);
              OpenClosedStandardDescriptors();
              for (int fd = 0; fd <= 2; ++fd) {
                if (!IsDevNull(fd)) return 1 + fd;
              }
              int next = open("/dev/null", O_RDONLY);
              return next > 2 ? 0 : 4;  // nothing opened later takes their place
            }),
            0);
}

}  // namespace
}  // namespace dialmap
