#include "relay/relay_ways.h"

#include <signal.h>

#include <cstdlib>
#include <filesystem>

#include "relay/processes.h"
#include "relay/workspace.h"

namespace dialmap::bench {
namespace {

constexpr const char* kTerm = "xterm-kitty";
constexpr const char* kSessionName = "dialmap-relay-bench";

const char* Baseline() {
  const char* binary = std::getenv("DIALMAP_BASELINE");
  return binary != nullptr && *binary != '\0' ? binary : nullptr;
}

bool Installed(const char* program) {
  return std::system(("command -v " + std::string(program) + " >/dev/null").c_str()) == 0;
}

}  // namespace

const std::vector<WayInfo>& Ways() {
  static const std::vector<WayInfo> ways = {
      {Way::kDirect, "direct"}, {Way::kHost, "dialmap_host"}, {Way::kBaseline, "baseline"},
      {Way::kDtach, "dtach"},   {Way::kTmux, "tmux"},         {Way::kScreen, "screen"},
  };
  return ways;
}

bool Available(Way way) {
  switch (way) {
    case Way::kDirect:
    case Way::kHost: return true;
    case Way::kBaseline: return Baseline() != nullptr;
    case Way::kDtach: return Installed("dtach");
    case Way::kTmux: return Installed("tmux");
    case Way::kScreen: return Installed("screen");
  }
  return false;
}

PlayerOptions BaseOptions(std::vector<std::string> argv, int rows, int cols) {
  PlayerOptions options{std::move(argv), {{"TERM", kTerm}}, Work().dir, rows, cols};
  options.env["XDG_RUNTIME_DIR"] = Work().run();
  return options;
}

PlayerOptions ResidentOptions(const std::string& binary, const std::string& shell, int rows, int cols) {
  PlayerOptions options = BaseOptions({binary, "/R"}, rows, cols);
  options.env["SHELL"] = shell;
  return options;
}

PlayerOptions WayOptions(Way way, const std::string& body, int rows, int cols) {
  const std::string script = Work().Script("session.sh", body);
  const std::string socket = Work().run() / "dtach.sock";
  switch (way) {
    case Way::kDirect: return BaseOptions({script}, rows, cols);
    case Way::kHost: return ResidentOptions(DIALMAP_BINARY, script, rows, cols);
    case Way::kBaseline: return ResidentOptions(Baseline(), script, rows, cols);
    case Way::kDtach: return BaseOptions({"dtach", "-c", socket, "-E", "-z", "-r", "none", script}, rows, cols);
    case Way::kTmux:
      return BaseOptions({"tmux", "-f", "/dev/null", "-L", kSessionName, "new-session", script}, rows, cols);
    case Way::kScreen: {
      PlayerOptions options = BaseOptions({"screen", "-q", "-c", "/dev/null", "-S", kSessionName, script}, rows, cols);
      options.env["SCREENDIR"] = Work().run();
      return options;
    }
  }
  return {};
}

void EndServers() {
  for (pid_t pid : ProcessesNaming(Work().dir.string())) kill(pid, SIGKILL);
  std::filesystem::remove(Work().run() / "dtach.sock");
}

std::string KeyBytes(Way way, char c) {
  if (way == Way::kHost || way == Way::kBaseline) return "\x1b[" + std::to_string(c) + "u";
  return std::string(1, c);
}

}  // namespace dialmap::bench
