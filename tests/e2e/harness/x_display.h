// A virtual X display for tests that need a real terminal: Xvfb on a
// display number it picks itself (-displayfd), so that tests running in
// parallel never collide, ended with its owner. Keys are pressed on it
// with xdotool as XTEST events, which every client takes for real ones.
#pragma once

#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/harness/child_process.h"
#include "e2e/harness/key_display.h"
#include "e2e/harness/temp_data_dir.h"

namespace dialmap::e2e {

// The first of `programs` not installed, as a reason to skip a test.
std::optional<std::string> MissingProgram(const std::vector<std::string>& programs);

// X key codes of the keys whose key symbols xdotool would press together
// with another key (it holds Shift_L around Shift_R, Control_L around
// Control_R), as Xvfb's default keymap (evdev, us) numbers them. Other keys
// go by their key symbol names ("a", "Escape", "Return").
namespace xkeys {
inline constexpr std::string_view kShiftL = "50";
inline constexpr std::string_view kShiftR = "62";
inline constexpr std::string_view kControlL = "37";
inline constexpr std::string_view kControlR = "105";
inline constexpr std::string_view kAltL = "64";
inline constexpr std::string_view kSuperL = "133";
inline constexpr std::string_view kCapsLock = "66";
inline constexpr std::string_view kNumLock = "77";
}  // namespace xkeys

// xdotool's arguments: the keys of `down` pressed in order, then those of
// `up` released in order.
std::vector<std::string> KeyArgs(std::initializer_list<std::string_view> down,
                                 std::initializer_list<std::string_view> up);

class XDisplay : public KeyDisplay {
 public:
  // Throws std::runtime_error when Xvfb does not start. `server_options`
  // go to Xvfb after the harness's own (-auth FILE, say).
  explicit XDisplay(const std::vector<std::string>& server_options = {});
  ~XDisplay() override;
  XDisplay(const XDisplay&) = delete;
  XDisplay& operator=(const XDisplay&) = delete;

  const std::string& name() const { return name_; }  // ":N", for DISPLAY

  // xdotool with these arguments on this display; true when it succeeded.
  // One call may chain commands: {"keydown", "37", "key", "a", "keyup", "37"}.
  bool Xdotool(const std::vector<std::string>& args) const;
  bool Focus(const std::string& window_id) const override;
  bool Chord(const std::vector<std::string_view>& keys) const override;
  bool Type(std::string_view text) const override;
  // Key codes (see xkeys).
  const ModifierKeyNames& modifier_keys() const override;
  // The X resources of the display (its RESOURCE_MANAGER) replaced by
  // `text`, as `xrdb -load` of a file holding it does; for the terminals
  // started afterwards.
  bool LoadResources(std::string_view text) const;

 private:
  TempDataDir dir_;  // Xvfb's messages
  std::unique_ptr<BackgroundProcess> server_;
  std::string name_;
};

}  // namespace dialmap::e2e

// In a test: skips it, with the reason, when one of the programs is not
// installed.
#define SKIP_WITHOUT(...)                                                                         \
  if (const std::optional<std::string> missing = ::dialmap::e2e::MissingProgram({__VA_ARGS__})) { \
    GTEST_SKIP() << *missing << " (it is in the test packages of ./dev)";                         \
  }
