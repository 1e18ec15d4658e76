#include "platform/files.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace dialmap {
namespace {

std::string BaseName(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// An advisory lock on the whole file `path`, tried again after every
// kLockRetry: other copies of the program hold theirs only for a moment.
// False (errno set) where locks cannot be had; FileLocked when another
// program keeps its lock for kLockWait.
bool LockWholeFile(FileCalls& calls, int fd, short type, const std::string& path) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  std::chrono::milliseconds waited{0};
  while (calls.TryLock(fd, &lock) == -1) {
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EACCES) return false;
    if (waited >= kLockWait) throw FileLocked(BaseName(path));
    calls.Sleep(kLockRetry);
    waited += kLockRetry;
  }
  return true;
}

// O_NONBLOCK keeps a fifo of the same name from hanging the open.
int OpenRegular(FileCalls& calls, const std::string& path, int flags) {
  int fd = calls.Open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return -1;
  struct stat st {};
  if (calls.Stat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    calls.Close(fd);
    errno = ENOENT;
    return -1;
  }
  return fd;
}

// Reads into `bytes` from `offset` until it is full or the file ends: the
// count read, or -1 (errno set) when a read fails.
ssize_t ReadUpTo(FileCalls& calls, int fd, int64_t offset, std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = calls.ReadAt(fd, bytes.data() + done, bytes.size() - done,
                                   static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  return static_cast<ssize_t>(done);
}

// All of `bytes.size()` bytes at `offset` into `bytes`: 0, or the errno of
// the failure (EIO for a file that ends before them).
int ReadExactly(FileCalls& calls, int fd, int64_t offset, std::string& bytes) {
  const ssize_t n = ReadUpTo(calls, fd, offset, bytes);
  if (n < 0) return errno;
  return static_cast<size_t>(n) < bytes.size() ? EIO : 0;
}

// A descriptor for reading, and the errno of an open that failed; a file
// that is no longer there is no failure (it reads as empty).
struct ReadingOpen {
  int fd = -1;
  int error = 0;
};

ReadingOpen OpenForReading(FileCalls& calls, const std::string& path) {
  const int fd = calls.Open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd >= 0) return {fd, 0};
  return {-1, errno == ENOENT ? 0 : errno};
}

// `count` bytes from `offset`: zeros where the file ends, or for a file no
// longer there; a failed open or read throws.
std::string ReadFully(FileCalls& calls, const ReadingOpen& file, const std::string& path,
                      int64_t offset, size_t count) {
  if (file.error != 0) throw FileUnreadable(BaseName(path), std::strerror(file.error));
  std::string bytes(count, '\0');
  if (file.fd >= 0 && offset >= 0 && ReadUpTo(calls, file.fd, offset, bytes) < 0) {
    throw FileUnreadable(BaseName(path), std::strerror(errno));
  }
  return bytes;
}

Status WriteError(const std::string& path, const char* what) {
  return Status::Error("Cannot write " + BaseName(path) + ": " + what);
}

