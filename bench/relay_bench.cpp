// The resident copy as a relay, each figure one whole session in a pty
// whose "terminal" only reads (see relay/pty_player.h), against the same
// program straight on the pty and through dtach, tmux and GNU screen
// (relay/relay_ways.h): 100 MB of coloured lines at 80 x 25 and 200 x 50,
// with the CPU the host and the session's program use per MB; a
// keystroke's echo; the memory of a session at rest. Then the host alone:
// the hot key's release to the menu's last byte and Esc in the menu to
// the session's screen back (with the session on the main screen, and on
// a full alternate screen that is repainted from the shadow); the host's
// CPU while nothing happens. The hot key and the idle CPU are measured
// twice: from the terminal's kitty key events, and from an X server's
// (Xvfb, the keys pressed by xdotool) for a terminal like xterm; the X
// server's hot key also behind X's input focus, for a terminal like
// Konsole. The kernel's keyboards, which a session here cannot have, are
// measured in process: a pipe for the device, from the release to the
// chord fired.
//
//   relay_bench [--benchmark_filter=...]   (DIALMAP_RELAY_MB=100 by default)
//
// bench/relay_figures.sh runs it interleaved, several times, and prints
// the medians and the ratios to the direct run.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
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
#include "relay/processes.h"
#include "relay/pty_player.h"
#include "relay/relay_ways.h"
#include "relay/workspace.h"
#include "relay/x_server.h"

