/*
 * Runs a program in tmux or screen inside xterm by rewriting its options: the configuration is
 * written to the object's private directory and the multiplexer's command line put before the
 * program's own. The rewriting happens while the constructor's arguments are evaluated, so the
 * directory has to be the first base, made before XtermTerminal. The destructors end the
 * multiplexer through the same socket or socket directory while both bases still exist.
 */
#include "e2e/harness/multiplexers.h"

#include <sys/stat.h>

namespace dialmap::e2e {
namespace {

// One fixed name is enough for all objects, since each has its own SCREENDIR in which the name is
// looked up.
constexpr const char* kScreenSession = "dialmap-test";

RealTerminalOptions InTmux(RealTerminalOptions options, TempDataDir& dir,
                           bool focus_events) {
  // Must be written before xterm starts, as tmux reads the -f file when its server starts.
  dir.WriteFile("tmux.conf", std::string("set -g status off\n"
                                         "set -g escape-time 0\n"
                                         "set -g destroy-unattached on\n"
                                         "set -g focus-events ") +
                                 (focus_events ? "on\n" : "off\n"));
  std::vector<std::string> argv = {"tmux", "-S", dir.PathOf("tmux.sock"), "-f",
                                   dir.PathOf("tmux.conf"), "new-session"};
  // The program and its arguments become the command of the new session: {"prog", "-x"} ends as
  // tmux -S ... -f ... new-session prog -x.
  argv.insert(argv.end(), options.argv.begin(), options.argv.end());
  options.argv = std::move(argv);
  return options;
}

// screen wants its directory of sockets to be the user's alone. Its
// defaults otherwise, as most users have them: no altscreen, so its
// windows have no alternate screen.
RealTerminalOptions InScreen(RealTerminalOptions options, TempDataDir& dir) {
  dir.MakeDirectory("screens");
  chmod(dir.PathOf("screens").c_str(), 0700);
  dir.WriteFile("screenrc", "startup_message off\nautodetach off\nvbell off\nmaptimeout 0\n");
  std::vector<std::string> argv = {"screen", "-c", dir.PathOf("screenrc"), "-S", kScreenSession};
  argv.insert(argv.end(), options.argv.begin(), options.argv.end());
  options.argv = std::move(argv);
  // The destructor has to give the same SCREENDIR, or its quit would look for the session
  // elsewhere.
  options.env["SCREENDIR"] = dir.PathOf("screens");
  return options;
}

}  // namespace

TmuxInXterm::TmuxInXterm(const XDisplay& display, const RealTerminalOptions& options,
                         bool focus_events)
    : XtermTerminal(display, InTmux(options, multiplexer_dir, focus_events)),
      socket_(multiplexer_dir.PathOf("tmux.sock")) {}

TmuxInXterm::~TmuxInXterm() {
  // The body of a destructor runs before the bases are destroyed, so the socket is still in its
  // directory when tmux is asked to end.
  RunCommand(ProcessOptions{.argv = {"tmux", "-S", socket_, "kill-server"}});
}

std::string TmuxInXterm::CapturePane(bool escapes) const {
  ProcessOptions capture{.argv = {"tmux", "-S", socket_, "capture-pane", "-p"}};
  if (escapes) capture.argv.push_back("-e");
  return RunCommand(capture).out;
}

bool TmuxInXterm::Command(const std::vector<std::string>& args) const {
  ProcessOptions command{.argv = {"tmux", "-S", socket_}};
  command.argv.insert(command.argv.end(), args.begin(), args.end());
  return RunCommand(command).status == 0;
}

ScreenInXterm::ScreenInXterm(const XDisplay& display, const RealTerminalOptions& options)
    : XtermTerminal(display, InScreen(options, multiplexer_dir)),
      screen_dir_(multiplexer_dir.PathOf("screens")) {}

ScreenInXterm::~ScreenInXterm() {
  RunCommand(ProcessOptions{.argv = {"screen", "-S", kScreenSession, "-X", "quit"},
                            .env = {{"SCREENDIR", screen_dir_}}});
}

}  // namespace dialmap::e2e
