/*
 * Empties the file, then watches it for writes; the inotify queue tells whether one came since the
 * last read.
 */
#include "e2e/harness/watched_file.h"

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <stdexcept>

#include "support/scratch_dir.h"

namespace dialmap::e2e {

WatchedFile::WatchedFile(std::string path) : path_(std::move(path)) {
  testing::ScratchDir::WriteFile(path_, "");
  watch_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (watch_ < 0 || inotify_add_watch(watch_, path_.c_str(), IN_MODIFY) < 0) {
    if (watch_ >= 0) close(watch_);
    throw std::runtime_error("cannot watch " + path_);
  }
}

WatchedFile::~WatchedFile() { close(watch_); }

std::string WatchedFile::Bytes() const {
  char events[4096];
  // Events are drained before the file is read: a write in between leaves an event that wakes the
  // next wait, where the reverse order could lose it.
  while (read(watch_, events, sizeof events) > 0) {
  }
  return testing::ScratchDir::ReadFile(path_);
}

bool WatchedFile::AwaitChange(std::chrono::milliseconds max_wait) const {
  pollfd fds[] = {{watch_, POLLIN, 0}};
  // poll waits for ever on a negative timeout, so a spent wait becomes 0.
  return poll(fds, 1, max_wait.count() > 0 ? static_cast<int>(max_wait.count()) : 0) > 0;
}

}  // namespace dialmap::e2e
