// A virtual X display for the benchmarks of the X11 hot key: Xvfb on a
// display number it picks itself (-displayfd), ended with its owner, and
// xdotool started on it without waiting, so that the benchmark can watch
// the keys' events arrive while xdotool presses them.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace dialmap::bench {

class XServer {
 public:
  // Throws std::runtime_error when Xvfb does not start.
  XServer();
  ~XServer();
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  const std::string& name() const { return name_; }  // ":N", for DISPLAY

  // xdotool with these arguments, started; Reap waits for it.
  pid_t StartXdotool(const std::vector<std::string>& args) const;
  static bool Reap(pid_t pid);

  // Whether Xvfb and xdotool are on PATH.
  static bool Installed();

 private:
  void Stop();

  pid_t server_ = -1;
  std::string name_;
};

}  // namespace dialmap::bench
