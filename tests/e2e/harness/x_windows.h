// The test's own client of a virtual X display, for what xdotool does not
// do: a picture of a window's pixels (to compare a screen before and after,
// cell colours and the cursor included, as the terminal draws them), the
// top-level window a window is inside, and a spare window of the test's
// that takes the keyboard focus away from a terminal.
//
// A picture is of what the X server holds for the window: its parts under
// another window are not the window's (Xvfb keeps no backing store), so
// the spare window stays in a corner of the screen where the terminals,
// which open at the top left, do not reach.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/harness/x_display.h"

struct xcb_connection_t;

namespace dialmap::e2e {

struct WindowPicture {
  int width = 0;
  int height = 0;
  int depth = 0;
  std::vector<uint8_t> pixels;  // ZPixmap rows, as the server sends them
  bool operator==(const WindowPicture&) const = default;
};

// The window's pixels; nullopt when it cannot be read (gone, not mapped).
std::optional<WindowPicture> TakePicture(const XDisplay& display, const std::string& window_id);

// How many bytes of the pixels differ (all of them when the sizes do), for
// a failure message.
size_t DifferingBytes(const WindowPicture& a, const WindowPicture& b);

// Until `done` holds for a picture of the window, taken every 50 ms (a
// terminal draws some time after its program wrote); the failure names
// `what`.
::testing::AssertionResult WaitForPicture(const XDisplay& display, const std::string& window_id,
                                          const std::function<bool(const WindowPicture&)>& done,
                                          std::string_view what);
// A picture of the window once it has stopped changing: the same twice in
// a row, 50 ms apart.
std::optional<WindowPicture> SettledPicture(const XDisplay& display, const std::string& window_id);

// The window whose parent is the root, above `window_id` (itself when it
// is one); nullopt when the window is not there.
std::optional<std::string> TopLevelWindow(const XDisplay& display, const std::string& window_id);

// A small mapped window of the test's in the screen's bottom right corner,
// there as long as the object is; give it the focus with XDisplay::Focus.
class SpareWindow {
 public:
  explicit SpareWindow(const XDisplay& display);
  ~SpareWindow();
  SpareWindow(const SpareWindow&) = delete;
  SpareWindow& operator=(const SpareWindow&) = delete;

  const std::string& window_id() const { return window_id_; }

 private:
  xcb_connection_t* connection_;
  std::string window_id_;
};

}  // namespace dialmap::e2e
