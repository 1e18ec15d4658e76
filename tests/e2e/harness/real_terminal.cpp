/*
 * Runs programs in kitty and xterm and turns what they show into a TerminalEmulator that a test
 * can examine. WaitFor works through two virtual calls: Screen builds a fresh emulator on each
 * pass, and AwaitChange pauses between passes. Kitty's screen is fetched by remote control
 * requests over its socket, while a logged terminal replays its program's output. The kitty and
 * xterm constructors return only once the X window is known, and the output that StartWithOutputIn
 * sends to a file is quoted in the exception when start-up fails.
 */
#include "e2e/harness/real_terminal.h"

#include <fcntl.h>
#include <poll.h>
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

void Sleep(Milliseconds time) { poll(nullptr, 0, static_cast<int>(time.count())); }

// Clamped at 0, because poll takes a negative timeout as no limit. The cast drops fractions, so
// 0.7 ms left already counts as 0 and ends a wait.
Milliseconds Left(SteadyClock::time_point deadline) {
  return std::max(Milliseconds(0),
                  std::chrono::duration_cast<Milliseconds>(deadline - SteadyClock::now()));
}

std::unique_ptr<TerminalEmulator> PlainTerminal(int rows, int cols) {
  auto term = std::make_unique<TerminalEmulator>(rows, cols);
  term->set_kitty_protocol(false);
  return term;
}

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

std::unique_ptr<BackgroundProcess> StartWithOutputIn(ProcessOptions options,
                                                     const std::string& path) {
  const int out = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (out < 0) throw std::runtime_error("cannot open " + path);
  // Both streams share one open file and so one offset, which keeps messages and errors in the
  // order written instead of overwriting each other.
  options.fds = {{out, STDOUT_FILENO}, {out, STDERR_FILENO}};
  auto process = std::make_unique<BackgroundProcess>(options);
  close(out);
  return process;
}

std::string WindowOfProcess(const XDisplay& display, pid_t pid, const std::string& what,
                            const std::function<std::string()>& messages) {
  // Mapped windows only: a window has its pid before it is mapped, and
  // only a mapped window takes the input focus.
  ProcessOptions search{
      .argv = {"xdotool", "search", "--sync", "--onlyvisible", "--pid", std::to_string(pid)},
      .env = {{"DISPLAY", display.name()}}};
  const CommandResult found = RunCommand(search, RealTerminal::kRealTerminalWait);
  // Keeps the first line only: "123\n456\n" gives "123". Without a newline, find returns npos and
  // substr keeps the whole output.
  const std::string window = found.out.substr(0, found.out.find('\n'));
  if (found.status != 0 || window.empty()) {
    throw std::runtime_error(what + " did not come up: " + messages());
  }
  return window;
}

::testing::AssertionResult RealTerminal::WaitForText(std::string_view text, Milliseconds timeout) {
  return WaitFor([text](const TerminalEmulator& screen) { return screen.Contains(text); },
                 "the text \"" + std::string(text) + "\"", timeout);
}

::testing::AssertionResult RealTerminal::WaitFor(
    const std::function<bool(const TerminalEmulator&)>& done, std::string_view what,
    Milliseconds timeout) {
  const auto deadline = SteadyClock::now() + timeout;
  for (;;) {
    const std::unique_ptr<TerminalEmulator> screen = Screen();
    // The screen is tested before the deadline, so a timeout of 0 still gets one look and a change
    // during the last pause is noticed. The failure dumps the very screen that was tested.
    if (done(*screen)) return ::testing::AssertionSuccess();
    if (Left(deadline) == Milliseconds(0)) {
      return ::testing::AssertionFailure() << "gave up after " << timeout.count()
                                           << " ms waiting for " << what << "\n"
                                           << screen->Dump();
    }
    AwaitChange(Left(deadline));
  }
}

