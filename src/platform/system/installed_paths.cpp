/*
 * Cuts the file name off the running program's own path, appends the configured relative path and
 * takes the result if it resolves to a directory; otherwise the fixed build-time directory is
 * returned unchecked.
 */
#include "platform/system/installed_paths.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

namespace dialmap {
namespace {

std::string OwnPath() {
  std::string path(4096, '\0');
  const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
  // readlink does not report truncation, so a result that fills the whole buffer may be cut off
  // and counts as unknown.
  if (length <= 0 || static_cast<size_t>(length) >= path.size()) return {};
  path.resize(static_cast<size_t>(length));
  return path;
}

bool IsDirectory(const char* path) {
  struct stat info {};
  return stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

std::string InstalledSampleDirectory() {
  const std::string own = OwnPath();
  if (!own.empty()) {
    const std::string beside = own.substr(0, own.rfind('/') + 1) + DIALMAP_SAMPLE_FROM_BINDIR;
    const std::unique_ptr<char, decltype(&free)> resolved(realpath(beside.c_str(), nullptr), &free);
    if (resolved && IsDirectory(resolved.get())) return resolved.get();
  }
  return DIALMAP_SAMPLE_DIR;
}

}  // namespace dialmap
