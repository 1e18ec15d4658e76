// The resident copy's state and lock file (dmswap.$$$ in the data
// directory): pid, uid, tty, socket path, start time and version as text,
// mode 0600, created with O_EXCL and never followed through a link, and
// write-locked (an OFD lock) for the host's whole life. An existing file
// whose lock is free is stale (a copy killed without its clean-up) and is
// taken over; one whose lock is held is in use; a link, a file of another
// user, or one with more than one name is refused and left untouched.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <utility>

#include "platform/host/util/unique_fd.h"
#include "platform/resident_services.h"
#include "platform/system/leftover_files.h"

namespace dialmap {

inline constexpr const char* kStateFileName = kSwapFileName;  // the swap file is this file

struct StateRecord {
  pid_t pid = 0;
  uid_t uid = 0;
  std::string tty;
  std::string socket_path;
  long long start_time = 0;  // seconds since the epoch
  std::string version;
};

class StateFile {
 public:
  // nullptr, and the reason for the user in `error`, when the file cannot
  // be had: "dmswap.$$$ is in use by process 1234", a link, another user's
  // file, a write error.
  static std::unique_ptr<StateFile> Acquire(const std::string& path, const StateRecord& record,
                                            std::string& error);
  // Removes the file, then lets the lock go; a fatal signal's handler
  // removes it too (leftover_files.h).
  ~StateFile();
  StateFile(const StateFile&) = delete;
  StateFile& operator=(const StateFile&) = delete;

  const std::string& path() const { return path_; }
  // Removes the file now (the destructor then only closes it).
  void Remove();

 private:
  StateFile(std::string path, UniqueFd fd);
  std::string path_;
  UniqueFd fd_;
  LeftoverFile leftover_;
  bool removed_ = false;
};

}  // namespace dialmap