KittyTerminal::KittyTerminal(const XDisplay& display, const RealTerminalOptions& options)
    : socket_(dir_.PathOf("kitty.sock")), rows_(options.rows), cols_(options.cols) {
  std::string config = "NONE";
  if (!options.kitty_conf.empty()) {
    dir_.WriteFile("kitty.conf", options.kitty_conf);
    config = dir_.PathOf("kitty.conf");
  }
  ProcessOptions process{.argv = KittyCommand(socket_, config, options), .env = options.env,
                         .working_dir = options.working_dir};
  // These are set after options.env was copied in, so they win over the caller's values for the
  // same names.
  process.env["DISPLAY"] = display.name();
  process.env["WAYLAND_DISPLAY"] = std::nullopt;
  process.env["LIBGL_ALWAYS_SOFTWARE"] = "1";  // Mesa's llvmpipe on Xvfb
  process.env["XDG_CONFIG_HOME"] = dir_.path();
  process.env["XDG_CACHE_HOME"] = dir_.path();
  kitty_ = StartWithOutputIn(process, dir_.PathOf("kitty.out"));
  const auto deadline = SteadyClock::now() + kRealTerminalWait;
  static const std::regex kWindowId("\"platform_window_id\": *([0-9]+)");
  // Ends early if kitty exits. The deadline is checked only between requests, each given up to 10
  // s, so the wait can run past its 15 s.
  while (Left(deadline) > Milliseconds(0) && kitty_->Running()) {
    std::smatch match;
    const std::optional<std::string> list =
        KittyRemote(socket_, "ls", "{\"all_env_vars\": false}", kRemoteWait);
    // No answer, or one without a numeric window id, means that kitty is not ready yet, and the
    // loop asks again.
    if (list && std::regex_search(*list, match, kWindowId)) {
      window_id_ = match[1];
      return;
    }
    Sleep(kKittyReadInterval);
  }
  throw std::runtime_error("kitty did not come up: " + dir_.ReadFile("kitty.out"));
}

std::string KittyTerminal::GetText(bool ansi) {
  const std::string flag = ansi ? "true" : "false";
  const std::string payload = "{\"match\": null, \"extent\": \"screen\", \"ansi\": " + flag +
                              ", \"cursor\": " + flag +
                              ", \"wrap_markers\": false, \"clear_selection\": false, "
                              "\"self\": false}";
  // A failed request gives an empty string, which Screen turns into a blank terminal, so WaitFor
  // simply tries again until its deadline.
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
    // Each row is addressed explicitly, since a bare newline would move down without returning to
    // column 1: "ab\ncd" is fed as ESC[1;1Hab, then ESC[2;1Hcd. For a piece with no newline after
    // it, end is npos and substr takes all that is left.
    term->Feed("\x1b[" + std::to_string(row) + ";1H" + text.substr(start, end - start));
    start = end == std::string::npos ? text.size() : end + 1;
  }
  return term;
}

void KittyTerminal::AwaitChange(Milliseconds max_wait) {
  Sleep(std::min(max_wait, kKittyReadInterval));
}

LoggedTerminal::LoggedTerminal(int rows, int cols)
    : log_(dir_.PathOf("program.log")), rows_(rows), cols_(cols) {}

std::unique_ptr<TerminalEmulator> LoggedTerminal::Screen() {
  auto term = PlainTerminal(rows_, cols_);
  // The log is replayed from its first byte every time, as the screen depends on all earlier
  // output. A sequence cut off at the end of the log is completed when a later call reads more.
  term->Feed(Output());
  return term;
}

std::vector<std::string> LoggedTerminal::TeedProgram(const RealTerminalOptions& options) const {
  std::vector<std::string> argv = {
      DIALMAP_PTY_TEE, "--size", std::to_string(options.rows) + "x" + std::to_string(options.cols),
      log_path()};
  argv.insert(argv.end(), options.argv.begin(), options.argv.end());
  return argv;
}

XtermTerminal::XtermTerminal(const XDisplay& display, const RealTerminalOptions& options)
    : LoggedTerminal(options.rows, options.cols) {
  ProcessOptions process{
      .argv = {"xterm", "-l", "-lf", log_path(), "-geometry",
               std::to_string(options.cols) + "x" + std::to_string(options.rows), "+sb", "-u8",
               "-e"},
      .env = options.env,
      .working_dir = options.working_dir};
  // xterm takes everything after -e as the command to run, so the program must be appended last.
  process.argv.insert(process.argv.end(), options.argv.begin(), options.argv.end());
  process.env["DISPLAY"] = display.name();
  xterm_ = StartWithOutputIn(process, dir().PathOf("xterm.out"));
  window_id_ = WindowOfProcess(display, xterm_->pid(), "xterm",
                               [this] { return dir().ReadFile("xterm.out"); });
}

// Stops xterm in the destructor's body, before the base class destroys the log and the directory
// it writes to.
XtermTerminal::~XtermTerminal() { xterm_->Stop(); }

}  // namespace dialmap::e2e
