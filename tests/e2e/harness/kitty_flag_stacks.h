// The kitty keyboard flags a terminal keeps for the program: one stack per
// screen buffer, as kitty keeps them (eight entries, the oldest dropped by a
// push onto a full stack, a pop past the bottom leaving the flags 0, a set
// changing the top entry, a full reset emptying both).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace dialmap::e2e {

enum class ScreenBuffer { kMain = 0, kAlternate = 1 };

class KittyFlagStacks {
 public:
  static constexpr size_t kMaxDepth = 8;

  // The flags in force on the buffer: its top entry, 0 when empty.
  int Current(ScreenBuffer screen) const;
  // Pushes not yet popped on the buffer.
  size_t Pushes(ScreenBuffer screen) const;

  void Push(ScreenBuffer screen, int flags);
  void Pop(ScreenBuffer screen, int count);
  // mode 1: the flags as given; 2: these bits added; 3: these bits removed.
  void Set(ScreenBuffer screen, int flags, int mode);
  void Reset();

 private:
  std::vector<uint8_t>& Stack(ScreenBuffer screen) { return stacks_[static_cast<size_t>(screen)]; }
  const std::vector<uint8_t>& Stack(ScreenBuffer screen) const {
    return stacks_[static_cast<size_t>(screen)];
  }

  std::array<std::vector<uint8_t>, 2> stacks_;
};

}  // namespace dialmap::e2e
