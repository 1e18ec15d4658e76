// A virtual X display for the benchmarks of the X11 hot key: Xvfb on a
// display number it picks itself (-displayfd), ended with its owner, and
// xdotool started on it without waiting, so that the benchmark can watch
// the keys' events arrive while xdotool presses them.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

struct xcb_connection_t;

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

// A window of our own on the server, mapped and given the input focus, as
// a terminal's window whose id the session gets in WINDOWID.
class FocusedWindow {
 public:
  // Throws std::runtime_error when the server cannot be reached.
  explicit FocusedWindow(const XServer& server);
  ~FocusedWindow();
  FocusedWindow(const FocusedWindow&) = delete;
  FocusedWindow& operator=(const FocusedWindow&) = delete;

  std::string id() const { return std::to_string(window_); }  // for WINDOWID

 private:
  xcb_connection_t* connection_;
  uint32_t window_ = 0;
};

}  // namespace dialmap::bench
