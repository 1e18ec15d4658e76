// The hot key where the terminal does not report Ctrl and Shift alone but
// an X server delivers the keyboard: the raw key events of the XInput2
// extension (XI_RawKeyPress, XI_RawKeyRelease, and XI_RawButtonPress for
// clicks), selected on the root window, which tell of every key of every
// X client, whichever window has the focus (the focus gate, focus_gate.h,
// keeps only those typed in our terminal). The connection is a descriptor
// to poll: events arrive as the keys move, nothing is sampled. The
// keyboard mapping is read at the start and again on every MappingNotify
// (a new layout, or a keyboard of another kind: X servers send it to
// clients that do not speak XKB); events after the notice wait for the
// new mapping, so a key is always read by the mapping it was pressed in.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/host/keys/chord_source.h"
#include "platform/host/keys/x11_key_decoder.h"

struct xcb_connection_t;

namespace dialmap {

enum class X11Failure : uint8_t {
  kNone,
  kNoDisplay,      // DISPLAY is empty or not set
  kCannotConnect,  // no such server, or it does not let us in (authorisation)
  kNoXInput2,      // the server lacks XInput 2.0 or later
};

class X11KeySource final : public ChordSource {
 public:
  // Connects to the X server `display` names (the DISPLAY value; the caller
  // reads the environment). Null, with `failure` set, when it cannot.
  static std::unique_ptr<X11KeySource> Open(const std::string& display, X11Failure& failure);
  ~X11KeySource() override;
  X11KeySource(const X11KeySource&) = delete;
  X11KeySource& operator=(const X11KeySource&) = delete;

  // Poll it for POLLIN (close-on-exec, non-blocking).
  int fd() const override { return fd_; }
  // The connection and the screen's root, for other questions to the same
  // server (x_terminal_window.h).
  xcb_connection_t* connection() const { return connection_; }
  uint32_t root() const { return root_; }

  // Takes every event that has come, without waiting, as chord input onto
  // `out`. False once the connection is lost: stop polling it then.
  bool Read(std::vector<ChordInput>& out) override;

 private:
  explicit X11KeySource(xcb_connection_t* connection);
  X11Failure Start(int screen);
  struct RawInput {
    uint32_t keycode = 0;
    bool pressed = false;
    bool button = false;
  };

  void TakeEvent(const void* event, std::vector<ChordInput>& out);
  void Decode(const RawInput& input, std::vector<ChordInput>& out);
  unsigned RequestMapping() const;
  void AskMapping();
  bool TakeMapping(std::vector<ChordInput>& out);

  xcb_connection_t* connection_;
  int fd_ = -1;
  uint32_t root_ = 0;
  uint8_t xinput_opcode_ = 0;
  uint8_t min_keycode_ = 8;
  uint8_t max_keycode_ = 255;
  bool mapping_asked_ = false;
  unsigned mapping_cookie_ = 0;  // the pending GetKeyboardMapping's sequence
  std::vector<RawInput> waiting_;  // come since the mapping was asked for
  X11KeyDecoder decoder_;
};

}  // namespace dialmap
