/*
 * Writes until the view is empty, dropping the accepted bytes from its front each time, so a short
 * write resumes where it stopped.
 */
#include "platform/system/write_all.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace dialmap {

int WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<size_t>(n));
    } else if (n == 0) {
      return EIO;
    } else if (errno == EAGAIN) {
      pollfd writable{fd, POLLOUT, 0};
      if (poll(&writable, 1, -1) < 0 && errno != EINTR) return errno;
      // After an interrupted poll, revents is still 0 and the loop retries.
      if ((writable.revents & (POLLERR | POLLNVAL)) != 0) return EIO;
    } else if (errno != EINTR) {
      return errno;
    }
  }
  return 0;
}

}  // namespace dialmap
