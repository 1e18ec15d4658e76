// A file another process writes (a log), watched with inotify so that a
// wait wakes as soon as it changes: the probe child's log of what it
// received, a terminal's log of what its program wrote. The file is made
// empty first, so that the watch holds from the first byte.
#pragma once

#include <chrono>
#include <string>

namespace dialmap::e2e {

class WatchedFile {
 public:
  // Throws std::runtime_error when it cannot be made or watched.
  explicit WatchedFile(std::string path);
  ~WatchedFile();
  WatchedFile(const WatchedFile&) = delete;
  WatchedFile& operator=(const WatchedFile&) = delete;

  const std::string& path() const { return path_; }
  // The whole file as it is now.
  std::string Bytes() const;
  // Readable when the file has changed since the last Bytes().
  int wake_fd() const { return watch_; }
  // Sleeps until the file has changed since the last Bytes(), at most
  // `max_wait`; false when it has not.
  bool AwaitChange(std::chrono::milliseconds max_wait) const;

 private:
  std::string path_;
  int watch_ = -1;
};

}  // namespace dialmap::e2e
