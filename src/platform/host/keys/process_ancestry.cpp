#include "platform/host/keys/process_ancestry.h"

#include <fcntl.h>
#include <unistd.h>

#include <charconv>
#include <string>

#include "platform/host/util/unique_fd.h"

namespace dialmap {
namespace {

// Deeper than any real chain of processes: a lookup that goes round in a
// circle (pids reused while walking) ends here.
constexpr int kDeepest = 4096;

}  // namespace

bool IsAncestor(pid_t ancestor, pid_t pid, const ParentLookup& parent_of) {
  if (ancestor <= 0) return false;
  for (int depth = 0; depth < kDeepest && pid > 1; ++depth) {
    const std::optional<pid_t> parent = parent_of(pid);
    if (!parent || *parent == pid) return false;
    if (*parent == ancestor) return true;
    pid = *parent;
  }
  return false;
}

std::optional<pid_t> ParentFromStat(std::string_view stat) {
  // The name ends at the last parenthesis; the state and the ppid follow.
  const size_t name_end = stat.rfind(')');
  if (name_end == std::string_view::npos) return std::nullopt;
  std::string_view rest = stat.substr(name_end + 1);
  if (rest.size() < 4 || rest[0] != ' ' || rest[2] != ' ') return std::nullopt;
  rest.remove_prefix(3);
  pid_t parent = -1;
  const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), parent);
  if (error != std::errc{} || parent < 0 || (end != rest.data() + rest.size() && *end != ' ')) {
    return std::nullopt;
  }
  return parent;
}

std::optional<pid_t> ReadParent(pid_t pid) {
  const std::string path = "/proc/" + std::to_string(pid) + "/stat";
  const UniqueFd file(open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!file.valid()) return std::nullopt;
  // The name is at most 16 bytes (64 for a kernel thread): the ppid is in
  // the first few hundred.
  char buffer[512];
  const ssize_t n = read(file.get(), buffer, sizeof buffer);
  if (n <= 0) return std::nullopt;
  return ParentFromStat(std::string_view(buffer, static_cast<size_t>(n)));
}

}  // namespace dialmap
