// The hot key from the kernel's input devices, where neither the terminal
// nor an X server tells of Ctrl and Shift alone (a Wayland desktop): the
// keyboards of evdev_keyboards.h, read as they send (plain reads of
// struct input_event), several at once behind one descriptor to poll (an
// epoll set). Nothing is sampled: idle, it costs nothing. A device that
// goes away (unplugged: ENODEV, or the end of its stream) is dropped, and
// whatever it held is let go without firing. The keys of every program
// pass here, so a chord counts only behind a focus gate.
#pragma once

#include <memory>
#include <vector>

#include "platform/host/util/unique_fd.h"
#include "platform/host/keys/chord_source.h"
#include "platform/host/keys/x11_key_decoder.h"

namespace dialmap {

class EvdevKeySource final : public ChordSource {
 public:
  // Watches `devices` (event devices, or streams of their events), each
  // from the key state it reports now; one that cannot be polled is
  // closed. Throws std::system_error when the epoll set cannot be made.
  explicit EvdevKeySource(std::vector<UniqueFd> devices);
  ~EvdevKeySource() override;
  EvdevKeySource(const EvdevKeySource&) = delete;
  EvdevKeySource& operator=(const EvdevKeySource&) = delete;

  // Poll it for POLLIN (close-on-exec).
  int fd() const override { return epoll_.get(); }
  size_t devices() const { return devices_.size(); }

  // Takes every event that has come, without waiting, as chord input onto
  // `out`. False once no device is left: stop polling it then.
  bool Read(std::vector<ChordInput>& out) override;

 private:
  struct Device;
  void Drop(Device& device, std::vector<ChordInput>& out);

  UniqueFd epoll_;
  std::vector<std::unique_ptr<Device>> devices_;
};

}  // namespace dialmap
