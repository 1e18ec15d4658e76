// Keys from a script, for tests. Once the script is used up every wait is
// answered with Esc, which ends every loop of the program.
#pragma once

#include <deque>
#include <functional>
#include <string_view>

#include "platform/keyboard.h"

namespace dialmap {

class ScriptedKeyboard : public Keyboard {
 public:
  // Each character of `text` as one key.
  void Type(std::string_view text) {
    for (char c : text) keys_.push_back(key::Char(c));
  }
  void Press(Key k) { keys_.push_back(std::move(k)); }

  // Called at every wait, before the key is taken: lets a test look at the
  // screen the user would see at that moment.
  void OnWait(std::function<void()> observer) { observer_ = std::move(observer); }

  Key NextKey() override {
    if (observer_) observer_();
    if (keys_.empty()) {
      ++waits_after_end_;
      return key::Char(key::kEsc);
    }
    Key k = std::move(keys_.front());
    keys_.pop_front();
    return k;
  }

  size_t remaining() const { return keys_.size(); }
  int waits_after_end() const { return waits_after_end_; }

 private:
  std::deque<Key> keys_;
  std::function<void()> observer_;
  int waits_after_end_ = 0;
};

}  // namespace dialmap
