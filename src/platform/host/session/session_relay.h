// The session between the real terminal and the user's shell: the shell
// on its pty, the terminal's keys to it (relay_keys.h), its output through
// the filter to the terminal and into the shadow, other copies' queries.
// Run() relays until something needs the program, and says what: the hot
// key, another copy's query, the shell's end. Signals that come meanwhile
// are taken here (a terminating one thrown as TerminalSignal, a stop, a
// resize). Between runs the session is frozen: its output waits in the
// pty, its input is withheld.
//
// It also keeps the terminal's side of the session: the menu's state put
// in and taken out again (Freeze, Thaw), the bytes that give the terminal
// back as it was before /R (LeaveBytes, also the signal relay's), the
// terminal given back and taken again around a stop (Suspend).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/ipc/waiting_queries.h"
#include "platform/host/keys/chord_source.h"
#include "platform/host/keys/hot_key_plan.h"
#include "platform/host/session/output_filter.h"
#include "platform/host/session/relay_keys.h"
#include "platform/host/session/shadow_feeder.h"
#include "platform/host/session/terminal_link.h"
#include "platform/resident_services.h"

namespace dialmap {

class PendingQuery;
class PtyChild;
class QueryListener;
class SignalRelay;

// The terminal as it was before /R, from whatever it shows: out of any
// string left open, off the alternate screen if `alternate_screen` (the
// cursor shown there first), the host's kitty flags popped, the session's
// modes undone, the cursor shown in `cursor_style`, the style the
// terminal started with (DECSCUSR's parameter; -1: not known, left as it
// is).
std::string GiveBackBytes(int kitty_flags, bool alternate_screen, int cursor_style);

// How the session begins.
struct SessionStart {
  std::vector<std::string> argv;  // the shell
  std::vector<std::string> env;   // its whole environment
  int cursor_row = -1;            // the terminal's cursor, from 0; -1: not known
  int cursor_col = -1;
  std::string console_text;       // UTF-8, written before the session began
  std::string typed;              // keys typed before it began: the shell's
};

class SessionRelay {
 public:
  enum class Wake : uint8_t { kHotKey, kQuery, kShellEnded };

  // `signals` is the host's: its leave bytes are kept up to date here.
  // `cursor_style`: the terminal's at start, as GiveBackBytes takes it.
  // `window_has_focus`: for the gate on X's input focus (focus_gate.h).
  SessionRelay(TerminalLink& link, SignalRelay& signals, const HotKeyPlan& plan,
               std::unique_ptr<ChordSource> outside_keys, int cursor_style,
               std::function<bool()> window_has_focus = {});
  ~SessionRelay();  // the shell hung up, then the shadow's thread joined
  SessionRelay(const SessionRelay&) = delete;
  SessionRelay& operator=(const SessionRelay&) = delete;

  // The terminal in raw mode, the session's first bytes, the shell, then
  // the threads (after the fork: a threaded process's child may only exec).
  // Throws ResidentFailure when the shell cannot start.
  void Start(const SessionStart& start);
  // Queries at `listener` (null: none) for `wake_query` wake the relay;
  // any other is answered with nothing.
  void ListenFor(QueryListener* listener, Registers wake_query);

  Wake Run();
  // The signals that came while relaying: a terminating one thrown as
  // TerminalSignal, a stop (the session drawn afresh afterwards), a resize.
  void TakeSignals();
  // After Wake::kQuery: the copy that asked.
  PendingQuery TakeQuery();
  // After Wake::kHotKey: the rest of the read that fired it, the menu's.
  std::string TakeAfterChord() { return keys_.TakeAfterChord(); }

