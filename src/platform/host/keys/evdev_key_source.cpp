#include "platform/host/keys/evdev_key_source.h"

#include <linux/input.h>
#include <sys/epoll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <span>
#include <system_error>

#include "platform/host/keys/evdev_key_decoder.h"

namespace dialmap {
namespace {

constexpr size_t kEventsPerRead = 64;
constexpr int kReadyPerWait = 16;

}  // namespace

struct EvdevKeySource::Device {
  UniqueFd fd;
  EvdevKeyDecoder decoder;
  // Events come whole from a device; a stream standing in for one may cut
  // them: the bytes of a cut event wait here for the rest.
  std::array<char, sizeof(input_event) * kEventsPerRead> buffer{};
  size_t held = 0;

  // The device's key state as EVIOCGKEY tells it; nothing from a stream.
  void Resync(std::vector<ChordInput>& out) {
    std::array<uint8_t, kKeyStateBytes> state{};
    const bool known = ioctl(fd.get(), EVIOCGKEY(state.size()), state.data()) >= 0;
    decoder.Resync(known ? std::span<const uint8_t>(state) : std::span<const uint8_t>(), out);
  }

  // False when the device is gone.
  bool Read(std::vector<ChordInput>& out) {
    for (;;) {
      const ssize_t n = read(fd.get(), buffer.data() + held, buffer.size() - held);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && errno == EAGAIN) return true;
      if (n <= 0) return false;  // ENODEV: unplugged; or the stream's end
      held += static_cast<size_t>(n);
      Decode(out);
    }
  }

  void Decode(std::vector<ChordInput>& out) {
    size_t at = 0;
    for (; held - at >= sizeof(input_event); at += sizeof(input_event)) {
      input_event event{};
      std::memcpy(&event, buffer.data() + at, sizeof event);
      if (decoder.OnEvent(event, out) == EvdevKeyDecoder::Step::kResync) Resync(out);
    }
    std::memmove(buffer.data(), buffer.data() + at, held - at);
    held -= at;
  }
};

EvdevKeySource::EvdevKeySource(std::vector<UniqueFd> devices)
    : epoll_(epoll_create1(EPOLL_CLOEXEC)) {
  if (!epoll_.valid()) throw std::system_error(errno, std::generic_category(), "epoll_create1");
  for (UniqueFd& fd : devices) {
    auto device = std::make_unique<Device>();
    device->fd = std::move(fd);
    epoll_event watch{};
    watch.events = EPOLLIN;
    watch.data.ptr = device.get();
    // One that cannot be watched (no device at all) is left out.
    if (epoll_ctl(epoll_.get(), EPOLL_CTL_ADD, device->fd.get(), &watch) != 0) continue;
    std::vector<ChordInput> before;  // keys held at the start make no chord
    device->Resync(before);
    devices_.push_back(std::move(device));
  }
}

EvdevKeySource::~EvdevKeySource() = default;

bool EvdevKeySource::Read(std::vector<ChordInput>& out) {
  epoll_event ready[kReadyPerWait];
  int count = kReadyPerWait;
  while (count == kReadyPerWait && !devices_.empty()) {
    count = epoll_wait(epoll_.get(), ready, kReadyPerWait, 0);
    if (count < 0 && errno == EINTR) count = kReadyPerWait;
    for (int i = 0; i < count; ++i) {
      auto& device = *static_cast<Device*>(ready[i].data.ptr);
      if (!device.Read(out)) Drop(device, out);
    }
  }
  return !devices_.empty();
}

// What the device held goes up without firing.
void EvdevKeySource::Drop(Device& device, std::vector<ChordInput>& out) {
  device.decoder.Resync({}, out);
  epoll_ctl(epoll_.get(), EPOLL_CTL_DEL, device.fd.get(), nullptr);
  std::erase_if(devices_,
                [&](const std::unique_ptr<Device>& kept) { return kept.get() == &device; });
}

}  // namespace dialmap
