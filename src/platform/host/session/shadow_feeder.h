// The shadow of the session's screen and the thread that draws the
// session's output into it, so that the relay goes on reading the session
// meanwhile (byte_conveyor.h). Until Start() the output is drawn at once,
// on the caller's thread. From then on the shadow belongs to the feeder's
// thread between a Feed and the wait that follows it; the caller reaches
// it only through Settled(), which waits for that thread to take in
// everything fed first, and the shadow is the caller's from then until it
// feeds more. One caller feeds (the host's main thread).
#pragma once

#include <memory>
#include <string_view>

#include "platform/host/session/byte_conveyor.h"
#include "platform/host/shadow/shadow_engine.h"

namespace dialmap {

class ShadowFeeder {
 public:
  ShadowFeeder(int rows, int cols) : shadow_(rows, cols) {}
  ~ShadowFeeder();  // the thread is joined before the shadow goes
  ShadowFeeder(const ShadowFeeder&) = delete;
  ShadowFeeder& operator=(const ShadowFeeder&) = delete;

  // The thread. Call it after any fork of the session: a threaded
  // process's child may only exec. Throws std::system_error.
  void Start();
  void Feed(std::string_view bytes);
  ShadowEngine& Settled();

  // The thread's backlog is full: stop reading the session until room_fd()
  // becomes readable (TakeRoom() drains it). -1 before Start().
  bool full() const { return conveyor_ && conveyor_->full(); }
  int room_fd() const { return conveyor_ ? conveyor_->room_fd() : -1; }
  void TakeRoom();

 private:
  ShadowEngine shadow_;
  std::unique_ptr<ByteConveyor> conveyor_;
};

}  // namespace dialmap
