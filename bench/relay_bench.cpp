// The resident copy as a relay: 100 MB of coloured lines through
// `dialmap /R` against the same lines straight into a pty and through
// tmux, at 80 x 25 and 200 x 50; a keystroke's echo through the host and
// without it; the hot key's release to the menu's last byte; and the
// host's CPU while nothing happens. Each figure is one whole session in a
// pty whose "terminal" only reads (see relay/pty_player.h). The hot key
// and the idle CPU are measured twice: from the terminal's kitty key
// events, and from an X server's (Xvfb, the keys pressed by xdotool) for a
// terminal like xterm; the X server's hot key also behind X's input focus,
// for a terminal like Konsole. The kernel's keyboards, which a session
// here cannot have, are measured in process: a pipe for the device, from
// the release to the chord fired.
//
//   relay_bench [--benchmark_filter=...]   (DIALMAP_RELAY_MB=100 by default)
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "e2e/harness/process_stats.h"
#include "platform/host/keys/evdev_key_source.h"
#include "platform/host/keys/focus_gate.h"
#include "platform/host/keys/input_events.h"
#include "platform/host/keys/x11_key_source.h"
#include "platform/host/util/unique_fd.h"
#include "relay/pty_player.h"
#include "relay/relay_line.h"
#include "relay/x_server.h"

namespace dialmap::bench {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

constexpr const char* kTerm = "xterm-kitty";
const std::string kChordDown = "\x1b[57442u\x1b[57441;5u";      // left Ctrl, left Shift
const std::string kChordUp = "\x1b[57441;6:3u\x1b[57442;5:3u";  // Shift, then Ctrl, up
const std::string kEscKey = "\x1b[27u";

// A directory with the sample data, the coloured lines and the scripts.
struct Workspace {
  Workspace() {
    char pattern[] = "/tmp/dialmap-relay-XXXXXX";
    dir = mkdtemp(pattern);
    for (const char* name : {"dialmap.dat", "dmcity.dat"}) {
      fs::copy_file(fs::path(DIALMAP_SAMPLE_DIR) / name, dir / name);
    }
    fs::create_directory(dir / "run");
    fs::permissions(dir / "run", fs::perms::owner_all);
  }
  ~Workspace() { fs::remove_all(dir); }

  // `megabytes` of lines in 16 colours, each about 80 columns.
  std::string Lines(int megabytes) {
    const fs::path path = dir / ("lines-" + std::to_string(megabytes));
    if (fs::exists(path)) return path;
    std::ofstream out(path, std::ios::binary);
    const long long total = megabytes * 1000000LL;
    long long written = 0;
    for (int n = 0; written < total; ++n) {
      const std::string line = bench::RelayLine(n);
      out << line;
      written += static_cast<long long>(line.size());
    }
    return path;
  }
  std::string Script(const std::string& name, const std::string& body) {
    const fs::path path = dir / name;
    std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
    fs::permissions(path, fs::perms::owner_all);
    return path;
  }

  fs::path dir;
};

double Median(std::vector<double> samples) {
  if (samples.empty()) return 0;
  std::nth_element(samples.begin(), samples.begin() + samples.size() / 2, samples.end());
  return samples[samples.size() / 2];
}

Workspace& Work() {
  static Workspace work;
  return work;
}

int RelayMegabytes() {
  const char* mb = std::getenv("DIALMAP_RELAY_MB");
  return mb != nullptr ? std::max(1, std::atoi(mb)) : 100;
}

PlayerOptions Options(std::vector<std::string> argv, int rows, int cols) {
  PlayerOptions options{std::move(argv), {{"TERM", kTerm}}, Work().dir, rows, cols};
  options.env["XDG_RUNTIME_DIR"] = Work().dir / "run";
  return options;
}

PlayerOptions Resident(const std::string& shell, int rows, int cols) {
  PlayerOptions options = Options({DIALMAP_BINARY, "/R"}, rows, cols);
  options.env["SHELL"] = shell;
  return options;
}

// The resident copy in a terminal that answers as xterm does (focus
// reports, no kitty keyboard), on the X server `x`.
PlayerOptions ResidentOnX(const XServer& x, const std::string& shell) {
  PlayerOptions options = Resident(shell, 25, 80);
  options.env["TERM"] = "xterm";
  options.env["DISPLAY"] = x.name();
  options.kitty_keyboard = false;
  return options;
}

enum class Way { kDirect, kHost, kTmux };

PlayerOptions RelayOptions(Way way, const std::string& lines, int rows, int cols) {
  const std::string cat = "cat " + lines;
  switch (way) {
    case Way::kDirect:
      return Options({"/bin/sh", "-c", cat}, rows, cols);
    case Way::kHost:
      return Resident(Work().Script("cat.sh", "exec " + cat), rows, cols);
    case Way::kTmux:
      return Options({"tmux", "-f", "/dev/null", "-L", "dialmap-relay-bench", "new-session", cat},
                     rows, cols);
  }
  return {};
}

void BM_Relay(benchmark::State& state, Way way) {
  const int rows = static_cast<int>(state.range(0));
  const int cols = static_cast<int>(state.range(1));
  const int megabytes = RelayMegabytes();
  const std::string lines = Work().Lines(megabytes);
  if (way == Way::kTmux && std::system("command -v tmux >/dev/null") != 0) {
    state.SkipWithError("tmux is not installed");
    return;
  }
  double cpu = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    PtyPlayer player(RelayOptions(way, lines, rows, cols));
    player.Drain();
    cpu = player.Finish();
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
  }
  state.SetBytesProcessed(state.iterations() * megabytes * 1000000LL);
  state.counters["cpu_s_per_MB"] = cpu / megabytes;
}

