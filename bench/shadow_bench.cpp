// The host's work on the child's output: the output filter and the shadow
// screen on coloured scrolling lines, read as a pty gives them (4 KiB at a
// time), in MB/s ("bytes_per_second"); the shadow alone and after the
// filter, the filter alone and the tokenizer alone, each on 1 MB of lines
// over and over; the filter and the shadow also in one pass over 100 MB,
// which no cache holds, as the relay sees it. libvterm's own screen layer
// on the same stream is the yardstick the shadow was built to beat.
#include <benchmark/benchmark.h>

#include <vterm.h>

#include <string>

#include "platform/host/session/output_filter.h"
#include "platform/host/shadow/shadow_engine.h"
#include "platform/host/vt/vt_tokenizer.h"
#include "relay/relay_line.h"

namespace dialmap {
namespace {

constexpr size_t kRead = 4096;

constexpr size_t kMegabyte = size_t{1} << 20;
constexpr size_t kOnePass = 100 * kMegabyte;

// Lines as `ls --color` or a compiler prints them: a few colour changes
// (indexed, 256 and RGB) per line, every line scrolling.
std::string ColouredLines(int cols, size_t size) {
  std::string out;
  out.reserve(size + 512);
  for (int n = 0; out.size() < size; ++n) {
    std::string line = "\x1b[3" + std::to_string(n % 8) + "m" + std::to_string(n) + " \x1b[1m";
    line += "src/platform/host/shadow_engine.cpp\x1b[0m: \x1b[38;5;" + std::to_string(n % 256) + "m";
    line += "warning\x1b[0m: \x1b[48;2;30;30;" + std::to_string(n % 256) + "mcoloured text\x1b[0m ";
    line.append(static_cast<size_t>(n % (cols / 2)), 'x');
    out += line + "\r\n";
  }
  return out;
}

// The relay benchmark's lines: 16 colours, about 80 columns each.
std::string RelayLines(int, size_t size) {
  std::string out;
  out.reserve(size + 512);
  for (int n = 0; out.size() < size; ++n) out += bench::RelayLine(n);
  return out;
}

using Lines = std::string (*)(int cols, size_t size);
constexpr Lines kStreams[] = {&ColouredLines, &RelayLines};

template <typename Feed>
void Stream(benchmark::State& state, const std::string& bytes, Feed feed) {
  for (auto _ : state) {
    for (size_t at = 0; at < bytes.size(); at += kRead) feed(std::string_view(bytes).substr(at, kRead));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

// Arguments: rows, columns, stream (0 mixed colours, 1 the relay's lines).
// What the relay does with a read: through the filter, then the shadow.
void FilterAndShadow(benchmark::State& state, size_t size) {
  const int rows = static_cast<int>(state.range(0));
  const int cols = static_cast<int>(state.range(1));
  const std::string bytes = kStreams[state.range(2)](cols, size);
  OutputFilter filter(31);
  ShadowEngine shadow(rows, cols);
  std::string to_terminal, to_child;
  Stream(state, bytes, [&](std::string_view read) {
    to_terminal.clear();
    filter.Feed(read, to_terminal, to_child);
    shadow.Feed(to_terminal);
  });
}

void BM_FilterAndShadow(benchmark::State& state) { FilterAndShadow(state, kMegabyte); }
BENCHMARK(BM_FilterAndShadow)->ArgsProduct({{25}, {80}, {0, 1}})->ArgsProduct({{50}, {200}, {0, 1}});

void BM_FilterAndShadowOnePass(benchmark::State& state) { FilterAndShadow(state, kOnePass); }
BENCHMARK(BM_FilterAndShadowOnePass)
    ->ArgsProduct({{25}, {80}, {0, 1}})->ArgsProduct({{50}, {200}, {0, 1}})
    ->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ShadowAlone(benchmark::State& state) {
  const std::string bytes = kStreams[state.range(2)](static_cast<int>(state.range(1)), kMegabyte);
  ShadowEngine shadow(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  Stream(state, bytes, [&](std::string_view read) { shadow.Feed(read); });
}
BENCHMARK(BM_ShadowAlone)->ArgsProduct({{25}, {80}, {0, 1}})->ArgsProduct({{50}, {200}, {0, 1}});

// The tokens alone, each looked at, nothing done with them.
void BM_TokenizerAlone(benchmark::State& state) {
  const std::string bytes = kStreams[state.range(2)](static_cast<int>(state.range(1)), kMegabyte);
  VtTokenizer tokenizer;
  VtToken token;
  size_t kinds = 0;
  Stream(state, bytes, [&](std::string_view read) {
    while (tokenizer.Next(read, token)) kinds += static_cast<size_t>(token.kind);
  });
  benchmark::DoNotOptimize(kinds);
}
BENCHMARK(BM_TokenizerAlone)->Args({25, 80, 0})->Args({25, 80, 1});

void BM_FilterAlone(benchmark::State& state) {
  const std::string bytes = kStreams[state.range(2)](static_cast<int>(state.range(1)), kMegabyte);
  OutputFilter filter(31);
  std::string to_terminal, to_child;
  Stream(state, bytes, [&](std::string_view read) {
    to_terminal.clear();
    filter.Feed(read, to_terminal, to_child);
  });
}
BENCHMARK(BM_FilterAlone)->Args({25, 80, 0})->Args({25, 80, 1});

void BM_LibvtermScreenLayer(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  const int cols = static_cast<int>(state.range(1));
  const std::string bytes = kStreams[state.range(2)](cols, kMegabyte);
  VTerm* vt = vterm_new(rows, cols);
  vterm_set_utf8(vt, 1);
  VTermScreen* screen = vterm_obtain_screen(vt);
  vterm_screen_enable_altscreen(screen, 1);
  vterm_screen_reset(screen, 1);
  Stream(state, bytes, [&](std::string_view read) { vterm_input_write(vt, read.data(), read.size()); });
  vterm_free(vt);
}
BENCHMARK(BM_LibvtermScreenLayer)->ArgsProduct({{25}, {80}, {0, 1}})->ArgsProduct({{50}, {200}, {0, 1}});

}  // namespace
}  // namespace dialmap

BENCHMARK_MAIN();
