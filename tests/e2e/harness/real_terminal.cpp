/*
 * Runs a program inside a real kitty or xterm and rebuilds what that terminal shows in a
 * TerminalEmulator. The constructors start the terminal with its files in a private directory and
 * return once the X window's id is known, or throw with the terminal's own messages. WaitFor is
 * the loop shared by both: it takes a Screen, tests it, and lets AwaitChange sleep until another
 * look is worthwhile. For kitty the screen is asked for over its socket at intervals; for xterm
 * the whole log is replayed, and inotify tells when it has grown.
 */
#include "e2e/harness/real_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <regex>
#include <stdexcept>

#include "e2e/harness/kitty_remote.h"

namespace dialmap::e2e {
namespace {

using Milliseconds = std::chrono::milliseconds;
using SteadyClock = std::chrono::steady_clock;

// How often kitty's screen is read while a test waits for it, and how long
// one answer of its remote control may take.
constexpr Milliseconds kKittyReadInterval{50};
constexpr Milliseconds kRemoteWait{10000};

// poll without descriptors is a plain sleep in milliseconds.
void Sleep(Milliseconds time) { poll(nullptr, 0, static_cast<int>(time.count())); }

// Clamped at zero because poll takes a negative timeout as "wait forever". The cast drops
// fractions, so 0.6 ms left counts as none.
Milliseconds Left(SteadyClock::time_point deadline) {
  return std::max(Milliseconds(0),
                  std::chrono::duration_cast<Milliseconds>(deadline - SteadyClock::now()));
}

// A terminal's own messages go to a file of the test's, not its output.
int OpenForOutput(const std::string& path) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) throw std::runtime_error("cannot open " + path);
  return fd;
}

std::unique_ptr<BackgroundProcess> StartWithOutputIn(ProcessOptions options,
                                                     const std::string& path) {
  const int out = OpenForOutput(path);
  // Both streams share one open file and so one offset, which keeps them from overwriting each
  // other.
  options.fds = {{out, STDOUT_FILENO}, {out, STDERR_FILENO}};
  auto process = std::make_unique<BackgroundProcess>(options);
  close(out);
  return process;
}

std::unique_ptr<TerminalEmulator> PlainTerminal(int rows, int cols) {
  auto term = std::make_unique<TerminalEmulator>(rows, cols);
  // With the protocol off, the emulator ignores kitty keyboard controls found in the replayed
  // text.
  term->set_kitty_protocol(false);
  return term;
}

// Sizes are given in cells: 80 columns become initial_window_width=80c, which kitty honours
// because remember_window_size is off. The "--" ends kitty's own options, so that those of the
// program are left to the program.
std::vector<std::string> KittyCommand(const std::string& socket, const std::string& config,
                                      const RealTerminalOptions& o) {
  std::vector<std::string> argv = {
      "kitty", "--config", config, "--listen-on", "unix:" + socket,
      "-o", "allow_remote_control=socket-only", "-o", "linux_display_server=x11",
      "-o", "initial_window_width=" + std::to_string(o.cols) + "c",
      "-o", "initial_window_height=" + std::to_string(o.rows) + "c",
      "-o", "remember_window_size=no", "-o", "enable_audio_bell=no",
      "-o", "update_check_interval=0", "-o", "confirm_os_window_close=0",
      "-o", "shell_integration=disabled"};
  if (!o.keep_shortcuts) argv.insert(argv.end(), {"-o", "clear_all_shortcuts=yes"});
  argv.push_back("--");
  argv.insert(argv.end(), o.argv.begin(), o.argv.end());
  return argv;
}

}  // namespace

::testing::AssertionResult RealTerminal::WaitForText(std::string_view text, Milliseconds timeout) {
  return WaitFor([text](const TerminalEmulator& screen) { return screen.Contains(text); },
                 "the text \"" + std::string(text) + "\"", timeout);
}

::testing::AssertionResult RealTerminal::WaitFor(
    const std::function<bool(const TerminalEmulator&)>& done, std::string_view what,
    Milliseconds timeout) {
  const auto deadline = SteadyClock::now() + timeout;
  for (;;) {
    // The screen is tested before the deadline is, so even a zero timeout gets one look, and the
    // last wait is followed by a final one. The failure then dumps the very screen that was
    // tested.
    const std::unique_ptr<TerminalEmulator> screen = Screen();
    if (done(*screen)) return ::testing::AssertionSuccess();
    if (Left(deadline) == Milliseconds(0)) {
      return ::testing::AssertionFailure() << "gave up after " << timeout.count()
                                           << " ms waiting for " << what << "\n"
                                           << screen->Dump();
    }
    AwaitChange(Left(deadline));
  }
}

