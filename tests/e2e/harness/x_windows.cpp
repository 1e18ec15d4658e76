/*
 * Takes pictures of X windows over XCB, waits on them, climbs the window tree and keeps one window
 * mapped. SettledPicture waits through WaitForPicture, which polls TakePicture. TakePicture and
 * TopLevelWindow connect anew on each call and disconnect on return, while SpareWindow holds its
 * connection, because the server destroys a client's windows when the client disconnects. A
 * refused request becomes nullopt; a failed connection throws.
 */
#include "e2e/harness/x_windows.h"

#include <poll.h>
#include <xcb/xcb.h>

#include <chrono>
#include <memory>
#include <stdexcept>

#include "e2e/harness/real_terminal.h"
#include "platform/host/keys/xcb_reply.h"

namespace dialmap::e2e {
namespace {

// The spare window's place and size on Xvfb's 1280 x 1024 screen.
constexpr int16_t kSpareX = 1180;
constexpr int16_t kSpareY = 924;
// 1180 + 100 = 1280 and 924 + 100 = 1024, so the window ends flush with the screen's edges; change
// the three together.
constexpr uint16_t kSpareSize = 100;
constexpr std::chrono::milliseconds kPictureInterval{50};

void Sleep(std::chrono::milliseconds time) { poll(nullptr, 0, static_cast<int>(time.count())); }

struct Disconnect {
  void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
};
using Connection = std::unique_ptr<xcb_connection_t, Disconnect>;

Connection Connect(const XDisplay& display) {
  Connection connection(xcb_connect(display.name().c_str(), nullptr));
  // xcb_connect reports failure through an error state, not a null pointer, and even a failed
  // connection has to be disconnected, which the unique_ptr does when this throws.
  if (xcb_connection_has_error(connection.get()) != 0) {
    throw std::runtime_error("cannot connect to X display " + display.name());
  }
  return connection;
}

uint32_t WindowOf(const std::string& window_id) {
  // Base 0 takes both notations: "0x1400003" and "20971523" are the same window. Text that is no
  // number throws.
  return static_cast<uint32_t>(std::stoul(window_id, nullptr, 0));
}

}  // namespace

std::optional<WindowPicture> TakePicture(const XDisplay& display, const std::string& window_id) {
  const Connection connection = Connect(display);
  xcb_connection_t* c = connection.get();
  const uint32_t window = WindowOf(window_id);
  const XcbReply<xcb_get_geometry_reply_t> geometry(
      xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr));
  if (!geometry) return std::nullopt;
  // The server refuses an area reaching outside the window, so one that shrinks after the geometry
  // reply gives nullopt here.
  const XcbReply<xcb_get_image_reply_t> image(xcb_get_image_reply(
      c,
      xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0, geometry->width, geometry->height,
                    ~0U),
      nullptr));
  if (!image) return std::nullopt;
  const uint8_t* data = xcb_get_image_data(image.get());
  return WindowPicture{geometry->width, geometry->height, image->depth,
                       std::vector<uint8_t>(data, data + xcb_get_image_data_length(image.get()))};
}

::testing::AssertionResult WaitForPicture(const XDisplay& display, const std::string& window_id,
                                          const std::function<bool(const WindowPicture&)>& done,
                                          std::string_view what) {
  const auto deadline = std::chrono::steady_clock::now() + RealTerminal::kRealTerminalWait;
  for (;;) {
    const std::optional<WindowPicture> picture = TakePicture(display, window_id);
    // An unreadable window counts as not done yet, and the deadline is checked only after a
    // picture, so at least one is tried.
    if (picture && done(*picture)) return ::testing::AssertionSuccess();
    if (std::chrono::steady_clock::now() >= deadline) {
      return ::testing::AssertionFailure()
             << "gave up waiting for a picture of window " << window_id << " with " << what;
    }
    Sleep(kPictureInterval);
  }
}

std::optional<WindowPicture> SettledPicture(const XDisplay& display, const std::string& window_id) {
  std::optional<WindowPicture> last = TakePicture(display, window_id);
  // Each picture is compared with the one before and then replaces it: for A, B, B the second B
  // ends the wait and is what the caller gets.
  const auto same = [&](const WindowPicture& picture) {
    const bool unchanged = last && picture == *last;
    last = picture;
    return unchanged;
  };
  // WaitForPicture takes its first picture at once; without this pause it would be compared with
  // one taken just before.
  Sleep(kPictureInterval);
  if (!last || !WaitForPicture(display, window_id, same, "no change")) return std::nullopt;
  return last;
}

size_t DifferingBytes(const WindowPicture& a, const WindowPicture& b) {
  // Equal byte counts can hide different shapes, so width and height count too. Past this check
  // one index fits both buffers.
  if (a.width != b.width || a.height != b.height || a.pixels.size() != b.pixels.size()) {
    return std::max(a.pixels.size(), b.pixels.size());
  }
  size_t differing = 0;
  for (size_t i = 0; i < a.pixels.size(); ++i) differing += a.pixels[i] != b.pixels[i];
  return differing;
}

std::optional<std::string> TopLevelWindow(const XDisplay& display, const std::string& window_id) {
  const Connection connection = Connect(display);
  xcb_connection_t* c = connection.get();
  uint32_t window = WindowOf(window_id);
  for (;;) {
    const XcbReply<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr));
    if (!tree) return std::nullopt;
    // The root has no parent, so asking about the root itself returns it instead of querying
    // window 0.
    if (tree->parent == tree->root || tree->parent == XCB_NONE) return std::to_string(window);
    window = tree->parent;
  }
}

SpareWindow::SpareWindow(const XDisplay& display) : connection_(Connect(display).release()) {
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
  const uint32_t window = xcb_generate_id(connection_);
  const uint32_t background = screen->black_pixel;
  xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window, screen->root, kSpareX, kSpareY,
                    kSpareSize, kSpareSize, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                    XCB_CW_BACK_PIXEL, &background);
  // XCB only queues the create and map requests; waiting for the reply below also sends them.
  xcb_map_window(connection_, window);
  // Mapped once the server has answered a request sent after it.
  XcbReply<xcb_get_input_focus_reply_t>(
      xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
  window_id_ = std::to_string(window);
}

SpareWindow::~SpareWindow() { xcb_disconnect(connection_); }

}  // namespace dialmap::e2e
