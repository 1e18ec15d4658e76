#include "platform/files.h"

#include <fcntl.h>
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
bool LockWholeFile(int fd, short type) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  while (fcntl(fd, F_OFD_SETLKW, &lock) == -1) {
    if (errno != EINTR) return false;
  }
  return true;
}

// O_NONBLOCK keeps a fifo of the same name from hanging the open.
int OpenRegular(const std::string& path, int flags) {
  int fd = open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return -1;
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    errno = ENOENT;
    return -1;
  }
  return fd;
}

// `count` bytes from `offset`, zeros where the file ends or cannot be read.
std::string ReadFully(int fd, int64_t offset, size_t count) {
  std::string bytes(count, '\0');
  if (fd < 0 || offset < 0) return bytes;
  size_t done = 0;
  while (done < count) {
    ssize_t n = pread(fd, bytes.data() + done, count - done, static_cast<off_t>(offset + done));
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

bool IsRegularFile(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// No type check here: start-up made sure of a regular file, and whatever
// replaced it since (a directory, a fifo) fails its reads, which give zeros.
ReadOnlyFile::ReadOnlyFile(const std::string& path) {
  fd_ = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd_ >= 0) LockWholeFile(fd_, F_RDLCK);
}

ReadOnlyFile::~ReadOnlyFile() {
  if (fd_ >= 0) close(fd_);
}

std::string ReadOnlyFile::ReadAt(int64_t offset, size_t count) const {
  return ReadFully(fd_, offset, count);
}

HeldFile::HeldFile(const std::string& path) {
  fd_ = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
}

HeldFile::~HeldFile() {
  if (fd_ >= 0) close(fd_);
}

std::string HeldFile::ReadAt(int64_t offset, size_t count) const {
  if (fd_ < 0 || !LockWholeFile(fd_, F_RDLCK)) return std::string(count, '\0');
  std::string bytes = ReadFully(fd_, offset, count);
  LockWholeFile(fd_, F_UNLCK);
  return bytes;
}

Status OverwriteBytes(const std::string& path, int64_t offset, std::string_view bytes) {
  int fd = OpenRegular(path, O_RDWR);
  if (fd < 0) {
    return WriteError(path, errno == ENOENT ? "the file is no longer there" : std::strerror(errno));
  }
  Status result = Status::Ok();
  struct stat st {};
  if (!LockWholeFile(fd, F_WRLCK)) {
    result = WriteError(path, std::strerror(errno));
  } else if (fstat(fd, &st) != 0 || offset < 0 ||
             offset + static_cast<int64_t>(bytes.size()) > st.st_size) {
    result = WriteError(path, "the file is too short (damaged)");
  } else {
    ssize_t n = pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset));
    if (n != static_cast<ssize_t>(bytes.size())) {
      result = WriteError(path, n < 0 ? std::strerror(errno) : "short write");
    } else if (fdatasync(fd) != 0 && errno != EINVAL) {
      result = WriteError(path, std::strerror(errno));
    }
  }
  close(fd);
  return result;
}

}  // namespace dialmap
