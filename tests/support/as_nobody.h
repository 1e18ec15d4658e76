// Runs a piece of a test as another user, for the checks that root would
// pass whatever the permissions say: in a child process that became
// nobody.
#pragma once

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace dialmap::testing {

inline constexpr uid_t kNobody = 65534;

// `body`'s result as the child's exit status; 100 when the child could not
// become nobody, 101 when it did not end normally.
inline int AsNobody(const std::function<int()>& body) {
  const pid_t child = fork();
  if (child == 0) {
    if (setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(100);
    _exit(body());
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 101;
}

}  // namespace dialmap::testing
