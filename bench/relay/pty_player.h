// A terminal for the relay benchmarks that does nothing a terminal need
// not do: it runs a program on a new pty, reads and drops its output
// (counting it, and answering the questions the resident copy asks at its
// start as a kitty-protocol terminal would, or as xterm would: focus
// reports but no kitty keyboard), and types into it.
// No emulator, so what is measured is the program, not the terminal.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/harness/process_stats.h"

namespace dialmap::bench {

using Clock = std::chrono::steady_clock;

struct PlayerOptions {
  std::vector<std::string> argv;
  std::map<std::string, std::string> env;  // added to the environment
  std::string directory;
  int rows = 25;
  int cols = 80;
  bool kitty_keyboard = true;  // else the hot key must come from an X server
  // Answers the mode query for focus reports, as xterm does; Konsole, st
  // and Alacritty do not.
  bool answers_focus_mode = true;
};

class PtyPlayer {
 public:
  explicit PtyPlayer(const PlayerOptions& options);
  ~PtyPlayer();
  PtyPlayer(const PtyPlayer&) = delete;
  PtyPlayer& operator=(const PtyPlayer&) = delete;

  void Type(std::string_view bytes);
  // Reads until `text` has been seen in the output since the last call
  // (or the program ends); false on timeout.
  bool WaitFor(std::string_view text, std::chrono::milliseconds timeout);
  // Reads until nothing comes for `quiet`; the time the last byte came.
  Clock::time_point WaitQuiet(std::chrono::milliseconds quiet);
  // Reads everything until the program closes the terminal.
  void Drain();
  // Waits for the program to end; its CPU times, as it ends.
  e2e::CpuTimes Finish();

  pid_t pid() const { return pid_; }
  long long bytes_read() const { return bytes_read_; }

 private:
  // One read of what is there within `timeout`; false at the end.
  bool ReadOnce(std::chrono::milliseconds timeout);
  void Answer(std::string_view chunk);

  int master_ = -1;
  pid_t pid_ = -1;
  bool kitty_keyboard_;
  bool answers_focus_mode_;
  bool ended_ = false;
  bool draining_ = false;
  long long bytes_read_ = 0;
  std::string recent_;  // the output since the last WaitFor, bounded
  std::vector<char> buffer_;
};

}  // namespace dialmap::bench
