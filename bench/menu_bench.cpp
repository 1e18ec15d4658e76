// The main menu: drawing it into the video memory, and what the terminal
// renderer sends for it. "bytes" is the size of one frame: the menu drawn
// on an unknown terminal, the menu drawn again over an item's cleared
// screen, and the selection bar moved by one item.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "menu/main_menu.h"
#include "menu/menu_screen.h"
#include "platform/terminal/frame.h"
#include "platform/terminal/terminal_caps.h"
#include "screen/primitives.h"
#include "support/headless_program.h"

namespace dialmap {
namespace {

struct MenuBench : testing::HeadlessProgram {
  explicit MenuBench(int16_t rows) {
    program.settings.rows = rows;
    video().SetTextMode(rows);
  }
  Picture Take() { return TakePicture(video(), TerminalSize{program.settings.rows, 80}); }
  int16_t top() const { return MenuTopRow(program.settings.rows); }
};

void BM_DrawMenu(benchmark::State& state) {
  MenuBench b(static_cast<int16_t>(state.range(0)));
  for (auto _ : state) {
    ShowMainMenu(b.program);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_DrawMenu)->Arg(25)->Arg(43)->Arg(50);

void BM_MoveBar(benchmark::State& state) {
  MenuBench b(25);
  ShowMainMenu(b.program);
  char at = '1';
  for (auto _ : state) {
    HideBar(b.program, b.top(), at);
    at = at == '1' ? '2' : '1';
    ShowBar(b.program, b.top(), at);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_MoveBar);

enum FrameKind { kFirstDraw, kRedrawOverItem, kBarMove };

// The state of the terminal before the frame, and the picture it is to show.
struct FramePair {
  TerminalState before;
  bool known = true;
  Picture next;
};

FramePair MakeFramePair(FrameKind kind, int16_t rows, const TerminalCaps& caps) {
  MenuBench b(rows);
  FramePair pair;
  if (kind == kRedrawOverItem) ClearPane(b.program);
  if (kind == kBarMove) ShowMainMenu(b.program);
  pair.known = kind != kFirstDraw;
  pair.before = NewFrame(nullptr, b.Take(), caps).state;
  if (kind == kBarMove) {
    HideBar(b.program, b.top(), '1');
    ShowBar(b.program, b.top(), '2');
  } else {
    ShowMainMenu(b.program);
  }
  pair.next = b.Take();
  return pair;
}

// Arguments: the kind of frame, the screen rows, the terminal's colours.
void BM_MenuFrame(benchmark::State& state) {
  const TerminalCaps caps = AnsiTerminalCaps(static_cast<int>(state.range(2)));
  const FramePair pair = MakeFramePair(static_cast<FrameKind>(state.range(0)),
                                       static_cast<int16_t>(state.range(1)), caps);
  size_t bytes = 0;
  for (auto _ : state) {
    Frame frame = NewFrame(pair.known ? &pair.before : nullptr, pair.next, caps);
    bytes = frame.bytes.size();
    benchmark::DoNotOptimize(frame);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_MenuFrame)
    ->ArgNames({"kind", "rows", "colors"})
    ->ArgsProduct({{kFirstDraw, kRedrawOverItem, kBarMove}, {25, 50}, {16, 256}});

}  // namespace
}  // namespace dialmap

BENCHMARK_MAIN();
