#include "platform/host/keys/console_shift.h"

#include <linux/kd.h>
#include <linux/major.h>
#include <linux/tiocl.h>
#include <linux/vt.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace dialmap {
namespace {

// The virtual console `fd` is, 1-based; 0 for one that follows whichever
// console is shown (tty0, the system console).
unsigned ConsoleNumber(int fd) {
  struct stat st {};
  if (fstat(fd, &st) != 0 || major(st.st_rdev) != TTY_MAJOR) return 0;
  const unsigned minor_number = minor(st.st_rdev);
  return minor_number <= MAX_NR_CONSOLES ? minor_number : 0;
}

bool IsShown(int fd) {
  const unsigned ours = ConsoleNumber(fd);
  if (ours == 0) return true;
  vt_stat state{};
  return ioctl(fd, VT_GETSTATE, &state) == 0 && state.v_active == ours;
}

}  // namespace

bool IsLinuxConsole(int fd) {
  char type = 0;
  return ioctl(fd, KDGKBTYPE, &type) == 0;
}

std::optional<uint8_t> ConsoleShiftState(int fd) {
  if (!IsShown(fd)) return std::nullopt;
  // The answer comes back in the request's place. The kernel answers only
  // on our controlling terminal (unless we are privileged) and fails on
  // anything but a console.
  char request = TIOCL_GETSHIFTSTATE;
  if (ioctl(fd, TIOCLINUX, &request) != 0) return std::nullopt;
  return static_cast<uint8_t>(request);
}

}  // namespace dialmap
