#include "platform/files.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace dialmap {
namespace {

std::string BaseName(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Waits for an advisory lock on the whole file; other copies of the
// program hold theirs only for a moment.
bool LockWholeFile(FileCalls& calls, int fd, short type) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  while (calls.TryLock(fd, &lock) == -1) {
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EACCES) return false;
    calls.Sleep(kLockRetry);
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

// `count` bytes from `offset`, zeros where the file ends or cannot be read.
std::string ReadFully(FileCalls& calls, int fd, int64_t offset, size_t count) {
  std::string bytes(count, '\0');
  if (fd < 0 || offset < 0) return bytes;
  size_t done = 0;
  while (done < count) {
    ssize_t n =
        calls.ReadAt(fd, bytes.data() + done, count - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  return bytes;
}

Status WriteError(const std::string& path, const char* what) {
  return Status::Error("Cannot write " + BaseName(path) + ": " + what);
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

bool IsRegularFile(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// No type check here: start-up made sure of a regular file, and whatever
// replaced it since (a directory, a fifo) fails its reads, which give zeros.
ReadOnlyFile::ReadOnlyFile(const std::string& path, FileCalls& calls) : calls_(calls) {
  fd_ = calls_.Open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd_ >= 0) LockWholeFile(calls_, fd_, F_RDLCK);
}

ReadOnlyFile::~ReadOnlyFile() {
  if (fd_ >= 0) calls_.Close(fd_);
}

std::string ReadOnlyFile::ReadAt(int64_t offset, size_t count) const {
  return ReadFully(calls_, fd_, offset, count);
}

HeldFile::HeldFile(const std::string& path, FileCalls& calls) : calls_(calls) {
  fd_ = calls_.Open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
}

HeldFile::~HeldFile() {
  if (fd_ >= 0) calls_.Close(fd_);
}

std::string HeldFile::ReadAt(int64_t offset, size_t count) const {
  if (fd_ < 0 || !LockWholeFile(calls_, fd_, F_RDLCK)) return std::string(count, '\0');
  std::string bytes = ReadFully(calls_, fd_, offset, count);
  LockWholeFile(calls_, fd_, F_UNLCK);
  return bytes;
}

Status OverwriteBytes(const std::string& path, int64_t offset, std::string_view bytes,
                      FileCalls& calls) {
  int fd = OpenRegular(calls, path, O_RDWR);
  if (fd < 0) {
    return WriteError(path, errno == ENOENT ? "the file is no longer there" : std::strerror(errno));
  }
  Status result = Status::Ok();
  struct stat st {};
  if (!LockWholeFile(calls, fd, F_WRLCK)) {
    result = WriteError(path, std::strerror(errno));
  } else if (calls.Stat(fd, &st) != 0 || offset < 0 ||
             offset + static_cast<int64_t>(bytes.size()) > st.st_size) {
    result = WriteError(path, "the file is too short (damaged)");
  } else {
    ssize_t n = calls.WriteAt(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset));
    if (n != static_cast<ssize_t>(bytes.size())) {
      result = WriteError(path, n < 0 ? std::strerror(errno) : "short write");
    } else if (calls.SyncData(fd) != 0 && errno != EINVAL) {
      result = WriteError(path, std::strerror(errno));
    }
  }
  calls.Close(fd);
  return result;
}

}  // namespace dialmap
