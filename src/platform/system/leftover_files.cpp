#include "platform/system/leftover_files.h"

#include <limits.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <utility>

namespace dialmap {
namespace {

// A slot is written only while it is not in use, and published last; the
// handler reads only slots in use. Lock-free atomics are safe in a handler.
struct Slot {
  std::atomic<bool> used{false};
  char path[PATH_MAX];
  dev_t device;
  ino_t inode;
};

static_assert(std::atomic<bool>::is_always_lock_free);

Slot g_slots[LeftoverFile::kSlots];

}  // namespace

LeftoverFile::LeftoverFile(const std::string& path, const struct stat& file) {
  if (path.size() >= PATH_MAX) return;
  for (int i = 0; i < kSlots; ++i) {
    Slot& slot = g_slots[i];
    if (slot.used.load()) continue;
    std::memcpy(slot.path, path.c_str(), path.size() + 1);
    slot.device = file.st_dev;
    slot.inode = file.st_ino;
    slot.used.store(true);
    slot_ = i;
    return;
  }
}

LeftoverFile::LeftoverFile(LeftoverFile&& other) noexcept
    : slot_(std::exchange(other.slot_, -1)) {}

LeftoverFile& LeftoverFile::operator=(LeftoverFile&& other) noexcept {
  if (this != &other) {
    Forget();
    slot_ = std::exchange(other.slot_, -1);
  }
  return *this;
}

void LeftoverFile::Forget() {
  if (slot_ >= 0) g_slots[slot_].used.store(false);
  slot_ = -1;
}

void RemoveLeftoverFiles() {
  for (Slot& slot : g_slots) {
    if (!slot.used.load()) continue;
    struct stat now {};
    if (lstat(slot.path, &now) == 0 && now.st_dev == slot.device && now.st_ino == slot.inode) {
      unlink(slot.path);
    }
  }
}

}  // namespace dialmap
