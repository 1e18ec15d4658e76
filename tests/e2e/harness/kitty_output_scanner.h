// Finds, in what a program writes to its terminal, the controls of the kitty
// keyboard protocol (CSI ? u query, CSI > flags u push, CSI < count u pop,
// CSI = flags ; mode u set) and the full reset (ESC c) that clears its
// flags, so that a terminal emulator can act on them in stream order and
// keep them from libvterm, which misreads some of them. Sequences may be cut
// anywhere between calls; everything else passes through unchanged.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace dialmap::e2e {

struct KittyControl {
  enum class Kind { kQuery, kPush, kPop, kSet, kReset };
  Kind kind = Kind::kQuery;
  int value = 0;  // push, set: the flags; pop: the count
  int mode = 1;   // set: 1 assign, 2 add, 3 remove
  bool operator==(const KittyControl&) const = default;
};

class KittyOutputScanner {
 public:
  using PassSink = std::function<void(std::string_view)>;
  using ControlSink = std::function<void(const KittyControl&)>;

  // Bytes for the rest of the terminal go to `pass`, each control to
  // `control`, in the order they came. A reset is passed on too, before it
  // is reported. An unfinished sequence is held for the next call.
  void Feed(std::string_view bytes, const PassSink& pass, const ControlSink& control);

 private:
  enum class State { kGround, kEscape, kCsi };
  // One byte after an ESC.
  void Step(char c, const PassSink& pass, const ControlSink& control);
  // The held CSI ... u is one of ours: reported, true.
  bool TakeControl(const ControlSink& control);

  State state_ = State::kGround;
  std::string held_;  // an escape sequence not yet complete
};

}  // namespace dialmap::e2e