  // The menu comes: what the child left unfinished ended, the menu's
  // modes, its alternate screen entered when `menu_on_alt`.
  void Freeze(bool menu_on_alt);
  // The menu has gone: its screen left, a resize under it applied, the
  // session's screen and modes given back, and the cursor: its visibility
  // on the menu's screen too before that is left, its style the child's,
  // else, after a menu that styled the cursor, the terminal's own (CSI 0 q
  // when the terminal did not tell it); `typed` (after the menu's last
  // key) is taken as if typed now.
  void Thaw(bool menu_on_alt, bool resized, bool menu_styled_cursor, std::string typed);
  // Console text (UTF-8) of the host's own at the session's cursor.
  void WriteOwn(std::string_view bytes);
  // Stopped from outside (SIGTSTP): the terminal given back, the process
  // stopped; when it continues, the terminal taken again (raw, our flags,
  // the alternate screen of the menu or the session entered again).
  void Suspend(bool menu_on_alt);
  // After a stop while relaying: the session drawn afresh.
  void Repaint();
  // The terminal's new size to the shadow, the filter and the shell.
  void ApplyResize();
  std::string LeaveBytes(bool menu_on_alt) const;
  // LeaveBytes and, where the session left origin mode on, that mode
  // turned off with the cursor kept in its place: for the session's end.
  std::string EndBytes(bool menu_on_alt);
  void SetLeave(bool menu_on_alt);

  bool session_on_alt() const { return filter_.modes().alt_screen != 0; }
  const HotKeyPlan& plan() const { return plan_; }
  ShadowEngine& shadow() { return shadow_.Settled(); }
  // The shell is the terminal's foreground job, on the main screen.
  bool CanUninstall() const;
  // Uninstalled: the row the session's cursor was on when the menu came
  // (its prompt) drawn again under what the host wrote; no hot key, no
  // queries, our flags and focus reports gone; the relay passes the
  // terminal's bytes as they come.
  void Release();
  // After Wake::kShellEnded: the shell's exit status as $? gives it (0 for
  // a shell that closed its terminal but has not ended).
  int ShellStatus();

 private:
  static constexpr size_t kReadBufferSize = 64 * 1024;

  std::optional<Wake> RunOnce();
  std::optional<Wake> TakeTypedAfterMenu();
  int TimeoutMs(int sequence_ms) const;
  std::optional<Wake> TimedOut(bool sequence_due);
  bool ReadingChild() const;
  std::string_view ReadFromTerminal();
  std::optional<Wake> TakeInput(std::string_view bytes);
  bool PollConsoleShift();
  std::optional<Wake> ReadOutsideKeys();
  void DropOutsideKeys();
  // How much one round of reads took from the pty; nullopt once the session has ended.
  std::optional<size_t> ReadChild();
  void DrainChild();
  void FlushToChild();
  void AcceptQueries();
  bool TakeWakingQuery();
  // What the child left unfinished ended, on the terminal and in the shadow.
  std::string Interrupt();
  std::string HostPush() const;
  std::string EnterAltScreen() const;
  std::string LeaveAltScreen() const;
  // The DECSCUSR parameter that gives the terminal's own style back after
  // the menu; -1: none needed.
  int OwnStyle(bool menu_styled_cursor) const;

  TerminalLink& link_;
  SignalRelay& signals_;
  HotKeyPlan plan_;
  int cursor_style_;  // the terminal's at start; -1: not known
  std::unique_ptr<ChordSource> outside_keys_;
  OutputFilter filter_;
  ShadowFeeder shadow_;
  RelayKeys keys_{plan_, filter_};
  std::unique_ptr<PtyChild> child_;

  QueryListener* listener_ = nullptr;
  Registers wake_query_;
  WaitingQueries waiting_;  // connected copies whose query is on its way
  std::unique_ptr<PendingQuery> query_;

  std::vector<ChordInput> outside_inputs_;
  std::string typed_after_menu_;
  std::string cursor_row_again_;  // from the last Freeze
  std::string to_child_;     // waiting for the pty to take it
  std::string to_terminal_;  // scratch for the filter's output
  // Not zeroed: only what reads fill is ever touched, so a session at
  // rest keeps a page or two of it.
  std::unique_ptr<char[]> read_buffer_;
  bool leave_alt_screen_ = false;  // the leave bytes leave the session's alternate screen
};

}  // namespace dialmap