namespace dialmap::bench {
namespace {

using std::chrono::milliseconds;

const std::string kChordDown = "\x1b[57442u\x1b[57441;5u";      // left Ctrl, left Shift
const std::string kChordUp = "\x1b[57441;6:3u\x1b[57442;5:3u";  // Shift, then Ctrl, up
const std::string kEscKey = "\x1b[27u";
const std::string kIdle = "echo ready; exec sleep 1000";

double Median(std::vector<double> samples) {
  if (samples.empty()) return 0;
  std::nth_element(samples.begin(), samples.begin() + samples.size() / 2, samples.end());
  return samples[samples.size() / 2];
}

double Seconds(Clock::duration duration) { return std::chrono::duration<double>(duration).count(); }

int RelayMegabytes() {
  const char* mb = std::getenv("DIALMAP_RELAY_MB");
  return mb != nullptr ? std::max(1, std::atoi(mb)) : 100;
}

// Declared before a session's player: once the player has ended its
// client, the way's server goes too.
struct ServersEnded {
  ~ServersEnded() { EndServers(); }
};


// The CPU of the way's own process and of what it reaped, per MB: the
// host and the session's program (for a direct run the program alone).
// The servers of dtach, tmux and screen are no children of ours.
void CpuCounters(benchmark::State& state, Way way, const e2e::CpuTimes& cpu, int megabytes) {
  if (way != Way::kDirect && way != Way::kHost) return;
  const double mb = megabytes;
  const char* own = way == Way::kDirect ? "program_ms_per_MB" : "host_ms_per_MB";
  state.counters[own] = (cpu.user + cpu.system) * 1e3 / mb;
  state.counters[way == Way::kDirect ? "program_sys_ms_per_MB" : "host_sys_ms_per_MB"] = cpu.system * 1e3 / mb;
  if (way == Way::kHost) state.counters["program_ms_per_MB"] = (cpu.children_user + cpu.children_system) * 1e3 / mb;
}

void BM_Relay(benchmark::State& state, const WayInfo& way) {
  const int rows = static_cast<int>(state.range(0));
  const int cols = static_cast<int>(state.range(1));
  const int megabytes = RelayMegabytes();
  const std::string lines = Work().Lines(megabytes);
  e2e::CpuTimes cpu;
  for (auto _ : state) {
    const auto start = Clock::now();
    const ServersEnded ended;
    PtyPlayer player(WayOptions(way, "exec cat " + lines, rows, cols));
    player.Drain();
    cpu = player.Finish();
    state.SetIterationTime(Seconds(Clock::now() - start));
  }
  state.SetBytesProcessed(state.iterations() * megabytes * 1000000LL);
  CpuCounters(state, way.way, cpu, megabytes);
}

// A byte typed, the same byte echoed by a program in raw mode.
void BM_Echo(benchmark::State& state, const WayInfo& way) {
  const ServersEnded ended;
  PtyPlayer player(WayOptions(way, "stty raw -echo; echo ready; exec cat", 25, 80));
  if (!player.WaitFor("ready", milliseconds(5000))) {
    state.SkipWithError("the echo program did not start");
    return;
  }
  player.WaitQuiet(milliseconds(100));
  const std::string key = KeyBytes(way.way, 'x');
  std::vector<double> samples;
  for (auto _ : state) {
    const auto start = Clock::now();
    player.Type(key);
    if (!player.WaitFor("x", milliseconds(2000))) {
      state.SkipWithError("no echo");
      return;
    }
    samples.push_back(Seconds(Clock::now() - start));
    state.SetIterationTime(samples.back());
  }
  state.counters["median_us"] = Median(samples) * 1e6;
}

// A session at rest: the memory of every process the way adds to the
// shell's (the host; dtach's, tmux's, screen's client and server).
void BM_IdleMemory(benchmark::State& state, const WayInfo& way) {
  const ServersEnded ended;
  PtyPlayer player(WayOptions(way, kIdle, 25, 80));
  if (!player.WaitFor("ready", milliseconds(5000))) {
    state.SkipWithError("the session did not start");
    return;
  }
  player.WaitQuiet(milliseconds(300));
  Memory memory;
  for (auto _ : state) {
    const auto start = Clock::now();
    memory = {};
    if (way.way == Way::kHost) {
      memory = MemoryOf(player.pid());
    } else {
      for (pid_t pid : ProcessesNaming(Work().dir.string())) memory += MemoryOf(pid);
    }
    state.SetIterationTime(Seconds(Clock::now() - start));
  }
  state.counters["rss_MB"] = memory.rss_kb / 1024.0;
  state.counters["pss_MB"] = memory.pss_kb / 1024.0;
}

// The session's program for the menu benchmarks: at rest on the main
// screen, or on the alternate screen, filled with coloured text.
std::string MenuSession(bool alternate) {
  if (!alternate) return kIdle;
  return "printf '\\033[?1049h'; i=0; while [ $i -lt 25 ]; do "
         "printf '\\033[3%dm%03d the quick brown fox jumps over the lazy dog 0123456789 abcdefghij\\r\\n' "
         "$((i % 8)) $i; i=$((i + 1)); done; " + kIdle;
}

// Ctrl and Shift down, then up: from the release to the menu's last
// byte; then Esc: from the key to the last byte of the session's screen.
void BM_ChordToMenu(benchmark::State& state) {
  const bool alternate = state.range(0) != 0;
  PtyPlayer player(ResidentOptions(DIALMAP_BINARY, Work().Script("menu.sh", MenuSession(alternate)), 25, 80));
  if (!player.WaitFor("ready", milliseconds(5000))) {
    state.SkipWithError("the resident copy did not start");
    return;
  }
  player.WaitQuiet(milliseconds(100));
  std::vector<double> to_menu, restore;
  for (auto _ : state) {
    player.Type(kChordDown);
    const auto released = Clock::now();
    player.Type(kChordUp);
    if (!player.WaitFor("Exit to DOS", milliseconds(2000))) {
      state.SkipWithError("no menu");
      return;
    }
    to_menu.push_back(Seconds(player.WaitQuiet(milliseconds(30)) - released));
    state.SetIterationTime(to_menu.back());
    const auto escape = Clock::now();
    player.Type(kEscKey);
    restore.push_back(Seconds(player.WaitQuiet(milliseconds(30)) - escape));
  }
  state.counters["median_ms"] = Median(to_menu) * 1e3;
  state.counters["restore_median_ms"] = Median(restore) * 1e3;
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

// The resident copy in a terminal that answers as xterm does (focus
// reports, no kitty keyboard), on the X server `x`.
PlayerOptions ResidentOnX(const XServer& x, const std::string& shell) {
  PlayerOptions options = ResidentOptions(DIALMAP_BINARY, shell, 25, 80);
  options.env["TERM"] = "xterm";
  options.env["DISPLAY"] = x.name();
  options.kitty_keyboard = false;
  return options;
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
  PlayerOptions options = ResidentOnX(x, Work().Script("idle.sh", kIdle));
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
    samples.push_back(Seconds(last - *released));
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
  const std::string down = testing::KeyEvents({{KEY_LEFTCTRL, 1}, {KEY_LEFTSHIFT, 1}});
  const std::string up = testing::KeyEvents({{KEY_LEFTSHIFT, 0}, {KEY_LEFTCTRL, 0}});
  for (auto _ : state) {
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
    samples.push_back(Seconds(Clock::now() - released));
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
  const std::string shell = Work().Script("idle2.sh", kIdle);
  PtyPlayer player(x ? ResidentOnX(*x, shell) : ResidentOptions(DIALMAP_BINARY, shell, 25, 80));
  player.WaitFor("ready", milliseconds(5000));
  player.WaitQuiet(milliseconds(100));
  auto cpu_seconds = [&] { return e2e::CpuSeconds(player.pid()).value_or(0.0); };
  for (auto _ : state) {
    const double before = cpu_seconds();
    const auto start = Clock::now();
    usleep(2000000);
    state.SetIterationTime(Seconds(Clock::now() - start));
    state.counters["cpu_s"] = cpu_seconds() - before;
  }
}

void RegisterAll() {
  using benchmark::RegisterBenchmark;
  for (const WayInfo& info : Ways()) {
    const std::string& name = info.name;
    RegisterBenchmark(("BM_Relay/" + name).c_str(), BM_Relay, info)
        ->Args({25, 80})->Args({50, 200})->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
    RegisterBenchmark(("BM_Echo/" + name).c_str(), BM_Echo, info)
        ->UseManualTime()->Iterations(2000)->Unit(benchmark::kMicrosecond);
    if (info.way == Way::kDirect) continue;
    RegisterBenchmark(("BM_IdleMemory/" + name).c_str(), BM_IdleMemory, info)
        ->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
  }
  RegisterBenchmark("BM_ChordToMenu", BM_ChordToMenu)
      ->ArgName("alternate")->Arg(0)->Arg(1)->UseManualTime()->Iterations(50)->Unit(benchmark::kMillisecond);
  RegisterBenchmark("BM_ChordToMenuX11/focus_reports", BM_ChordToMenuX11, XGate::kFocusReports)
      ->UseManualTime()->Iterations(50)->Unit(benchmark::kMillisecond);
  RegisterBenchmark("BM_ChordToMenuX11/x_input_focus", BM_ChordToMenuX11, XGate::kXInputFocus)
      ->UseManualTime()->Iterations(50)->Unit(benchmark::kMillisecond);
  RegisterBenchmark("BM_ChordFromDevice", BM_ChordFromDevice)
      ->UseManualTime()->Iterations(1000)->Unit(benchmark::kMicrosecond);
  RegisterBenchmark("BM_IdleCpu/kitty", BM_IdleCpu, false)
      ->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
  RegisterBenchmark("BM_IdleCpu/x11", BM_IdleCpu, true)
      ->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
}

}  // namespace
}  // namespace dialmap::bench

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  dialmap::bench::RegisterAll();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
