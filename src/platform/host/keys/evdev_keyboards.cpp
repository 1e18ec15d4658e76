/*
 * Finds the keyboards among a directory's event nodes by opening each one and asking the kernel
 * which events and keys it reports. ScanKeyboards passes its result on to OpenKeyboard, which
 * records there the first refusal for want of permission. IsKeyboard judges the two bitmaps alone,
 * without a device.
 */
#include "platform/host/keys/evdev_keyboards.h"

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <linux/input.h>
#include <sys/ioctl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>

namespace dialmap {
namespace {

// Listed one by one because key codes follow the rows of the keyboard, not the alphabet: KEY_A is
// 30 and KEY_B 48, so a range from A to Z would not do.
constexpr uint16_t kLetters[] = {KEY_A, KEY_B, KEY_C, KEY_D, KEY_E, KEY_F, KEY_G, KEY_H, KEY_I,
                                 KEY_J, KEY_K, KEY_L, KEY_M, KEY_N, KEY_O, KEY_P, KEY_Q, KEY_R,
                                 KEY_S, KEY_T, KEY_U, KEY_V, KEY_W, KEY_X, KEY_Y, KEY_Z};

// A bit past the end of a short bitmap counts as clear. KEY_LEFTCTRL, 29, is bit 5 of byte 3.
bool Has(std::span<const uint8_t> bits, size_t bit) {
  return bit / 8 < bits.size() && (bits[bit / 8] & (1u << (bit % 8))) != 0;
}

// The group's name from /etc/group, read directly (a static program
// cannot load the name service's modules); its number when not there.
std::string GroupName(gid_t gid) {
  const std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen("/etc/group", "re"), &std::fclose);
  char buffer[4096];
  group entry{};
  group* found = nullptr;
  while (file && fgetgrent_r(file.get(), &entry, buffer, sizeof buffer, &found) == 0) {
    // gr_name points into buffer, so the name must be copied into the returned string before
    // buffer goes.
    if (found->gr_gid == gid) return found->gr_name;
  }
  return std::to_string(gid);
}

// The device at `path` opened when it is a keyboard.
UniqueFd OpenKeyboard(const std::string& path, KeyboardScan& scan) {
  UniqueFd device(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (!device.valid()) {
    struct stat st {};
    // errno is tested before stat, which may overwrite it. When stat fails, denied stays false and
    // a later refused node can still supply the group.
    if ((errno == EACCES || errno == EPERM) && stat(path.c_str(), &st) == 0 && !scan.denied) {
      scan.denied = true;
      scan.group = GroupName(st.st_gid);
    }
    return UniqueFd();
  }
  uint8_t types[(EV_MAX + 1 + 7) / 8] = {};
  uint8_t keys[(KEY_MAX + 1 + 7) / 8] = {};
  if (ioctl(device.get(), EVIOCGBIT(0, sizeof types), types) < 0 ||
      ioctl(device.get(), EVIOCGBIT(EV_KEY, sizeof keys), keys) < 0 || !IsKeyboard(types, keys)) {
    return UniqueFd();
  }
  return device;
}

}  // namespace

bool IsKeyboard(std::span<const uint8_t> event_types, std::span<const uint8_t> keys) {
  return Has(event_types, EV_KEY) && Has(keys, KEY_LEFTCTRL) &&
         std::ranges::all_of(kLetters, [&](uint16_t key) { return Has(keys, key); });
}

KeyboardScan ScanKeyboards(const std::string& directory) {
  KeyboardScan scan;
  const std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(directory.c_str()), &closedir);
  if (!dir) return scan;
  while (const dirent* entry = readdir(dir.get())) {
    const std::string name = entry->d_name;
    if (!name.starts_with("event")) continue;
    if (UniqueFd keyboard = OpenKeyboard(directory + "/" + name, scan); keyboard.valid()) {
      scan.keyboards.push_back(std::move(keyboard));
    }
  }
  return scan;
}

}  // namespace dialmap