// socket_ is made from dir_, so dir_ has to be declared first in the class. That order also
// destroys kitty_ before the directory it writes in.
KittyTerminal::KittyTerminal(const XDisplay& display, const RealTerminalOptions& options)
    : socket_(dir_.PathOf("kitty.sock")), rows_(options.rows), cols_(options.cols) {
  // kitty takes the name NONE to mean that no configuration file is loaded, not even the user's.
  std::string config = "NONE";
  if (!options.kitty_conf.empty()) {
    dir_.WriteFile("kitty.conf", options.kitty_conf);
    config = dir_.PathOf("kitty.conf");
  }
  ProcessOptions process{.argv = KittyCommand(socket_, config, options), .env = options.env,
                         .working_dir = options.working_dir};
  process.env["DISPLAY"] = display.name();
  process.env["WAYLAND_DISPLAY"] = std::nullopt;
  process.env["LIBGL_ALWAYS_SOFTWARE"] = "1";  // Mesa's llvmpipe on Xvfb
  // Keeps the user's own kitty settings and cache out of the test, and the test's out of theirs.
  process.env["XDG_CONFIG_HOME"] = dir_.path();
  process.env["XDG_CACHE_HOME"] = dir_.path();
  kitty_ = StartWithOutputIn(process, dir_.PathOf("kitty.out"));
  const auto deadline = SteadyClock::now() + kRealTerminalWait;
  static const std::regex kWindowId("\"platform_window_id\": *([0-9]+)");
  // Asks again while there is no answer or no window in it yet, and stops early once kitty has
  // exited. A reply holding "platform_window_id": 4194311 gives the id "4194311".
  while (Left(deadline) > Milliseconds(0) && kitty_->Running()) {
    std::smatch match;
    const std::optional<std::string> list =
        KittyRemote(socket_, "ls", "{\"all_env_vars\": false}", kRemoteWait);
    if (list && std::regex_search(*list, match, kWindowId)) {
      window_id_ = match[1];
      return;
    }
    Sleep(kKittyReadInterval);
  }
  throw std::runtime_error("kitty did not come up: " + dir_.ReadFile("kitty.out"));
}

// `ansi` asks for the cursor as well as the colours. A failed request gives empty text, which
// Screen turns into a blank screen, so a waiting test just tries again.
std::string KittyTerminal::GetText(bool ansi) {
  const std::string flag = ansi ? "true" : "false";
  const std::string payload = "{\"match\": null, \"extent\": \"screen\", \"ansi\": " + flag +
                              ", \"cursor\": " + flag +
                              ", \"wrap_markers\": false, \"clear_selection\": false, "
                              "\"self\": false}";
  return KittyRemote(socket_, "get-text", payload, kRemoteWait).value_or("");
}

// Each line of the text on its own row; the cursor's place and style come
// after the last line.
std::unique_ptr<TerminalEmulator> KittyTerminal::Screen() {
  const std::string text = GetText(true);
  auto term = PlainTerminal(rows_, cols_);
  size_t start = 0;
  for (int row = 1; row <= rows_ && start < text.size(); ++row) {
    const size_t end = text.find('\n', start);
    // "ab\ncd" is fed as ESC[1;1Hab and ESC[2;1Hcd; a bare line feed would move down without
    // returning to column 1. On a last line without a newline, end - start is a huge count, which
    // substr cuts to the rest of the text.
    term->Feed("\x1b[" + std::to_string(row) + ";1H" + text.substr(start, end - start));
    start = end == std::string::npos ? text.size() : end + 1;
  }
  return term;
}

void KittyTerminal::AwaitChange(Milliseconds max_wait) {
  Sleep(std::min(max_wait, kKittyReadInterval));
}

XtermTerminal::XtermTerminal(const XDisplay& display, const RealTerminalOptions& options)
    : log_(dir_.PathOf("xterm.log")), rows_(options.rows), cols_(options.cols) {
  // The watch is in place before xterm starts, so the creation of the log is seen too. It is
  // non-blocking for the sake of the draining loop in AwaitChange.
  watch_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (watch_ < 0 || inotify_add_watch(watch_, dir_.path().c_str(), IN_CREATE | IN_MODIFY) < 0) {
    throw std::runtime_error("cannot watch " + dir_.path());
  }
  // -l and -lf log the program's output to log_, +sb leaves out the scroll bar and -u8 selects
  // UTF-8. -e has to be the last option, since xterm takes everything after it as the command.
  ProcessOptions process{
      .argv = {"xterm", "-l", "-lf", log_, "-geometry",
               std::to_string(options.cols) + "x" + std::to_string(options.rows), "+sb", "-u8",
               "-e"},
      .env = options.env,
      .working_dir = options.working_dir};
  process.argv.insert(process.argv.end(), options.argv.begin(), options.argv.end());
  process.env["DISPLAY"] = display.name();
  xterm_ = StartWithOutputIn(process, dir_.PathOf("xterm.out"));
  // With --sync xdotool waits until a window of that process exists; kRealTerminalWait bounds the
  // wait. The first line of its output is used if it finds several.
  ProcessOptions search{.argv = {"xdotool", "search", "--sync", "--pid",
                                 std::to_string(xterm_->pid())},
                        .env = {{"DISPLAY", display.name()}}};
  const CommandResult found = RunCommand(search, kRealTerminalWait);
  window_id_ = found.out.substr(0, found.out.find('\n'));
  if (found.status != 0 || window_id_.empty()) {
    throw std::runtime_error("xterm did not come up: " + dir_.ReadFile("xterm.out"));
  }
}

XtermTerminal::~XtermTerminal() {
  // Stopped before the members are destroyed, so that xterm is not still logging into a directory
  // being removed.
  xterm_->Stop();
  close(watch_);
}

std::string XtermTerminal::Output() const { return dir_.ReadFile("xterm.log"); }

std::unique_ptr<TerminalEmulator> XtermTerminal::Screen() {
  auto term = PlainTerminal(rows_, cols_);
  // The log is replayed from its start into a new emulator, so the cost of a look grows with the
  // output so far.
  term->Feed(Output());
  return term;
}

void XtermTerminal::AwaitChange(Milliseconds max_wait) {
  // Changes made since the last Screen are already queued and end the poll at once, so none is
  // missed. The watch covers the whole directory, so a write to xterm.out wakes it too, at the
  // cost of one extra look.
  pollfd fds[] = {{watch_, POLLIN, 0}};
  if (poll(fds, 1, static_cast<int>(max_wait.count())) <= 0) return;
  char events[4096];
  // Empties the queue until read fails for lack of events; leftovers would make the next poll
  // return immediately.
  while (read(watch_, events, sizeof events) > 0) {
  }
}

}  // namespace dialmap::e2e