// A byte typed, the same byte echoed by a program in raw mode.
void BM_Echo(benchmark::State& state, bool host) {
  const std::string echo = "stty raw -echo; echo ready; exec cat";
  PtyPlayer player(host ? Resident(Work().Script("echo.sh", echo), 25, 80)
                        : Options({"/bin/sh", "-c", echo}, 25, 80));
  if (!player.WaitFor("ready", milliseconds(5000))) {
    state.SkipWithError("the echo program did not start");
    return;
  }
  player.WaitQuiet(milliseconds(100));
  std::vector<double> samples;
  for (auto _ : state) {
    const auto start = Clock::now();
    player.Type(host ? "\x1b[120u" : "x");  // with the kitty flags pushed, x is an event
    if (!player.WaitFor("x", milliseconds(2000))) {
      state.SkipWithError("no echo");
      return;
    }
    samples.push_back(std::chrono::duration<double>(Clock::now() - start).count());
    state.SetIterationTime(samples.back());
  }
  state.counters["median_us"] = Median(samples) * 1e6;
}

// Ctrl and Shift down, then up: from the release to the menu's last byte.
void BM_ChordToMenu(benchmark::State& state) {
  PtyPlayer player(Resident(Work().Script("idle.sh", "echo ready; exec sleep 1000"), 25, 80));
  if (!player.WaitFor("ready", milliseconds(5000))) {
    state.SkipWithError("the resident copy did not start");
    return;
  }
  player.WaitQuiet(milliseconds(100));
  std::vector<double> samples;
  for (auto _ : state) {
    player.Type(kChordDown);
    const auto released = Clock::now();
    player.Type(kChordUp);
    if (!player.WaitFor("Exit to DOS", milliseconds(2000))) {
      state.SkipWithError("no menu");
      return;
    }
    const auto last = player.WaitQuiet(milliseconds(30));
    samples.push_back(std::chrono::duration<double>(last - released).count());
    state.SetIterationTime(samples.back());
    player.Type(kEscKey);
    player.WaitQuiet(milliseconds(30));
  }
  state.counters["median_ms"] = Median(samples) * 1e3;
}

// The first release among the keys pressed, as the X server reports it to
// a connection of our own: the host's gets the same event at that moment.
std::optional<Clock::time_point> WaitForRelease(X11KeySource& observer) {
  std::vector<ChordInput> inputs;
  for (;;) {
    pollfd readable{observer.fd(), POLLIN, 0};
    if (poll(&readable, 1, 2000) != 1) return std::nullopt;
    const Clock::time_point now = Clock::now();
    inputs.clear();
    if (!observer.Read(inputs)) return std::nullopt;
    for (const ChordInput& input : inputs) {
      if (input.kind == ChordInput::Kind::kChordKey && !input.pressed) return now;
    }
  }
}

// What gates the chord from the X server: the terminal's focus reports
// (xterm), or X's input focus on the terminal's window (WINDOWID), asked
// at the release, for a terminal that does not answer the mode query
// (Konsole, st, Alacritty).
enum class XGate { kFocusReports, kXInputFocus };

