// Files that live only as long as the process (the resident copy's state
// file and query socket), registered so that a handler that ends the
// process on a fatal signal removes them too, where no destructor runs. A
// name is removed only while it still leads to the file registered
// (device and inode): one that another copy has put there since stays.
#pragma once

#include <sys/stat.h>

#include <string>

namespace dialmap {

class LeftoverFile {
 public:
  static constexpr int kSlots = 4;

  LeftoverFile() = default;
  // `file` describes what `path` names now. Nothing is registered when
  // the path is too long or every slot is taken.
  LeftoverFile(const std::string& path, const struct stat& file);
  ~LeftoverFile() { Forget(); }
  LeftoverFile(LeftoverFile&& other) noexcept;
  LeftoverFile& operator=(LeftoverFile&& other) noexcept;
  LeftoverFile(const LeftoverFile&) = delete;
  LeftoverFile& operator=(const LeftoverFile&) = delete;

  // Not to be removed from here on: it is gone, or its owner removes it.
  void Forget();

 private:
  int slot_ = -1;
};

// Removes every file still registered whose name leads to it. Only
// async-signal-safe calls (lstat, unlink): for a fatal signal's handler.
void RemoveLeftoverFiles();

}  // namespace dialmap
