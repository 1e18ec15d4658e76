// The resident copy on a terminal: a session host. Defining the wake-up
// query takes what makes this copy the resident one (residence.h), so
// that a copy that cannot have it is refused before its banner. The first
// Sleep puts the terminal in raw mode, pushes the kitty keyboard flags
// (when the hot key comes from them) and starts the user's shell on a pty;
// from then on every Sleep relays (session_relay.h) until the chord fires
// or another copy asks. An activation freezes the session, gives the menu
// a terminal in a known state and the session's screen as video memory;
// the next Sleep gives the screen back exactly and lets the held output
// flow on. While the menu is up, this object is its display and keyboard
// (menu_terminal.h, over the terminal it shares with the session). Every
// way out (a signal, the shell's end, an exception, the destructor) gives
// the terminal back as it was before /R.
//
// The hot key's source is decided once, as a plan of facts that the rest
// reads (hot_key_plan.h): the terminal's kitty key events, the Linux
// console's shift state (sampled), or the X server's raw key events
// behind the terminal's focus reports.
//
// The phases are the states of one variant, each holding what exists only
// then: Starting (before the first Sleep: console output goes straight to
// the terminal and is kept for the session's screen), Asleep (relaying),
// Answering (woken by another copy's query: console output is its
// answer), Active (the menu is up) and Ended (uninstalled: relaying
// without a hot key until the shell exits).
//
// Threads. The main thread does everything but two jobs, each on a thread
// owned by one object, which starts it after the fork of the shell (a
// threaded process's child may only exec) and joins it first thing in its
// destructor, before anything the thread works on goes: TerminalLink's
// writer writes the terminal's output; ShadowFeeder's thread draws it into
// the shadow. The main thread alone feeds both, through byte conveyors
// (byte_conveyor.h), and touches the shadow only through
// ShadowFeeder::Settled(), which waits for its thread first; it writes to
// the terminal only through TerminalLink, behind what is queued (Write
// waits for the writer, Queue writes itself only while the writer has
// nothing). Nothing else is shared between threads. Signals are the main
// thread's: both threads start with them blocked, and the handlers only
// note them and wake the main thread's poll (signal_relay.h); a fault's
// handler, on whichever thread faulted, and the watchdog's write the
// leave bytes themselves, which SignalRelay::SetLeave swaps whole. This
// object's destructor ends things in an order of its own, written out:
// the terminal given back, then the session (its shell hung up, the
// shadow's thread joined), the residence, the signal relay, and last the
// terminal link with its writer.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include "platform/console.h"
#include "platform/display.h"
#include "platform/host/ipc/query_socket.h"
#include "platform/host/keys/chord_source.h"
#include "platform/host/keys/hot_key_plan.h"
#include "platform/host/keys/hot_key_sources.h"
#include "platform/host/session/session_relay.h"
#include "platform/host/session/terminal_link.h"
#include "platform/keyboard.h"
#include "platform/resident_services.h"
#include "platform/system/stdout_console.h"
#include "platform/terminal/menu_terminal.h"
#include "platform/terminal/terminal_caps.h"
#include "platform/video_memory.h"

namespace dialmap {

class Residence;
class SignalRelay;

struct HostOptions {
  int in_fd = 0;
  int out_fd = 1;
  std::string query_socket;  // DIALMAP_SOCK as found; empty: none
  std::string state_file;    // the swap file's path: the data directory's dmswap.$$$
  std::string version;       // written into the state file
  HotKeyEnvironment environment;  // for the hot key: DISPLAY and what tells of the terminal
  TerminalCaps caps;         // the menu's: terminfo's, with the user's wishes
  bool report_hot_key = false;  // DIALMAP_DEBUG=1: the hot key's source told on stderr
};

// The host's phases, each with what exists only while it lasts.
namespace host_phase {

// Until the first Sleep: what the hot key's probe found, and the console
// text written before the session, drawn again into its screen.
struct Starting {
  HotKeyPlan plan;
  std::unique_ptr<ChordSource> outside_keys;  // when the plan reads every window's keys
  std::function<bool()> window_has_focus;     // for the gate on X's input focus
  Registers wake_query;
  int cursor_row = -1;  // where the terminal's cursor was, from the probe
  int cursor_col = -1;
  int cursor_style = -1;     // the terminal's (DECSCUSR), from the probe; -1: not told
  std::string typed;         // while the terminal answered the probe
  std::string console_text;  // written so far
};
struct Asleep {};
// Woken by another copy's query; the console text written until the next
// Sleep goes back with the answer.
struct Answering {
  PendingQuery query;
  std::string console_text;
};
// The menu is up, on its own terminal state.
struct Active {
  Active(bool on_alt, MenuTerminal::Owner& owner, const TerminalLink& link,
         const TerminalCaps& caps, int sequence_timeout_ms);
  bool menu_on_alt;      // on the real alternate screen, the session's on the main one
  bool resized = false;  // the session takes the new size afterwards
  MenuTerminal menu;
};
struct Ended {};

}  // namespace host_phase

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
  int EndProgram() override;

 private:
  using Starting = host_phase::Starting;
  using Asleep = host_phase::Asleep;
  using Answering = host_phase::Answering;
  using Active = host_phase::Active;
  using Ended = host_phase::Ended;
  using Phase = std::variant<Starting, Asleep, Answering, Active, Ended>;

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

  // session_host.cpp: going resident, the phases in turn, leaving.
  void ReportHotKey(Starting& starting);
  void StartSession(Starting& starting);
  SessionRelay::Wake Relay();
  void Activate();
  void EndActivation();
  bool MenuOnAlt() const;
  void ConsoleWrite(std::string_view text);

  // session_menu.cpp: the menu's display and keyboard, and what the menu
  // terminal asks of its owner.
  void PresentMenu(const VideoMemory& video);
  Key NextMenuKey();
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
  Phase phase_;
  // From the wake-up query on, until uninstalled.
  std::unique_ptr<Residence> residence_;
  // From the first Sleep on.
  std::unique_ptr<SignalRelay> signals_;
  std::unique_ptr<SessionRelay> relay_;
};

}  // namespace dialmap
