#include "e2e/harness/kitty_flag_stacks.h"

#include <algorithm>

namespace dialmap::e2e {
namespace {

// The protocol's flags fit in seven bits; kitty keeps no more.
constexpr int kFlagBits = 0x7F;

}  // namespace

int KittyFlagStacks::Current(ScreenBuffer screen) const {
  const std::vector<uint8_t>& stack = Stack(screen);
  return stack.empty() ? 0 : stack.back();
}

size_t KittyFlagStacks::Pushes(ScreenBuffer screen) const {
  const std::vector<uint8_t>& stack = Stack(screen);
  return stack.empty() ? 0 : stack.size() - 1;
}

// As in kitty, the first push also keeps the flags in force before it (0)
// as the bottom entry, so that popping it gives them back.
void KittyFlagStacks::Push(ScreenBuffer screen, int flags) {
  std::vector<uint8_t>& stack = Stack(screen);
  if (stack.empty()) stack.push_back(0);
  if (stack.size() == kMaxDepth) stack.erase(stack.begin());
  stack.push_back(static_cast<uint8_t>(flags & kFlagBits));
}

void KittyFlagStacks::Pop(ScreenBuffer screen, int count) {
  std::vector<uint8_t>& stack = Stack(screen);
  const size_t popped = std::min(stack.size(), static_cast<size_t>(std::max(count, 0)));
  stack.resize(stack.size() - popped);
}

void KittyFlagStacks::Set(ScreenBuffer screen, int flags, int mode) {
  std::vector<uint8_t>& stack = Stack(screen);
  if (stack.empty()) stack.push_back(0);
  const auto bits = static_cast<uint8_t>(flags & kFlagBits);
  uint8_t& top = stack.back();
  if (mode == 1) top = bits;
  if (mode == 2) top |= bits;
  if (mode == 3) top &= static_cast<uint8_t>(~bits);
}

void KittyFlagStacks::Reset() {
  for (std::vector<uint8_t>& stack : stacks_) stack.clear();
}

}  // namespace dialmap::e2e
