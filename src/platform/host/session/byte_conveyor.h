// Bytes handed from the relay to a thread of their own that takes them in
// (the shadow parsing them, the terminal being written to), so that the
// relay goes on reading the session meanwhile. The relay stops reading
// while the backlog is full and polls room_fd() to know when to read
// again. Wait() returns once everything handed over has been taken in:
// only then may the caller touch what the thread works on, until it hands
// over more.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace dialmap {

class ByteConveyor {
 public:
  using Consumer = std::function<void(std::string_view)>;

  // Throws std::system_error when no thread or event descriptor can be
  // had. Start it after any fork of the session: a threaded process's
  // child may only exec.
  ByteConveyor(Consumer consume, size_t max_backlog);
  ~ByteConveyor();  // what is handed over is taken in first
  ByteConveyor(const ByteConveyor&) = delete;
  ByteConveyor& operator=(const ByteConveyor&) = delete;

  void Feed(std::string_view bytes);
  void Wait();
  bool full() const;
  // Nothing handed over is waiting: the caller may take a turn itself.
  bool idle() const;
  // Readable once the backlog has fallen below its limit; TakeRoom()
  // drains it.
  int room_fd() const { return room_fd_; }
  void TakeRoom();

 private:
  void Run();

  Consumer consume_;
  const size_t max_backlog_;
  mutable std::mutex mutex_;
  std::condition_variable work_;
  std::condition_variable done_;
  std::string queue_;     // handed over, not yet taken by the thread
  size_t backlog_ = 0;    // handed over, not yet taken in
  bool stopping_ = false;
  int room_fd_ = -1;
  std::thread thread_;
};

}  // namespace dialmap
