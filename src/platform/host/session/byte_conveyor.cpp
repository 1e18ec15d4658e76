#include "platform/host/session/byte_conveyor.h"

#include <signal.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <system_error>
#include <utility>

namespace dialmap {

ByteConveyor::ByteConveyor(Consumer consume, size_t max_backlog)
    : consume_(std::move(consume)), max_backlog_(max_backlog) {
  room_fd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (room_fd_ < 0) throw std::system_error(errno, std::generic_category(), "eventfd");
  // Signals are the main thread's (its poll wakes for them): the thread
  // starts with them blocked, but for those a fault of its own raises,
  // whose handler must still give the terminal back.
  sigset_t all;
  sigset_t previous;
  sigfillset(&all);
  for (int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP}) sigdelset(&all, fault);
  pthread_sigmask(SIG_BLOCK, &all, &previous);
  thread_ = std::thread([this] { Run(); });
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

ByteConveyor::~ByteConveyor() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  work_.notify_one();
  thread_.join();
  close(room_fd_);
}

void ByteConveyor::Feed(std::string_view bytes) {
  if (bytes.empty()) return;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    queue_.append(bytes);
    backlog_ += bytes.size();
  }
  work_.notify_one();
}

void ByteConveyor::Wait() {
  std::unique_lock<std::mutex> lock(mutex_);
  done_.wait(lock, [this] { return backlog_ == 0; });
}

bool ByteConveyor::full() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return backlog_ >= max_backlog_;
}

bool ByteConveyor::idle() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return backlog_ == 0;
}

void ByteConveyor::TakeRoom() {
  uint64_t count = 0;
  const ssize_t n = read(room_fd_, &count, sizeof count);
  (void)n;  // nothing to take: fine
}

void ByteConveyor::Run() {
  std::string taken;
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    work_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    if (queue_.empty()) return;  // stopping, with nothing left
    taken.swap(queue_);
    lock.unlock();
    consume_(taken);
    lock.lock();
    const bool was_full = backlog_ >= max_backlog_;
    backlog_ -= taken.size();
    taken.clear();
    if (was_full && backlog_ < max_backlog_) {
      const uint64_t one = 1;
      const ssize_t n = write(room_fd_, &one, sizeof one);
      (void)n;  // a full counter is awake already
    }
    if (backlog_ == 0) done_.notify_all();
  }
}

}  // namespace dialmap