// The same from the X server: left Ctrl and left Shift down, Shift up
// (the chord fires), Ctrl up; Esc from the terminal.
void BM_ChordToMenuX11(benchmark::State& state, XGate gate) {
  if (!XServer::Installed()) {
    state.SkipWithError("Xvfb or xdotool is not installed");
    return;
  }
  const XServer x;
  const FocusedWindow window(x);
  PlayerOptions options = ResidentOnX(x, Work().Script("idle.sh", "echo ready; exec sleep 1000"));
  if (gate == XGate::kXInputFocus) {
    options.answers_focus_mode = false;
    options.env["WINDOWID"] = window.id();
  }
  PtyPlayer player(options);
  X11Failure failure = X11Failure::kNone;
  const std::unique_ptr<X11KeySource> observer = X11KeySource::Open(x.name(), failure);
  if (!observer || !player.WaitFor("ready", milliseconds(5000))) {
    state.SkipWithError("the resident copy did not start on the X server");
    return;
  }
  player.WaitQuiet(milliseconds(100));
  std::vector<double> samples;
  for (auto _ : state) {
    std::vector<ChordInput> earlier;
    observer->Read(earlier);  // the last round's Ctrl release
    const pid_t keys = x.StartXdotool({"keydown", "37", "keydown", "50", "keyup", "50", "keyup", "37"});
    const std::optional<Clock::time_point> released = WaitForRelease(*observer);
    const bool menu = released && player.WaitFor("Exit to DOS", milliseconds(2000));
    const auto last = player.WaitQuiet(milliseconds(30));
    if (!XServer::Reap(keys) || !menu) {
      state.SkipWithError("no menu");
      return;
    }
    samples.push_back(std::chrono::duration<double>(last - *released).count());
    state.SetIterationTime(samples.back());
    player.Type("\x1b");
    player.WaitFor("\x1b[?1049l", milliseconds(2000));
    player.WaitQuiet(milliseconds(30));
  }
  state.counters["median_ms"] = Median(samples) * 1e3;
}

// The kernel's keyboards as the source of the hot key, a pipe standing in
// for the device (no /dev/input is needed): from the release written to
// the chord fired, as the host's loop does it (poll, read, the gate). The
// menu that follows is drawn as from any other source (BM_ChordToMenu).
void BM_ChordFromDevice(benchmark::State& state) {
  int fds[2];
  if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0) {
    state.SkipWithError("no pipe");
    return;
  }
  const UniqueFd device(fds[1]);
  std::vector<UniqueFd> read_ends;
  read_ends.emplace_back(fds[0]);
  EvdevKeySource source(std::move(read_ends));
  FocusGate gate;
  HotKeyChord chord;
  std::vector<ChordInput> inputs;
  std::vector<double> samples;
  for (auto _ : state) {
    const std::string down = testing::KeyEvents({{KEY_LEFTCTRL, 1}, {KEY_LEFTSHIFT, 1}});
    const std::string up = testing::KeyEvents({{KEY_LEFTSHIFT, 0}, {KEY_LEFTCTRL, 0}});
    if (write(device.get(), down.data(), down.size()) != static_cast<ssize_t>(down.size())) break;
    const auto released = Clock::now();
    if (write(device.get(), up.data(), up.size()) != static_cast<ssize_t>(up.size())) break;
    bool fired = false;
    while (!fired) {
      pollfd readable{source.fd(), POLLIN, 0};
      if (poll(&readable, 1, 2000) != 1) break;
      gate.BeginRound();
      inputs.clear();
      source.Read(inputs);
      for (const ChordInput& input : inputs) fired = gate.Pass(input, chord) || fired;
    }
    if (!fired) {
      state.SkipWithError("the chord did not fire");
      return;
    }
    samples.push_back(std::chrono::duration<double>(Clock::now() - released).count());
    state.SetIterationTime(samples.back());
    chord.Reset();
  }
  state.counters["median_ms"] = Median(samples) * 1e3;
}

// The host's own CPU seconds over two seconds of nothing, with the hot key
// from the terminal or from an X server.
void BM_IdleCpu(benchmark::State& state, bool x11) {
  std::optional<XServer> x;
  if (x11 && !XServer::Installed()) {
    state.SkipWithError("Xvfb or xdotool is not installed");
    return;
  }
  if (x11) x.emplace();
  const std::string shell = Work().Script("idle2.sh", "echo ready; exec sleep 1000");
  PtyPlayer player(x ? ResidentOnX(*x, shell) : Resident(shell, 25, 80));
  player.WaitFor("ready", milliseconds(5000));
  player.WaitQuiet(milliseconds(100));
  auto cpu_seconds = [&] { return e2e::CpuSeconds(player.pid()).value_or(0.0); };
  for (auto _ : state) {
    const double before = cpu_seconds();
    const auto start = Clock::now();
    usleep(2000000);
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    state.counters["cpu_s"] = cpu_seconds() - before;
  }
}

void Sizes(benchmark::internal::Benchmark* b) {
  b->Args({25, 80})->Args({50, 200})->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
}

BENCHMARK_CAPTURE(BM_Relay, direct, Way::kDirect)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_Relay, dialmap_host, Way::kHost)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_Relay, tmux, Way::kTmux)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_Echo, direct, false)->UseManualTime()->Iterations(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Echo, dialmap_host, true)->UseManualTime()->Iterations(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChordToMenu)->UseManualTime()->Iterations(50)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ChordToMenuX11, focus_reports, XGate::kFocusReports)
    ->UseManualTime()->Iterations(50)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ChordToMenuX11, x_input_focus, XGate::kXInputFocus)
    ->UseManualTime()->Iterations(50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChordFromDevice)->UseManualTime()->Iterations(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_IdleCpu, kitty, false)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_IdleCpu, x11, true)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace dialmap::bench

BENCHMARK_MAIN();
