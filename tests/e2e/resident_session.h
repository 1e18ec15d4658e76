// `dialmap /R` in a pseudo-terminal that speaks the kitty keyboard
// protocol, with the probe child as the user's shell: a data directory, a
// private runtime directory for the query socket, the probe's log, and the
// moves every resident test makes (the banner, the chord, the menu, Esc).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "e2e/harness/probe_log.h"
#include "e2e/harness/pty_session.h"
#include "e2e/harness/temp_data_dir.h"

namespace dialmap::e2e {

inline constexpr std::string_view kBannerTitle = "DIALMAP v4.0  Los Angeles Prefix Lookup";
inline constexpr std::string_view kBannerHint = "Press [CTRL][SHIFT] to activate TSR";
inline constexpr std::string_view kShellScreen = "user@host:~$ dialmap /R";

// The resident menu with its top border on row `top` (6 on a 25-row
// screen): its title, its last item and the uninstall hint on the bottom
// border.
bool ResidentMenuShown(const TerminalEmulator& t, int top = 6);
// The resident menu of 25 rows, its whole picture come (menu_screen.h);
// `rows` the terminal rows it is drawn on.
bool ResidentMenuDrawnWhole(const TerminalEmulator& t, int rows = 25);

// Where a resident run keeps its files: a data directory with the sample
// data (the program's working directory, its state file there) and a
// private runtime directory (mode 0700) for the query socket.
class ResidentDirs {
 public:
  ResidentDirs();

  TempDataDir& data() { return data_; }
  std::string runtime_dir() const { return runtime_.PathOf("run"); }
  std::string state_file() const { return data_.PathOf("dmswap.$$$"); }
  // By lstat: a link in its place counts too.
  bool StateFileExists() const;

 private:
  TempDataDir data_;
  TempDataDir runtime_;
};

struct ResidentOptions {
  std::string init = "prompt";  // the probe's first commands
  int rows = 25;
  int cols = 80;
  bool kitty = true;  // the terminal answers the kitty flags query
  std::string screen_before = std::string(kShellScreen);
  EnvironmentChanges env = {};  // over the session's own
};

class ResidentSession : public ResidentDirs {
 public:
  explicit ResidentSession(ResidentOptions options = {});

  PtySession& session() { return *session_; }
  const ProbeLog& log() const { return log_; }

  // The banner is written and the probe's prompt has come.
  ::testing::AssertionResult WaitInstalled();
  // Left Ctrl and left Shift down, then up (the reverse order).
  void Chord();
  ::testing::AssertionResult WaitForMenu(int top = 6);
  // The menu of 25 rows on 25 rows, its whole picture come.
  ::testing::AssertionResult WaitForWholeMenu();
  // Esc at the menu; the session's screen is back once the probe's marker
  // has come (the host relays the child again only after its restore).
  ::testing::AssertionResult LeaveMenu();
  // A probe command, typed.
  void Command(std::string_view line);

 private:
  ProbeLog log_;
  std::unique_ptr<PtySession> session_;
};

}  // namespace dialmap::e2e
