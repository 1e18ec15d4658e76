/*
 * Draws bytes straight into the shadow until a conveyor exists, then hands them to it.
 */
#include "platform/host/session/shadow_feeder.h"

namespace dialmap {

ShadowFeeder::~ShadowFeeder() { conveyor_.reset(); }

void ShadowFeeder::Start() {
  constexpr size_t kMaxBacklog = 1 << 20;
  // A repeated call keeps the conveyor already running.
  if (conveyor_) return;
  conveyor_ = std::make_unique<ByteConveyor>(
      [this](std::string_view bytes) { shadow_.Feed(bytes); }, kMaxBacklog);
}

void ShadowFeeder::Feed(std::string_view bytes) {
  if (conveyor_) {
    conveyor_->Feed(bytes);
  } else {
    shadow_.Feed(bytes);
  }
}

ShadowEngine& ShadowFeeder::Settled() {
  // Without a conveyor, Feed has drawn everything before returning, so nothing is pending.
  if (conveyor_) conveyor_->Wait();
  return shadow_;
}

void ShadowFeeder::TakeRoom() {
  if (conveyor_) conveyor_->TakeRoom();
}

}  // namespace dialmap
