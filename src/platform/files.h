// Byte-addressed data files, opened for one operation and closed after it.
// Reads are positioned and past the end yield zero bytes; a file is never
// created, grown or shrunk. Sharing follows advisory (open file description)
// locks: a shared lock while a file is open for reading, an exclusive lock
// around a write, so other programs may read but not write meanwhile.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/status.h"

namespace dialmap {

// True when `path` names a regular file (not a directory, device or fifo).
bool IsRegularFile(const std::string& path);

class ReadOnlyFile {
 public:
  // A file that cannot be opened (it vanished, it is unreadable) behaves
  // as an empty one: every read yields zeros.
  explicit ReadOnlyFile(const std::string& path);
  ~ReadOnlyFile();
  ReadOnlyFile(const ReadOnlyFile&) = delete;
  ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

  // `count` bytes from `offset`; missing bytes are code 0.
  std::string ReadAt(int64_t offset, size_t count) const;

 private:
  int fd_ = -1;
};

// A file kept open across operations, for a short run without an editor.
// Each read takes the shared lock for itself and lets it go, so that it
// reads the file as it is at that moment and no lock is held while the run
// waits (for a key, a printer).
class HeldFile {
 public:
  explicit HeldFile(const std::string& path);
  ~HeldFile();
  HeldFile(const HeldFile&) = delete;
  HeldFile& operator=(const HeldFile&) = delete;

  std::string ReadAt(int64_t offset, size_t count) const;

 private:
  int fd_ = -1;
};

// Overwrites `bytes` at `offset` in the existing file `path`, in place. Fails
// with a message (and changes nothing) when the file is missing, not a
// regular file, read-only, too short to hold the bytes, or the write fails.
Status OverwriteBytes(const std::string& path, int64_t offset, std::string_view bytes);

}  // namespace dialmap
