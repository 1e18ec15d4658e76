/*
 * Parses the session's output into the shadow on a worker thread. Feed appends to a queue under
 * the mutex, and Run swaps the whole queue out and parses it with the lock released, so callers
 * aren't held up by parsing. The backlog drops only after parsing, which is what full() and
 * Settled() rely on. An eventfd carries the news of freed room to a poll loop.
 */
#include "platform/host/shadow_feeder.h"

#include <signal.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <system_error>

namespace dialmap {
namespace {

// Signals are the main thread's: its poll wakes for them.
class SignalsBlocked {
 public:
  SignalsBlocked() {
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &previous_);
  }
  ~SignalsBlocked() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

 private:
  sigset_t previous_;
};

}  // namespace

ShadowFeeder::ShadowFeeder(ShadowScreen& shadow) : shadow_(shadow) {
  room_fd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (room_fd_ < 0) throw std::system_error(errno, std::generic_category(), "eventfd");
  const SignalsBlocked blocked;  // the thread starts with this mask
  thread_ = std::thread([this] { Run(); });
}

ShadowFeeder::~ShadowFeeder() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  work_.notify_one();
  thread_.join();
  // Closed after the join, since Run may still write to it while it works off the queue.
  close(room_fd_);
}

void ShadowFeeder::Feed(std::string_view bytes) {
  if (bytes.empty()) return;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    queue_.append(bytes);
    backlog_ += bytes.size();
  }
  work_.notify_one();
}

bool ShadowFeeder::full() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return backlog_ >= kMaxBacklog;
}

void ShadowFeeder::TakeRoom() {
  uint64_t count = 0;
  const ssize_t n = read(room_fd_, &count, sizeof count);
  (void)n;  // nothing to take: fine
}

ShadowScreen& ShadowFeeder::Settled() {
  std::unique_lock<std::mutex> lock(mutex_);
  // An empty queue would not do: it is empty while the thread is still parsing what it took.
  settled_.wait(lock, [this] { return backlog_ == 0; });
  return shadow_;
}

void ShadowFeeder::Run() {
  std::string taken;
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    work_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    if (queue_.empty()) return;  // stopping, with nothing left
    taken.swap(queue_);
    lock.unlock();
    shadow_.Feed(taken);
    lock.lock();
    // Read after relocking, as Feed may have added bytes meanwhile. Only the crossing is
    // signalled: 1,050,000 queued less 1,000,000 parsed passes below 1,048,576 and writes once.
    const bool was_full = backlog_ >= kMaxBacklog;
    backlog_ -= taken.size();
    taken.clear();
    if (was_full && backlog_ < kMaxBacklog) {
      const uint64_t one = 1;
      const ssize_t n = write(room_fd_, &one, sizeof one);
      (void)n;  // a full counter is awake already
    }
    if (backlog_ == 0) settled_.notify_all();
  }
}

}  // namespace dialmap
