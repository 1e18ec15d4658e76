#include "platform/system/leftover_group.h"

#include <signal.h>

#include <atomic>

namespace dialmap {
namespace {

std::atomic<pid_t> g_group{0};
static_assert(std::atomic<pid_t>::is_always_lock_free, "read from signal handlers");

}  // namespace

LeftoverGroup::LeftoverGroup(pid_t group) { g_group.store(group); }
LeftoverGroup::~LeftoverGroup() { g_group.store(0); }

void EndLeftoverGroup() {
  const pid_t group = g_group.load();
  if (group <= 0) return;
  kill(-group, SIGTERM);
  kill(-group, SIGCONT);
}

}  // namespace dialmap
