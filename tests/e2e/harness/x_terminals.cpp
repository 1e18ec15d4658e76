#include "e2e/harness/x_terminals.h"

#include <string_view>
#include <vector>

namespace dialmap::e2e {
namespace {

std::string Size(const RealTerminalOptions& o, std::string_view between) {
  return std::to_string(o.cols) + std::string(between) + std::to_string(o.rows);
}

// The terminal's own arguments, up to the one before the program.
std::vector<std::string> TerminalArgs(XTerminalKind kind, const RealTerminalOptions& o) {
  const std::string cols = std::to_string(o.cols);
  const std::string rows = std::to_string(o.rows);
  switch (kind) {
    case XTerminalKind::kKonsole:
      return {"konsole", "--nofork", "--hide-menubar", "--hide-tabbar", "-p",
              "TerminalColumns=" + cols, "-p", "TerminalRows=" + rows, "-e"};
    case XTerminalKind::kSt: return {"st", "-g", Size(o, "x"), "-e"};
    case XTerminalKind::kAlacritty:
      return {"alacritty", "--config-file", "/dev/null", "-o", "window.dimensions.columns=" + cols,
              "-o", "window.dimensions.lines=" + rows, "-e"};
    case XTerminalKind::kUrxvt: return {"urxvt", "-geometry", Size(o, "x"), "+sb", "-e"};
    case XTerminalKind::kMlterm: return {"mlterm", "-g", Size(o, "x"), "-e"};
  }
  return {};
}

}  // namespace

std::string ProgramOf(XTerminalKind kind) { return TerminalArgs(kind, {}).front(); }

XTerminal::XTerminal(const XDisplay& display, XTerminalKind kind,
                     const RealTerminalOptions& options)
    : LoggedTerminal(options.rows, options.cols) {
  ProcessOptions process{.argv = TerminalArgs(kind, options), .env = options.env,
                         .working_dir = options.working_dir};
  const std::vector<std::string> program = TeedProgram(options);
  process.argv.insert(process.argv.end(), program.begin(), program.end());
  process.env["DISPLAY"] = display.name();
  process.env["WAYLAND_DISPLAY"] = std::nullopt;
  process.env["LIBGL_ALWAYS_SOFTWARE"] = "1";  // Alacritty: Mesa's llvmpipe on Xvfb
  // Their settings, caches and sockets are the test's (unless it chose):
  // none of the machine's user, and nothing left in /tmp (Alacritty puts
  // its socket there without a runtime directory and leaves it when ended).
  process.env.try_emplace("XDG_CONFIG_HOME", dir().path());
  process.env.try_emplace("XDG_CACHE_HOME", dir().path());
  process.env.try_emplace("XDG_RUNTIME_DIR", dir().path());
  terminal_ = StartWithOutputIn(process, dir().PathOf("terminal.out"));
  window_id_ = WindowOfProcess(display, terminal_->pid(), ProgramOf(kind),
                               [this] { return dir().ReadFile("terminal.out"); });
}

XTerminal::~XTerminal() { terminal_->Stop(); }

}  // namespace dialmap::e2e
