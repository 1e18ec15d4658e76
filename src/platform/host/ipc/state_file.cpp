#include "platform/host/ipc/state_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>

#include "platform/host/util/unique_fd.h"

namespace dialmap {
namespace {

// A file taken over can have been removed by its last holder between our
// open and our lock; then the name is tried afresh, a few times.
constexpr int kAttempts = 3;

std::string Reason(const std::string& what) { return what + ": " + std::strerror(errno); }

std::string RecordText(const StateRecord& record) {
  return "pid " + std::to_string(record.pid) + "\nuid " + std::to_string(record.uid) + "\ntty " +
         record.tty + "\nsocket " + record.socket_path + "\nstart " +
         std::to_string(record.start_time) + "\nversion " + record.version + "\n";
}

// The holder's pid from its record (the first line), if it reads.
std::optional<long> HolderPid(int fd) {
  char text[32] = {};
  if (pread(fd, text, sizeof text - 1, 0) <= 0 || std::strncmp(text, "pid ", 4) != 0) {
    return std::nullopt;
  }
  char* end = nullptr;
  const long pid = std::strtol(text + 4, &end, 10);
  if (pid <= 0 || *end != '\n') return std::nullopt;
  return pid;
}

std::string InUse(int fd) {
  const std::optional<long> pid = HolderPid(fd);
  return std::string(kStateFileName) + " is in use by " +
         (pid ? "process " + std::to_string(*pid) : std::string("another process"));
}

// An open file description lock: held as long as the descriptor is open,
// whatever else the process opens and closes.
bool TryLock(int fd) {
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  return fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

bool Write(int fd, const StateRecord& record) {
  const std::string text = RecordText(record);
  return ftruncate(fd, 0) == 0 && fchmod(fd, 0600) == 0 &&
         pwrite(fd, text.data(), text.size(), 0) == static_cast<ssize_t>(text.size());
}

// The checks on a file found under the name: nothing but our own regular
// file with one name is ever written.
std::string Unsafe(const struct stat& st) {
  const std::string name = kStateFileName;
  if (!S_ISREG(st.st_mode)) return name + " is not a regular file; not used";
  if (st.st_uid != geteuid()) {
    return name + " belongs to another user (uid " + std::to_string(st.st_uid) + "); not used";
  }
  if (st.st_nlink > 1) return name + " has more than one name; not used";
  return {};
}

std::string OpenFailure(const std::string& path) {
  const std::string name = kStateFileName;
  if (errno == ELOOP) return name + " is a symbolic link; not followed";
  struct stat st {};
  if (errno == EACCES && lstat(path.c_str(), &st) == 0 && st.st_uid != geteuid()) {
    return Unsafe(st);
  }
  return Reason(name);
}

enum class Outcome { kHeld, kRefused, kVanished };

// An existing file: ours when its lock is free (a stale copy's) and it
// still has its name.
Outcome TakeOver(const std::string& path, UniqueFd& fd, std::string& error) {
  fd.Reset(open(path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (!fd.valid()) {
    if (errno == ENOENT) return Outcome::kVanished;
    error = OpenFailure(path);
    return Outcome::kRefused;
  }
  struct stat st {};
  if (fstat(fd.get(), &st) != 0) {
    error = Reason(kStateFileName);
    return Outcome::kRefused;
  }
  if (st.st_nlink == 0) return Outcome::kVanished;
  if (error = Unsafe(st); !error.empty()) return Outcome::kRefused;
  if (!TryLock(fd.get())) {
    error = InUse(fd.get());
    return Outcome::kRefused;
  }
  // Its holder may have removed it while we waited for the lock.
  if (fstat(fd.get(), &st) != 0 || st.st_nlink == 0) return Outcome::kVanished;
  return Outcome::kHeld;
}

Outcome Create(const std::string& path, UniqueFd& fd, std::string& error) {
  fd.Reset(open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!fd.valid()) {
    if (errno == EEXIST) return TakeOver(path, fd, error);
    error = "cannot create " + Reason(path);
    return Outcome::kRefused;
  }
  if (!TryLock(fd.get())) {  // another copy took it over between the two
    error = InUse(fd.get());
    return Outcome::kRefused;
  }
  return Outcome::kHeld;
}

// Whether `path` still names the file open on `fd`.
bool NamesOurFile(const std::string& path, int fd) {
  struct stat named {}, ours {};
  return lstat(path.c_str(), &named) == 0 && fstat(fd, &ours) == 0 &&
         named.st_dev == ours.st_dev && named.st_ino == ours.st_ino;
}

}  // namespace

std::unique_ptr<StateFile> StateFile::Acquire(const std::string& path, const StateRecord& record,
                                              std::string& error) {
  UniqueFd fd;
  Outcome outcome = Outcome::kVanished;
  for (int attempt = 0; attempt < kAttempts && outcome == Outcome::kVanished; ++attempt) {
    error.clear();
    outcome = Create(path, fd, error);
  }
  if (outcome == Outcome::kVanished) {
    error = std::string(kStateFileName) + " keeps changing; not used";
    return nullptr;
  }
  if (outcome == Outcome::kRefused) return nullptr;
  std::unique_ptr<StateFile> file(new StateFile(path, std::move(fd)));
  if (!Write(file->fd_.get(), record)) {
    error = "cannot write " + Reason(path);
    return nullptr;  // removed by the destructor
  }
  return file;
}

StateFile::StateFile(std::string path, UniqueFd fd) : path_(std::move(path)), fd_(std::move(fd)) {
  struct stat ours {};
  if (fstat(fd_.get(), &ours) == 0) leftover_ = LeftoverFile(path_, ours);
}

// fd_ closes after this body: the name goes while the lock is still held,
// so no other copy takes over a file that is about to be removed.
StateFile::~StateFile() { Remove(); }

void StateFile::Remove() {
  if (removed_) return;
  removed_ = true;
  leftover_.Forget();
  if (NamesOurFile(path_, fd_.get())) unlink(path_.c_str());
}

}  // namespace dialmap
