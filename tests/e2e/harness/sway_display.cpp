#include "e2e/harness/sway_display.h"

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <stdexcept>

namespace dialmap::e2e {
namespace {

using Milliseconds = std::chrono::milliseconds;
using SteadyClock = std::chrono::steady_clock;

constexpr uid_t kNobody = 65534;
// How often a start-up is looked at while waiting for it.
constexpr Milliseconds kPollInterval{20};

constexpr const char* kSwayConfig =
    "xwayland disable\n"
    "for_window [app_id=\".*\"] floating enable\n";
// One renderer thread: many foots may start at once.
constexpr const char* kFootConfig = "[main]\nworkers=1\n";

// sway's command line: as nobody when the test runs as root.
std::vector<std::string> SwayCommand(const std::string& config) {
  std::vector<std::string> argv;
  if (geteuid() == 0) {
    argv = {"/usr/bin/setpriv", "--reuid=" + std::to_string(kNobody),
            "--regid=" + std::to_string(kNobody), "--clear-groups"};
  }
  argv.insert(argv.end(), {"sway", "--config", config});
  return argv;
}

// wtype's name of the modifier a key sets, nullptr for other keys.
const char* ModifierOf(std::string_view key) {
  static constexpr struct {
    std::string_view key;
    const char* modifier;
  } kModifiers[] = {{"Control_L", "ctrl"}, {"Control_R", "ctrl"}, {"Shift_L", "shift"},
                    {"Shift_R", "shift"},  {"Alt_L", "alt"},      {"Super_L", "logo"}};
  for (const auto& entry : kModifiers) {
    if (entry.key == key) return entry.modifier;
  }
  return nullptr;
}

// Polls `done` until it holds or the wait is over.
bool PollUntil(const std::function<bool()>& done) {
  const auto deadline = SteadyClock::now() + RealTerminal::kRealTerminalWait;
  while (!done()) {
    if (SteadyClock::now() >= deadline) return false;
    poll(nullptr, 0, static_cast<int>(kPollInterval.count()));
  }
  return true;
}

}  // namespace

SwayDisplay::SwayDisplay() : runtime_dir_(dir_.PathOf("runtime")) {
  const uid_t user = geteuid() == 0 ? kNobody : geteuid();
  // nobody passes through the test's directory to the runtime one, its own.
  chmod(dir_.path().c_str(), 0711);
  dir_.MakeDirectory("runtime");
  if (chown(runtime_dir_.c_str(), user, user) != 0 || chmod(runtime_dir_.c_str(), 0700) != 0) {
    throw std::runtime_error("cannot make sway's runtime directory " + runtime_dir_);
  }
  dir_.WriteFile("sway.conf", kSwayConfig);
  chmod(dir_.PathOf("sway.conf").c_str(), 0644);
  ProcessOptions process{.argv = SwayCommand(dir_.PathOf("sway.conf")),
                         .env = {{"XDG_RUNTIME_DIR", runtime_dir_},
                                 {"WLR_BACKENDS", "headless"},
                                 {"WLR_LIBINPUT_NO_DEVICES", "1"},
                                 {"WLR_RENDERER", "pixman"},
                                 {"DISPLAY", std::nullopt},
                                 {"WAYLAND_DISPLAY", std::nullopt},
                                 {"SWAYSOCK", std::nullopt}}};
  sway_ = StartWithOutputIn(process, dir_.PathOf("sway.out"));
  ipc_socket_ = runtime_dir_ + "/sway-ipc." + std::to_string(user) + "." +
                std::to_string(sway_->pid()) + ".sock";
  if (!PollUntil([this] { return !sway_->Running() || Swaymsg({"-t", "get_version"}); }) ||
      !sway_->Running()) {
    throw std::runtime_error("sway did not come up: " + dir_.ReadFile("sway.out"));
  }
}

SwayDisplay::~SwayDisplay() { sway_->Stop(); }

std::map<std::string, std::optional<std::string>> SwayDisplay::ClientEnvironment() const {
  // A path: no XDG_RUNTIME_DIR needed, the program's own stays.
  return {{"WAYLAND_DISPLAY", runtime_dir_ + "/wayland-1"},
          {"SWAYSOCK", ipc_socket_},
          {"DISPLAY", std::nullopt},
          {"WINDOWID", std::nullopt}};
}

bool SwayDisplay::Swaymsg(const std::vector<std::string>& args) const {
  ProcessOptions options{.argv = {"swaymsg", "--socket", ipc_socket_}};
  options.argv.insert(options.argv.end(), args.begin(), args.end());
  return RunCommand(options).status == 0;
}

bool SwayDisplay::Focus(const std::string& window) const { return Swaymsg({window, "focus"}); }

// Each wtype is a new virtual keyboard; on a loaded machine sway drops the
// first keys of one it has not settled yet (1 in 5 runs with 12 at once),
// so wtype waits 50 ms before its first key.
bool SwayDisplay::Wtype(const std::vector<std::string>& args) const {
  ProcessOptions options{.argv = {"wtype", "-s", "50"}, .env = ClientEnvironment()};
  options.argv.insert(options.argv.end(), args.begin(), args.end());
  return RunCommand(options).status == 0;
}

bool SwayDisplay::Chord(const std::vector<std::string_view>& keys) const {
  std::vector<std::string> args;
  for (std::string_view key : keys) {
    args.insert(args.end(), {"-P", std::string(key)});
    if (const char* modifier = ModifierOf(key)) args.insert(args.end(), {"-M", modifier});
  }
  for (auto key = keys.rbegin(); key != keys.rend(); ++key) {
    args.insert(args.end(), {"-p", std::string(*key)});
    if (const char* modifier = ModifierOf(*key)) args.insert(args.end(), {"-m", modifier});
  }
  return Wtype(args);
}

const ModifierKeyNames& SwayDisplay::modifier_keys() const {
  static constexpr ModifierKeyNames kNames{"Control_L", "Control_R", "Shift_L", "Shift_R"};
  return kNames;
}

FootTerminal::FootTerminal(const SwayDisplay& sway, const RealTerminalOptions& options)
    : LoggedTerminal(options.rows, options.cols) {
  dir().WriteFile("foot.ini", kFootConfig);
  ProcessOptions process{
      .argv = {"foot", "--config", dir().PathOf("foot.ini"),
               "--window-size-chars=" + std::to_string(options.cols) + "x" +
                   std::to_string(options.rows)},
      .env = options.env,
      .working_dir = options.working_dir};
  const std::vector<std::string> program = TeedProgram(options);
  process.argv.insert(process.argv.end(), program.begin(), program.end());
  for (const auto& [name, value] : sway.ClientEnvironment()) process.env[name] = value;
  foot_ = StartWithOutputIn(process, dir().PathOf("foot.out"));
  window_id_ = "[pid=" + std::to_string(foot_->pid()) + "]";
  if (!PollUntil([&] { return !foot_->Running() || sway.Focus(window_id_); }) ||
      !foot_->Running()) {
    throw std::runtime_error("foot did not come up: " + dir().ReadFile("foot.out"));
  }
}

FootTerminal::~FootTerminal() { foot_->Stop(); }

}  // namespace dialmap::e2e
