// Keys read from a file descriptor that is not a terminal (standard input
// fed by a pipe or a file), decoded like terminal input. At the end of the
// input, or when the descriptor is a terminal that we do not own, every
// wait is answered at once with Esc.
#pragma once

#include <deque>

#include "platform/key_parser.h"
#include "platform/keyboard.h"

namespace dialmap {

class StreamKeyboard : public Keyboard {
 public:
  explicit StreamKeyboard(int fd);
  Key NextKey() override;

 private:
  bool ReadMore();

  int fd_;
  bool ended_;
  KeyParser parser_{KeySource::kPipe};
  std::deque<Key> keys_;
};

}  // namespace dialmap