// Closes the descriptor it holds, whichever way the scope is left, unless
// it was released.
struct Descriptor {
  Descriptor(FileCalls& file_calls, int descriptor) : calls(file_calls), fd(descriptor) {}
  ~Descriptor() {
    if (fd >= 0) calls.Close(fd);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int Release() { return std::exchange(fd, -1); }

  FileCalls& calls;
  int fd;
};

// All of `bytes` at `offset` and on the disk: 0, or the errno of the
// failure, with `touched` false when it came before any byte went in. The
// rest of a short write is written again; a file system that cannot sync
// (EINVAL) counts as done.
int WriteDurably(FileCalls& calls, int fd, int64_t offset, std::string_view bytes,
                 bool& touched) {
  size_t done = 0;
  touched = false;
  while (done < bytes.size()) {
    const ssize_t n = calls.WriteAt(fd, bytes.data() + done, bytes.size() - done,
                                    static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n == 0 ? EIO : errno;
    done += static_cast<size_t>(n);
    touched = true;
  }
  if (calls.SyncData(fd) != 0 && errno != EINVAL) return errno;
  return 0;
}

// Under the exclusive lock. The old bytes are read first, so that a write
// that fails part way (or whose sync fails) can be undone: the file is left
// as it was, or the message says that it may not be. A write that failed
// before any byte went in left nothing to undo (on a full disk the undo
// would fail too, and wrongly call the file damaged).
Status ReplaceBytes(FileCalls& calls, int fd, const std::string& path, int64_t offset,
                    std::string_view bytes) {
  std::string old(bytes.size(), '\0');
  if (const int error = ReadExactly(calls, fd, offset, old); error != 0) {
    return WriteError(path, std::strerror(error));
  }
  bool touched = false;
  const int error = WriteDurably(calls, fd, offset, bytes, touched);
  if (error == 0) return Status::Ok();
  if (touched && WriteDurably(calls, fd, offset, old, touched) != 0) {
    return Status::Error(BaseName(path) + " may be damaged: " + std::strerror(error));
  }
  return WriteError(path, std::strerror(error));
}

}  // namespace

int FileCalls::Open(const char* path, int flags) { return open(path, flags); }
int FileCalls::Close(int fd) { return close(fd); }
int FileCalls::Stat(int fd, struct stat* info) { return fstat(fd, info); }
int FileCalls::TryLock(int fd, struct flock* lock) { return fcntl(fd, F_OFD_SETLK, lock); }
ssize_t FileCalls::ReadAt(int fd, void* buffer, size_t count, off_t offset) {
  return pread(fd, buffer, count, offset);
}
ssize_t FileCalls::WriteAt(int fd, const void* buffer, size_t count, off_t offset) {
  return pwrite(fd, buffer, count, offset);
}
int FileCalls::SyncData(int fd) { return fdatasync(fd); }
void FileCalls::Sleep(std::chrono::milliseconds time) {
  poll(nullptr, 0, static_cast<int>(time.count()));
}

FileCalls& SystemFileCalls() {
  static FileCalls calls;
  return calls;
}

bool PathExists(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0;
}

bool IsRegularFile(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The type is asked of the name first: opening a device to find out could
// do something to it.
std::string UnreadableReason(const std::string& path, FileCalls& calls) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return std::strerror(errno);
  if (S_ISDIR(st.st_mode)) return std::strerror(EISDIR);
  if (!S_ISREG(st.st_mode)) return "not a regular file";
  const ReadingOpen file = OpenForReading(calls, path);
  if (file.fd < 0) return std::strerror(file.error != 0 ? file.error : ENOENT);
  calls.Close(file.fd);
  return {};
}

// No type check here: start-up made sure of a regular file, and whatever
// replaced it since (a directory, a fifo) fails its reads.
ReadOnlyFile::ReadOnlyFile(const std::string& path, FileCalls& calls) : calls_(calls), path_(path) {
  const ReadingOpen opened = OpenForReading(calls_, path);
  open_error_ = opened.error;
  Descriptor file(calls_, opened.fd);
  if (file.fd >= 0) LockWholeFile(calls_, file.fd, F_RDLCK, path);
  fd_ = file.Release();
}

ReadOnlyFile::~ReadOnlyFile() {
  if (fd_ >= 0) calls_.Close(fd_);
}

std::string ReadOnlyFile::ReadAt(int64_t offset, size_t count) const {
  return ReadFully(calls_, {fd_, open_error_}, path_, offset, count);
}

HeldFile::HeldFile(const std::string& path, FileCalls& calls) : calls_(calls), path_(path) {
  const ReadingOpen opened = OpenForReading(calls_, path);
  fd_ = opened.fd;
  open_error_ = opened.error;
}

HeldFile::~HeldFile() {
  if (fd_ >= 0) calls_.Close(fd_);
}

// Where locks cannot be had (ENOLCK, say) the file is read without one,
// as ReadOnlyFile reads it. The lock goes with a read that fails, too.
std::string HeldFile::ReadAt(int64_t offset, size_t count) const {
  struct SharedLock {
    ~SharedLock() {
      if (held) LockWholeFile(file.calls_, file.fd_, F_UNLCK, file.path_);
    }
    const HeldFile& file;
    bool held;
  } lock{*this, fd_ >= 0 && LockWholeFile(calls_, fd_, F_RDLCK, path_)};
  return ReadFully(calls_, {fd_, open_error_}, path_, offset, count);
}

Status OverwriteBytes(const std::string& path, int64_t offset, std::string_view bytes,
                      FileCalls& calls) {
  const Descriptor file(calls, OpenRegular(calls, path, O_RDWR));
  if (file.fd < 0) {
    return WriteError(path, errno == ENOENT ? "the file is no longer there" : std::strerror(errno));
  }
  if (!LockWholeFile(calls, file.fd, F_WRLCK, path)) return WriteError(path, std::strerror(errno));
  struct stat st {};
  if (calls.Stat(file.fd, &st) != 0 || offset < 0 ||
      offset + static_cast<int64_t>(bytes.size()) > st.st_size) {
    return WriteError(path, "the file is too short (damaged)");
  }
  return ReplaceBytes(calls, file.fd, path, offset, bytes);
}

}  // namespace dialmap
