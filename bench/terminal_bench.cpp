// The terminal back end: what the renderer sends and how fast, and what a
// key wait costs. Counters: "bytes" of one frame; "text" the UTF-8 bytes
// of the page's visible text (rows without trailing blanks), "colour" the
// bytes of its colour changes, "ratio" the other bytes / text (target:
// at most 1.5); for the pane run the bytes of all 35 pages and per page;
// for the idle wait the CPU seconds the waiting thread used in 2 seconds.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "platform/terminal/frame.h"
#include "platform/terminal/terminal_caps.h"
#include "platform/terminal/terminal_screen.h"
#include "screen/pane.h"
#include "screen/primitives.h"
#include "support/headless_program.h"
#include "text/cp437.h"

namespace dialmap {
namespace {

constexpr TerminalSize kTerminal{25, 80};

// A result line as a lookup prints it: emphasised parts in the highlight colour.
void PrintAnswer(Program& p, int n) {
  PrintNormal(p, "The number ", line_mode::kStay);
  PrintHighlight(p, "555-" + std::to_string(1000 + n % 9000), line_mode::kStay);
  PrintNormal(p, " rings in ", line_mode::kStay);
  PrintHighlight(p, n % 2 == 0 ? "VAN NUYS (LOCAL)" : "BURBANK (ZONE2)", line_mode::kEndLine);
}

// A full page of answers, as the page prompt finds it.
struct Page : testing::HeadlessProgram {
  Page() {
    SetBlink(program, 0);
    ClearPane(program);
    for (int n = 0; n < 22; ++n) PrintAnswer(program, n);
    WriteText(program, "Press [P] to print page, any other key to continue", 25, 16,
              TextAttribute(7, 1));
    headless.video.PlaceCursor(25, 66);
  }
  Picture Take() const { return TakePicture(headless.video, kTerminal); }
};

size_t VisibleTextBytes(const VideoMemory& video) {
  size_t bytes = 0;
  for (int row = 1; row <= video.rows(); ++row) {
    std::string line;
    for (int col = 1; col <= VideoMemory::kColumns; ++col) {
      line += static_cast<char>(video.At(row, col).ch);
    }
    line.erase(line.find_last_not_of(' ') + 1);
    bytes += Cp437ToUtf8(line).size();
  }
  return bytes;
}

// The bytes of the SGR sequences (ESC [ ... m) among `bytes`.
size_t ColourBytes(const std::string& bytes) {
  size_t total = 0;
  for (size_t at = bytes.find("\x1b["); at != std::string::npos; at = bytes.find("\x1b[", at + 1)) {
    const size_t end = bytes.find_first_not_of("0123456789;", at + 2);
    if (end != std::string::npos && bytes[end] == 'm') total += end + 1 - at;
  }
  return total;
}

// Argument: the terminal's colours.
void BM_FullPage(benchmark::State& state) {
  const TerminalCaps caps = AnsiTerminalCaps(static_cast<int>(state.range(0)));
  const Page page;
  const Picture picture = page.Take();
  std::string bytes;
  for (auto _ : state) {
    Frame frame = NewFrame(nullptr, picture, caps);
    benchmark::DoNotOptimize(frame);
    bytes = std::move(frame.bytes);
  }
  const size_t text = VisibleTextBytes(page.headless.video);
  const size_t colour = ColourBytes(bytes);
  state.counters["bytes"] = static_cast<double>(bytes.size());
  state.counters["text"] = static_cast<double>(text);
  state.counters["colour"] = static_cast<double>(colour);
  state.counters["ratio"] = static_cast<double>(bytes.size() - colour) / static_cast<double>(text);
}
BENCHMARK(BM_FullPage)->ArgName("colors")->Arg(8)->Arg(16)->Arg(256);

// One cell of a full page changes: a character in the colour of the pen
// the page left in force, or in the other colour; the cursor waits at the
// end of the prompt. Arguments: whether the colour differs, the colours.
void BM_OneCell(benchmark::State& state) {
  const TerminalCaps caps = AnsiTerminalCaps(static_cast<int>(state.range(1)));
  Page page;
  const TerminalState shown = NewFrame(nullptr, page.Take(), caps).state;
  const uint8_t attr = state.range(0) != 0 ? 0x1E : 0x17;
  page.headless.video.SetCell(VideoMemory::IndexOf(12, 60), Cell{'#', attr});
  const Picture next = page.Take();
  size_t bytes = 0;
  for (auto _ : state) {
    Frame frame = NewFrame(&shown, next, caps);
    bytes = frame.bytes.size();
    benchmark::DoNotOptimize(frame);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_OneCell)->ArgNames({"recolour", "colors"})->ArgsProduct({{0, 1}, {8, 256}});

// A display that renders every present the way the terminal back end
// does, keeping only the byte count.
class CountingDisplay : public Display {
 public:
  explicit CountingDisplay(TerminalCaps caps) : caps_(std::move(caps)) {}
  void Present(const VideoMemory& video) override {
    Frame frame = NewFrame(shown_ ? &*shown_ : nullptr, TakePicture(video, kTerminal), caps_);
    bytes_ += frame.bytes.size();
    shown_ = std::move(frame.state);
  }
  bool CanShowRows(int) const override { return true; }
  size_t bytes() const { return bytes_; }

 private:
  TerminalCaps caps_;
  std::optional<TerminalState> shown_;
  size_t bytes_ = 0;
};

// 35 pages of answers through the output pane; each page prompt presents
// its page and takes a key (Esc: the script is empty).
void BM_PaneRun35Pages(benchmark::State& state) {
  constexpr int kPages = 35;
  size_t bytes = 0;
  for (auto _ : state) {
    HeadlessPlatform headless;
    CountingDisplay display(AnsiTerminalCaps(static_cast<int>(state.range(0))));
    Platform platform{headless.video, display,           headless.keyboard,
                      headless.clock, headless.printers, headless.console};
    Program program(platform);
    program.settings = DisplaySettings{14, 7, 1, 25};
    SetBlink(program, 0);
    ClearPane(program);
    for (int n = 0; n < kPages * 23; ++n) PrintAnswer(program, n);
    bytes = display.bytes();
  }
  state.counters["bytes"] = static_cast<double>(bytes);
  state.counters["per_page"] = static_cast<double>(bytes) / kPages;
}
BENCHMARK(BM_PaneRun35Pages)->ArgName("colors")->Arg(256)->Unit(benchmark::kMillisecond);

double ThreadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// A key wait on a pseudo-terminal for 2 seconds, then a key.
void BM_IdleKeyWait(benchmark::State& state) {
  int master = -1;
  int slave = -1;
  winsize size{25, 80, 0, 0};
  if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) {
    state.SkipWithError("no pseudo-terminal");
    return;
  }
  double cpu = 0;
  for (auto _ : state) {
    const Page page;
    TerminalScreen screen(slave, slave, AnsiTerminalCaps(256));
    screen.Present(page.headless.video);
    std::thread waiter([&] {
      const double start = ThreadCpuSeconds();
      screen.NextKey();
      cpu = ThreadCpuSeconds() - start;
    });
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const ssize_t typed = write(master, "x", 1);
    benchmark::DoNotOptimize(typed);
    waiter.join();
  }
  state.counters["cpu_seconds"] = cpu;
  close(master);
  close(slave);
}
BENCHMARK(BM_IdleKeyWait)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

}  // namespace
}  // namespace dialmap

BENCHMARK_MAIN();
