// A virtual X server for one test: Xvfb on a display number it chooses
// itself (-displayfd, so tests running at once never collide), ended with
// the fixture; and the X tools (xdotool, setxkbmap) run against it.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace dialmap::testing {

// Whether `program` is found on PATH.
inline bool Installed(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
  for (size_t start = 0; start <= dirs.size();) {
    const size_t end = std::min(dirs.find(':', start), dirs.size());
    if (access((dirs.substr(start, end - start) + "/" + program).c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

class XvfbDisplay {
 public:
  // `options` go to Xvfb after the fixture's own.
  explicit XvfbDisplay(const std::vector<std::string>& options = {}) {
    int ready[2];
    if (pipe2(ready, O_CLOEXEC) != 0) return;
    // -noreset: the server would otherwise reset, refusing clients for a
    // moment, each time its last client leaves.
    std::vector<std::string> argv = {"Xvfb", "-displayfd", "3", "-nolisten", "tcp", "-noreset",
                                     "-screen", "0", "320x240x24"};
    argv.insert(argv.end(), options.begin(), options.end());
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ready[1], 3);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_ = Spawn(argv, &actions, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(ready[1]);
    name_ = ReadDisplayNumber(ready[0]);
    close(ready[0]);
  }
  ~XvfbDisplay() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  XvfbDisplay(const XvfbDisplay&) = delete;
  XvfbDisplay& operator=(const XvfbDisplay&) = delete;

  // ":N"; empty when the server did not start.
  const std::string& name() const { return name_; }

  // Runs `argv` with DISPLAY naming this server; true when it ends with 0.
  bool Run(const std::vector<std::string>& argv) const {
    std::vector<std::string> env_text = {"DISPLAY=" + name_};
    for (char** e = environ; *e != nullptr; ++e) {
      if (std::strncmp(*e, "DISPLAY=", 8) != 0) env_text.push_back(*e);
    }
    std::vector<char*> env;
    for (std::string& entry : env_text) env.push_back(entry.data());
    env.push_back(nullptr);
    const pid_t pid = Spawn(argv, nullptr, env.data());
    int status = 0;
    return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
  }

 private:
  static pid_t Spawn(const std::vector<std::string>& argv, const posix_spawn_file_actions_t* actions,
                     char** env) {
    std::vector<std::string> copy = argv;
    std::vector<char*> args;
    for (std::string& arg : copy) args.push_back(arg.data());
    args.push_back(nullptr);
    pid_t pid = -1;
    return posix_spawnp(&pid, args[0], actions, nullptr, args.data(), env) == 0 ? pid : -1;
  }

  // The server writes its number and a line end once it takes clients.
  static std::string ReadDisplayNumber(int fd) {
    std::string number;
    pollfd readable{fd, POLLIN, 0};
    char c = 0;
    while (poll(&readable, 1, 10000) == 1 && read(fd, &c, 1) == 1 && c != '\n') number += c;
    return c == '\n' && !number.empty() ? ":" + number : "";
  }

  pid_t pid_ = -1;
  std::string name_;
};

}  // namespace dialmap::testing
