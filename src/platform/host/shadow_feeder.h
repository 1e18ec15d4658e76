// The shadow's input on a thread of its own: parsing the session's output
// costs about as much as relaying it, so the relay hands each chunk over
// and goes on while the shadow takes it in. The relay stops reading the
// session while the backlog is full (kMaxBacklog) and polls room_fd() to
// know when to read again. Whoever looks at the shadow or changes it
// first asks for it Settled(): that waits until everything handed over is
// in, and the shadow is the caller's alone until the next Feed.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "platform/host/shadow_screen.h"

namespace dialmap {

class ShadowFeeder {
 public:
  static constexpr size_t kMaxBacklog = 1 << 20;

  // Throws std::system_error when no thread or event descriptor can be had.
  explicit ShadowFeeder(ShadowScreen& shadow);
  ~ShadowFeeder();  // takes in what is left, then ends the thread
  ShadowFeeder(const ShadowFeeder&) = delete;
  ShadowFeeder& operator=(const ShadowFeeder&) = delete;

  void Feed(std::string_view bytes);
  bool full() const;
  // Readable once the backlog has fallen below kMaxBacklog; drained by
  // TakeRoom().
  int room_fd() const { return room_fd_; }
  void TakeRoom();

  ShadowScreen& Settled();

 private:
  void Run();

  ShadowScreen& shadow_;
  mutable std::mutex mutex_;
  std::condition_variable work_;
  std::condition_variable settled_;
  std::string queue_;     // handed over, not yet taken by the thread
  size_t backlog_ = 0;    // handed over, not yet in the shadow
  bool stopping_ = false;
  int room_fd_ = -1;
  std::thread thread_;
};

}  // namespace dialmap
