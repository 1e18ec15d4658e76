/*
 * Constructing a child from a ChildSpec throws std::system_error with ENOSYS, so the caller gets
 * no object to resize or reap; UserShell gives /bin/sh whatever the environment says.
 */
#include "platform/host/pty_child.h"

#include <cerrno>
#include <system_error>

// Not built yet.
namespace dialmap {

PtyChild::PtyChild(const ChildSpec&) {
  throw std::system_error(ENOSYS, std::generic_category(), "session child");
}
PtyChild::~PtyChild() = default;
void PtyChild::Resize(int, int) {}
bool PtyChild::ShellInForeground() const { return false; }
std::optional<int> PtyChild::Reap() { return status_; }
std::string UserShell() { return "/bin/sh"; }
std::vector<std::string> EnvironmentWith(const std::string&, const std::string&) { return {}; }

}  // namespace dialmap
