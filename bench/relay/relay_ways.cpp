/*
 * Turns each way of running a session into the PlayerOptions a PtyPlayer starts from. Ways lists
 * what can run on this machine, WayOptions writes the session's script into the workspace and
 * builds the command line around it, and KeyBytes gives the matching input. Servers that outlive
 * their client are found again by the workspace path in their command lines, so EndServers depends
 * on the script lying there.
 */
#include "relay/relay_ways.h"

#include <signal.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "relay/processes.h"
#include "relay/workspace.h"

namespace dialmap::bench {
namespace {

constexpr const char* kTerm = "xterm-kitty";
constexpr const char* kSessionName = "dialmap-relay-bench";

// The shell's `command -v` searches PATH and exits with 0 only when it finds the name.
bool Installed(const char* program) {
  return std::system(("command -v " + std::string(program) + " >/dev/null").c_str()) == 0;
}

// The builds DIALMAP_BASELINE names: "baseline", "baseline2", ...
void AddBaselines(std::vector<WayInfo>& ways) {
  const char* list = std::getenv("DIALMAP_BASELINE");
  std::istringstream binaries(list != nullptr ? list : "");
  int count = 0;
  for (std::string binary; std::getline(binaries, binary, ':');) {
    // Empty entries take no number: "a::b" gives "baseline" for a and "baseline2" for b.
    if (binary.empty()) continue;
    ++count;
    ways.push_back({Way::kHost, count == 1 ? "baseline" : "baseline" + std::to_string(count), binary});
  }
}

}  // namespace

const std::vector<WayInfo>& Ways() {
  // Built on the first call and then kept, so PATH and DIALMAP_BASELINE are looked at once and the
  // reference stays valid.
  static const std::vector<WayInfo> ways = [] {
    std::vector<WayInfo> all = {{Way::kDirect, "direct", ""}, {Way::kHost, "dialmap_host", DIALMAP_BINARY}};
    AddBaselines(all);
    for (const auto& [way, program] : {std::pair{Way::kDtach, "dtach"}, {Way::kTmux, "tmux"}, {Way::kScreen, "screen"}}) {
      if (Installed(program)) all.push_back({way, program, ""});
    }
    return all;
  }();
  return ways;
}

PlayerOptions BaseOptions(std::vector<std::string> argv, int rows, int cols) {
  PlayerOptions options{std::move(argv), {{"TERM", kTerm}}, Work().dir, rows, cols};
  // Sockets placed by this variable land in the workspace, apart from those of the user's own
  // session.
  options.env["XDG_RUNTIME_DIR"] = Work().run();
  return options;
}

PlayerOptions ResidentOptions(const std::string& binary, const std::string& shell, int rows, int cols) {
  PlayerOptions options = BaseOptions({binary, "/R"}, rows, cols);
  options.env["SHELL"] = shell;
  return options;
}

PlayerOptions WayOptions(const WayInfo& way, const std::string& body, int rows, int cols) {
  // Each call writes session.sh anew, so options made earlier would run the latest body.
  const std::string script = Work().Script("session.sh", body);
  const std::string socket = Work().run() / "dtach.sock";
  switch (way.way) {
    case Way::kDirect: return BaseOptions({script}, rows, cols);
    case Way::kHost: return ResidentOptions(way.binary, script, rows, cols);
    // -E and -z turn off dtach's detach and suspend keys, so those bytes reach the program, and
    // "-r none" asks for no redraw on attaching.
    case Way::kDtach: return BaseOptions({"dtach", "-c", socket, "-E", "-z", "-r", "none", script}, rows, cols);
    case Way::kTmux:
      // An empty configuration and a socket name of its own keep the user's settings and running
      // tmux server out of the measurement.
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
  // The directory's name is made unique by mkdtemp, so it picks out this run's processes. SIGKILL
  // gives dtach no chance to remove its socket, hence the next line.
  for (pid_t pid : ProcessesNaming(Work().dir.string())) kill(pid, SIGKILL);
  std::filesystem::remove(Work().run() / "dtach.sock");
}

std::string KeyBytes(Way way, char c) {
  // to_string takes the char as an integer: 'a' becomes ESC [ 97 u, the key's code in decimal.
  if (way == Way::kHost) return "\x1b[" + std::to_string(c) + "u";
  return std::string(1, c);
}

}  // namespace dialmap::bench
