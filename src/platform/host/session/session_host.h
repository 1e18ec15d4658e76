// The resident copy on a terminal: a session host. Defining the wake-up
// query takes what makes this copy the resident one, the state file (under
// the swap file's name) and the query socket, so that a copy that cannot
// have them is refused before its banner. The first Sleep puts the
// terminal in raw mode, pushes the kitty keyboard flags (when that is the
// hot key's source) and starts the user's shell on a pty; from then on
// every Sleep relays: the terminal's keys go to the shell (re-encoded for
// its modes), the shell's output goes to the terminal and into the shadow,
// until the chord fires or another copy asks. An activation freezes the
// session (its output waits in the pty, its input is withheld), gives the
// menu a terminal in a known state (the real alternate screen when the
// session is on the main one, else drawn over it) and the session's
// screen as video memory; the next Sleep gives the screen back exactly
// and lets the held output flow on. While the menu is up, this object is also its display and its
// keyboard. Every way out (a signal, the shell's end, an exception, the
// destructor) gives the terminal back as it was before /R.
//
// The hot key comes from the terminal's kitty key events, the Linux
// console's shift state (sampled), or the X server's raw key events while
// the terminal reports that it has the focus (the host keeps the
// terminal's focus reports on for that, whatever the session asks).
//
// Phases: starting (before the first Sleep: console output goes straight
// to the terminal), asleep (relaying), active (the menu is up), ended
// (uninstalled: relaying without a hot key until the shell exits).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/display.h"
#include "platform/host/keys/chord_source.h"
#include "platform/host/keys/hot_key_plan.h"
#include "platform/host/session/session_relay.h"
#include "platform/host/session/terminal_link.h"
#include "platform/key_parser.h"
#include "platform/keyboard.h"
#include "platform/resident_services.h"
#include "platform/system/stdout_console.h"
#include "platform/terminal/menu_terminal.h"
#include "platform/terminal/terminal_caps.h"
#include "platform/video_memory.h"

namespace dialmap {

class PendingQuery;
class QueryListener;
class SessionRelay;
class SignalRelay;
class StateFile;

struct HostOptions {
  int in_fd = 0;
  int out_fd = 1;
  std::string query_socket;  // DIALMAP_SOCK as found; empty: none
  std::string state_file;    // the swap file's path: the data directory's dmswap.$$$
  std::string version;       // written into the state file
  std::string display;       // DISPLAY as found: the X server for the hot key
  TerminalCaps caps;         // the menu's: terminfo's, with the user's wishes
};

class SessionHost : public ResidentServices, private MenuTerminal::Owner {
 public:
  SessionHost(VideoMemory& video, HostOptions options);
  ~SessionHost() override;
  SessionHost(const SessionHost&) = delete;
  SessionHost& operator=(const SessionHost&) = delete;

  Display& display() { return display_; }
  Keyboard& keyboard() { return keyboard_; }
  Console& console() { return console_; }

  Status DefineHotKey(const HotKeyDefinition& hot_key) override;
  Status DefineWakeUpQuery(Registers query) override;
  Registers CallMultiplex(Registers registers) override;
  void TrimMemory(int32_t) override {}
  Registers Sleep(Registers answer, const SwapRequest& swap) override;
  bool CanUninstall() override;
  void EndProgram() override;

 private:
  enum class Phase : uint8_t { kStarting, kAsleep, kActive, kEnded };

  // The menu's, while it is up.
  class MenuDisplay : public Display {
   public:
    explicit MenuDisplay(SessionHost& host) : host_(host) {}
    void Present(const VideoMemory& video) override { host_.PresentMenu(video); }
    bool CanShowRows(int rows) const override { return host_.link_.Size().Offers(rows); }

   private:
    SessionHost& host_;
  };
  class MenuKeyboard : public Keyboard {
   public:
    explicit MenuKeyboard(SessionHost& host) : host_(host) {}
    Key NextKey() override { return host_.NextMenuKey(); }

   private:
    SessionHost& host_;
  };
  class HostConsole : public Console {
   public:
    explicit HostConsole(SessionHost& host) : host_(host) {}
    void Write(std::string_view text) override { host_.ConsoleWrite(text); }
    // Complaints (a missing data file) come before the host has the
    // terminal: straight to standard error.
    void WriteError(std::string_view text) override { errors_.WriteError(text); }

   private:
    SessionHost& host_;
    StdoutConsole errors_;
  };

  // session_host.cpp: going resident, activations, leaving.
  bool TakeResidence(std::string& error);
  void StartSession();
  // Relays until the hot key or a query; the shell's end ends the program.
  SessionRelay::Wake Relay();
  void Activate();
  void EndActivation();
  void Suspend();
  void UpdateLeave();
  void ConsoleWrite(std::string_view text);

  // session_menu.cpp: the menu's terminal.
  void PresentMenu(const VideoMemory& video);
  Key NextMenuKey();
  void RedrawMenu();
  // MenuTerminal::Owner
  void Write(std::string_view bytes) override { link_.Write(bytes); }
  void TakeSignals() override;
  SignalRelay* signals() override { return signals_.get(); }
  void KeysEnded() override;
  int extra_fd() const override;
  void OnExtraReady() override;

  VideoMemory& video_;
  HostOptions options_;
  TerminalLink link_;
  MenuDisplay display_{*this};
  MenuKeyboard keyboard_{*this};
  HostConsole console_{*this};

  Phase phase_ = Phase::kStarting;
  HotKeyPlan plan_;
  std::unique_ptr<ChordSource> outside_keys_;  // until the session takes it
  Registers wake_query_;
  int start_row_ = -1;  // where the terminal's cursor was before the session
  int start_col_ = -1;
  std::string early_input_;  // typed while the terminal answered the probe
  std::string started_text_;  // console output before the session, for the console's repaint

  std::unique_ptr<SignalRelay> signals_;
  std::unique_ptr<StateFile> state_;
  std::unique_ptr<QueryListener> listener_;
  std::unique_ptr<SessionRelay> relay_;
  std::unique_ptr<PendingQuery> query_;
  std::string answer_text_;

  // The menu during an activation.
  std::optional<MenuTerminal> menu_;
  bool resized_ = false;     // the session takes the new size afterwards
  bool menu_on_alt_ = false;
};

}  // namespace dialmap
