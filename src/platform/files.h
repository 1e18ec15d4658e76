// Byte-addressed data files, opened for one operation and closed after it.
// Reads are positioned and past the end yield zero bytes; a read that fails
// is an error, never zeros. A file is never created, grown or shrunk. Sharing follows advisory (open file description)
// locks: a shared lock while a file is open for reading, an exclusive lock
// around a write, so other programs may read but not write meanwhile.
// Every system call goes through FileCalls, so that a test can make one
// fail.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/status.h"

struct flock;
struct stat;

namespace dialmap {

// A lock another program holds is tried again after each pause, until
// the pauses make up the wait; then the operation is given up.
constexpr std::chrono::milliseconds kLockRetry{25};
constexpr std::chrono::milliseconds kLockWait{2000};

// Thrown when an operation on a data file is given up: nothing more is read
// and nothing is written. what() names the file as found.
class FileFault : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Another program kept its lock on the file for all of kLockWait
// ("dialmap.dat is locked by another program").
class FileLocked : public FileFault {
 public:
  explicit FileLocked(const std::string& file_name)
      : FileFault(file_name + " is locked by another program") {}
};

// The file could not be opened or read ("Cannot read dialmap.dat:
// Input/output error"). A file that is only short is not one of these.
class FileUnreadable : public FileFault {
 public:
  FileUnreadable(const std::string& file_name, const std::string& reason)
      : FileFault("Cannot read " + file_name + ": " + reason), file_name_(file_name), reason_(reason) {}
  const std::string& file_name() const { return file_name_; }
  const std::string& reason() const { return reason_; }

 private:
  std::string file_name_;
  std::string reason_;
};

// The system calls the data files are reached through. This class makes
// the real ones; a test overrides those it wants to fail.
class FileCalls {
 public:
  virtual ~FileCalls() = default;
  virtual int Open(const char* path, int flags);
  virtual int Close(int fd);
  virtual int Stat(int fd, struct stat* info);
  // One try at an open file description lock (F_OFD_SETLK): no waiting.
  virtual int TryLock(int fd, struct flock* lock);
  virtual ssize_t ReadAt(int fd, void* buffer, size_t count, off_t offset);
  virtual ssize_t WriteAt(int fd, const void* buffer, size_t count, off_t offset);
  virtual int SyncData(int fd);
  // The pause between two tries at a lock another program holds.
  virtual void Sleep(std::chrono::milliseconds time);
};

// The real calls, shared by every file.
FileCalls& SystemFileCalls();

// True when something of that name exists (a link is not followed).
bool PathExists(const std::string& path);

// True when `path` names a regular file (a link is followed).
bool IsRegularFile(const std::string& path);

// Why `path` cannot serve as a data file: empty when it is a regular file
// that opens for reading, else the reason ("Is a directory", "not a
// regular file", "Permission denied" ...).
std::string UnreadableReason(const std::string& path, FileCalls& calls = SystemFileCalls());

// Both kinds of file: a file that is no longer there (it vanished since
// start-up) reads as an empty one, every byte zero; one that cannot be
// opened for another reason fails its reads.
class ReadOnlyFile {
 public:
  // Throws FileLocked.
  explicit ReadOnlyFile(const std::string& path, FileCalls& calls = SystemFileCalls());
  ~ReadOnlyFile();
  ReadOnlyFile(const ReadOnlyFile&) = delete;
  ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

  // `count` bytes from `offset`; bytes past the end are code 0. Throws
  // FileUnreadable.
  std::string ReadAt(int64_t offset, size_t count) const;

 private:
  FileCalls& calls_;
  std::string path_;
  int fd_ = -1;
  int open_error_ = 0;
};

// A file kept open across operations, for a short run without an editor.
// Each read takes the shared lock for itself (where locks can be had) and
// lets it go, so that it reads the file as it is at that moment and no lock
// is held while the run waits (for a key, a printer).
class HeldFile {
 public:
  explicit HeldFile(const std::string& path, FileCalls& calls = SystemFileCalls());
  ~HeldFile();
  HeldFile(const HeldFile&) = delete;
  HeldFile& operator=(const HeldFile&) = delete;

  // Throws FileLocked and FileUnreadable.
  std::string ReadAt(int64_t offset, size_t count) const;

 private:
  FileCalls& calls_;
  std::string path_;
  int fd_ = -1;
  int open_error_ = 0;
};

// Overwrites `bytes` at `offset` in the existing file `path`, in place, and
// syncs them to the disk: all of them or none. Fails with a message (and
// changes nothing) when the file is missing, not a regular file, read-only,
// too short to hold the bytes, or the write or the sync fails; the old
// bytes are then written back (unless the write failed before any went
// in), and if even that fails the message says that the file may be
// damaged. Throws FileLocked.
Status OverwriteBytes(const std::string& path, int64_t offset, std::string_view bytes,
                      FileCalls& calls = SystemFileCalls());

}  // namespace dialmap
