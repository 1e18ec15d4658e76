// File calls that fail as a test scripts them, and a lock held by "another
// program". Each write call takes the next entry of `writes` (write at most
// `most` bytes, or fail with `error`), each fdatasync the next of `syncs`
// (0 succeeds); once a script is used up the calls are the real ones.
// A lock try fails with `lock_error` when it is set, as on a file system
// that cannot lock; an open with `open_error`, a read with `read_error`,
// each only on a path that ends with `failing_file` when that is set.
// Pauses between lock tries are added up, not slept.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <set>
#include <string>

#include "platform/files.h"

namespace dialmap::testing {

class ScriptedFileCalls : public FileCalls {
 public:
  struct Write {
    size_t most = SIZE_MAX;
    int error = 0;
  };

  int Open(const char* path, int flags) override {
    const bool failing = failing_file.empty() || std::string(path).ends_with(failing_file);
    if (failing && open_error != 0) return static_cast<int>(Fail(open_error));
    const int fd = FileCalls::Open(path, flags);
    if (failing && fd >= 0) failing_fds_.insert(fd);
    return fd;
  }
  int Close(int fd) override {
    failing_fds_.erase(fd);
    return FileCalls::Close(fd);
  }
  int TryLock(int fd, struct flock* lock) override {
    if (lock_error != 0) return static_cast<int>(Fail(lock_error));
    return FileCalls::TryLock(fd, lock);
  }
  ssize_t ReadAt(int fd, void* buffer, size_t count, off_t offset) override {
    if (read_error != 0 && failing_fds_.contains(fd)) return Fail(read_error);
    return FileCalls::ReadAt(fd, buffer, count, offset);
  }
  ssize_t WriteAt(int fd, const void* buffer, size_t count, off_t offset) override {
    ++write_calls;
    Write next;
    if (!writes.empty()) {
      next = writes.front();
      writes.pop_front();
    }
    if (next.error != 0) return Fail(next.error);
    return FileCalls::WriteAt(fd, buffer, std::min({count, next.most, most_per_write}), offset);
  }
  int SyncData(int fd) override {
    const int error = syncs.empty() ? 0 : syncs.front();
    if (!syncs.empty()) syncs.pop_front();
    return error != 0 ? static_cast<int>(Fail(error)) : FileCalls::SyncData(fd);
  }
  void Sleep(std::chrono::milliseconds time) override {
    slept += time;
    if (on_sleep) on_sleep();
  }

  std::deque<Write> writes;
  std::deque<int> syncs;
  size_t most_per_write = SIZE_MAX;
  std::string failing_file;
  int open_error = 0;
  int read_error = 0;
  int lock_error = 0;
  int write_calls = 0;
  std::chrono::milliseconds slept{0};
  std::function<void()> on_sleep;

 private:
  static ssize_t Fail(int error) {
    errno = error;
    return -1;
  }

  std::set<int> failing_fds_;
};

// An open file description of its own with a lock on the whole file, as
// another program would hold it: it conflicts with ours though we share
// the process. Close-on-exec, so a program the test starts does not keep
// the description (and the lock) past Release() or the end.
class LockHeldElsewhere {
 public:
  LockHeldElsewhere(const std::string& path, short type)
      : fd_(open(path.c_str(), O_RDWR | O_CLOEXEC)) {
    Set(type);
  }
  ~LockHeldElsewhere() { close(fd_); }
  LockHeldElsewhere(const LockHeldElsewhere&) = delete;
  LockHeldElsewhere& operator=(const LockHeldElsewhere&) = delete;

  bool held() const { return held_; }
  void Release() { Set(F_UNLCK); }

 private:
  void Set(short type) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    held_ = fcntl(fd_, F_OFD_SETLK, &lock) == 0 && type != F_UNLCK;
  }

  int fd_;
  bool held_ = false;
};

}  // namespace dialmap::testing
