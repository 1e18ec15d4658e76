/*
 * Runs the binary with /R in a pseudo-terminal and turns the moves of a resident test into keys
 * sent and waits on the emulated screen or the probe's log. The directories sit in a base class,
 * so they exist before the environment is built from them and outlive the session. A test waits
 * for the install first, then sends the chord, waits for the menu and leaves it; the chord and
 * typed commands wait for nothing themselves.
 */
#include "e2e/resident_session.h"

#include <sys/stat.h>

#include "e2e/harness/menu_screen.h"

namespace dialmap::e2e {

// With `top` 6 the title is read on row 7, the last item on row 18 and the uninstall hint on row
// 20.
bool ResidentMenuShown(const TerminalEmulator& t, int top) {
  return t.TextAt(top + 1, 20, 12) == "DIALMAP v4.0" &&
         t.TextAt(top + 12, 28, 14) == "9) Exit to DOS" &&
         t.TextAt(top + 14, 31, 19) == " [U] Uninstall TSR ";
}

// The top border must be on row 6 whatever `rows` is.
bool ResidentMenuDrawnWhole(const TerminalEmulator& t, int rows) {
  return ResidentMenuShown(t) && MenuDrawnWhole(t, rows);
}

ResidentDirs::ResidentDirs() {
  data_.CopySampleData();
  runtime_.MakeDirectory("run");
  chmod(runtime_dir().c_str(), 0700);
}

bool ResidentDirs::StateFileExists() const {
  struct stat st {};
  return lstat(state_file().c_str(), &st) == 0;
}

ResidentSession::ResidentSession(ResidentOptions options) {
  SessionOptions spawn{.binary = DIALMAP_BINARY,
                       .args = {"/R"},
                       .working_dir = data().path(),
                       .env = ProbeEnvironment(DIALMAP_PROBE_CHILD, log_, options.init),
                       .rows = options.rows,
                       .cols = options.cols,
                       .screen_before = options.screen_before + "\r\n"};
  spawn.env["XDG_RUNTIME_DIR"] = runtime_dir();
  spawn.env["DIALMAP_SOCK"] = std::nullopt;
  spawn.env["DISPLAY"] = std::nullopt;  // the hot key from the terminal alone
  // Applied last, so a test's value replaces one set above.
  for (const auto& [name, value] : options.env) spawn.env[name] = value;
  session_ = std::make_unique<PtySession>(spawn);
  session_->terminal().set_kitty_protocol(options.kitty);
}

::testing::AssertionResult ResidentSession::WaitInstalled() {
  if (auto r = session_->WaitForText(kBannerHint); !r) return r;
  return session_->WaitForText("probe$ ");
}

void ResidentSession::Chord() {
  session_->keyboard().Chord({kitty_keys::kLeftControl, kitty_keys::kLeftShift});
}

::testing::AssertionResult ResidentSession::WaitForMenu(int top) {
  return session_->WaitFor([top](const TerminalEmulator& t) { return ResidentMenuShown(t, top); },
                           "the resident menu with its top border on row " + std::to_string(top));
}

::testing::AssertionResult ResidentSession::WaitForWholeMenu() {
  return session_->WaitFor([](const TerminalEmulator& t) { return ResidentMenuDrawnWhole(t); },
                           "the whole resident menu");
}

::testing::AssertionResult ResidentSession::LeaveMenu() {
  // Needs the menu up: while relaying, this Esc would go to the child.
  session_->keyboard().Tap(kitty_keys::kEscape);
  return log_.Mark(*session_);
}

void ResidentSession::Command(std::string_view line) {
  session_->Type(std::string(line) + "\r");
}

}  // namespace dialmap::e2e
