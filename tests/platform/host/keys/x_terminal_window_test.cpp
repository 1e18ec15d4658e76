/*
 * Checks how the terminal's X window is found and whether it has the keyboard focus, with real
 * xterms on an Xvfb display. The fixture starts two xterms, one standing for the user's terminal
 * and one for any other window, and a plain X client that plays the window manager. Each xterm's
 * shell reports its WINDOWID and pid through a file, and these are what the search is given. Tests
 * then move the focus, set or delete the active-window property, or put a frame around the
 * terminal, and ask again. The last test reads the resource text from the root window.
 */
#include "platform/host/keys/x_terminal_window.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <xcb/xcb.h>

#include <cstring>
#include <memory>
#include <sstream>

#include "e2e/harness/real_terminal.h"
#include "e2e/harness/temp_data_dir.h"
#include "e2e/harness/x_display.h"
#include "platform/host/keys/chord_inputs.h"
#include "platform/host/keys/terminal_facts.h"
#include "platform/host/keys/x11_key_source.h"
#include "platform/host/keys/xcb_reply.h"

namespace dialmap {
namespace {

using e2e::XDisplay;
using e2e::XtermTerminal;
namespace xkeys = e2e::xkeys;

// The test's own X client: it plays the window manager (the active
// window, frames) and moves the focus where xdotool cannot.
class XClient {
 public:
  // xcb_connect returns an object even when it fails, so the error has to be asked for separately.
  explicit XClient(const XDisplay& display)
      : connection_(xcb_connect(display.name().c_str(), nullptr)) {
    EXPECT_EQ(xcb_connection_has_error(connection_), 0);
    // The root of the first screen; windows, pointer positions and properties below refer to it.
    root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
  }
  ~XClient() { xcb_disconnect(connection_); }
  XClient(const XClient&) = delete;
  XClient& operator=(const XClient&) = delete;

  xcb_connection_t* connection() const { return connection_; }
  uint32_t root() const { return root_; }

  // A window of ours, mapped, at (x, y) in `parent`.
  uint32_t MakeWindow(uint32_t parent, int16_t x = 0, int16_t y = 0) {
    // In X the client picks the id of a new window, so it is known before the server has seen the
    // request.
    const uint32_t window = xcb_generate_id(connection_);
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window, parent, x, y, 600, 400, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_map_window(connection_, window);
    Sync();
    return window;
  }
  void Reparent(uint32_t window, uint32_t parent) {
    xcb_reparent_window(connection_, window, parent, 0, 0);
    Sync();
  }
  void Move(uint32_t window, uint32_t x) {
    // The value goes by address because the call takes a list of values, one for each bit in the
    // mask; here the list has one entry.
    xcb_configure_window(connection_, window, XCB_CONFIG_WINDOW_X, &x);
    Sync();
  }
  // The focus on `window` (XCB_NONE, XCB_INPUT_FOCUS_POINTER_ROOT or a
  // window), the pointer at (x, y) on the root.
  void Focus(uint32_t window, int16_t x = 0, int16_t y = 0) {
    xcb_set_input_focus(connection_, XCB_INPUT_FOCUS_NONE, window, XCB_CURRENT_TIME);
    // The pointer is moved as well, because with POINTER_ROOT the window under it gets the keys.
    // For other focus values the position is left at the default corner.
    xcb_warp_pointer(connection_, XCB_NONE, root_, 0, 0, 0, 0, x, y);
    Sync();
  }
  void SetProperty(uint32_t window, const char* name, xcb_atom_t type, uint32_t value) {
    // Format 32 and a count of one: the property is a single 32-bit item.
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, Atom(name), type, 32, 1,
                        &value);
    Sync();
  }
  void DeleteProperty(uint32_t window, const char* name) {
    xcb_delete_property(connection_, window, Atom(name));
    Sync();
  }
  void SetResources(const std::string& text) {
    // Format 8, so the length counts bytes, and no closing zero byte is stored.
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, root_, XCB_ATOM_RESOURCE_MANAGER,
                        XCB_ATOM_STRING, 8, static_cast<uint32_t>(text.size()), text.data());
    Sync();
  }
  // The first child of `window` (xterm's text area in its window).
  uint32_t FirstChild(uint32_t window) {
    const XcbReply<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(connection_, xcb_query_tree(connection_, window), nullptr));
    // No reply or no children gives XCB_NONE, which the caller checks. X lists children from the
    // bottom of the stack up, so the first is the lowest.
    if (!tree || xcb_query_tree_children_length(tree.get()) == 0) return XCB_NONE;
    return xcb_query_tree_children(tree.get())[0];
  }

 private:
  xcb_atom_t Atom(const char* name) {
    const auto length = static_cast<uint16_t>(std::strlen(name));
    // The 0 lets the server create a name it does not know yet, which _NET_ACTIVE_WINDOW may be on
    // a display without a window manager.
    const XcbReply<xcb_intern_atom_reply_t> atom(xcb_intern_atom_reply(
        connection_, xcb_intern_atom(connection_, 0, length, name), nullptr));
    return atom ? atom->atom : xcb_atom_t{XCB_ATOM_NONE};
  }
  // Every request so far has been done.
  void Sync() {
    // Requests are only queued until something flushes them. The server handles one client's
    // requests in order, so a reply to this last one proves the earlier ones are done. Without it
    // xdotool or another connection could act before the change. The reply itself is just freed.
    XcbReply<xcb_get_input_focus_reply_t>(
        xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
  }

  xcb_connection_t* connection_;
  uint32_t root_ = XCB_NONE;
};

// An xterm whose shell tells its WINDOWID and its own pid, then sleeps:
// that shell stands for the host, a child of the terminal.
struct Xterm {
  // The shell writes to a .new file and renames it, so a reader never finds half a line. exec
  // keeps the pid that $$ gave, so the reported process goes on living as sleep. `told` is
  // declared before `xterm` because the command line is built from it.
  Xterm(const XDisplay& display, const e2e::TempDataDir& dir, const std::string& name)
      : told(dir.PathOf(name)),
        xterm(display, e2e::RealTerminalOptions{
                           .argv = {"sh", "-c", "echo \"$WINDOWID $$\" >" + told + ".new; mv " +
                                                    told + ".new " + told + "; exec sleep 600"}}) {
    // Up to 500 tries 20 ms apart, about ten seconds. While nothing has been told, the extraction
    // fails and leaves `shell` at 0, which keeps the loop going.
    for (int tries = 0; tries < 500 && shell == 0; ++tries) {
      std::istringstream(dir.ReadFile(name)) >> window_id >> shell;
      if (shell == 0) poll(nullptr, 0, 20);
    }
    EXPECT_NE(shell, 0) << "the shell in xterm did not tell";
  }
  // The id as xterm's harness knows it, independent of the WINDOWID that the shell reported, so
  // the two can be compared.
  uint32_t window() const { return static_cast<uint32_t>(std::stoul(xterm.window_id())); }

  std::string told;
  XtermTerminal xterm;
  std::string window_id;  // as the shell found it
  pid_t shell = 0;
};

class XTerminalWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip here also keeps the test body from running, so the pointers below are never used
    // unset.
    SKIP_WITHOUT("Xvfb", "xterm", "xdotool");
    display_ = std::make_unique<XDisplay>();
    client_ = std::make_unique<XClient>(*display_);
    ours_ = std::make_unique<Xterm>(*display_, dir_, "ours");
    other_ = std::make_unique<Xterm>(*display_, dir_, "other");
  }

  std::optional<XTerminalWindow> Find(std::optional<uint32_t> window_id, pid_t self) const {
    return XTerminalWindow::Find(client_->connection(), client_->root(),
                                 {.window_id = window_id, .self = self, .parent_of = ReadParent});
  }

  // The order counts: members are destroyed from the last up, so the xterms go first, then the
  // client, then the display they run on, and the directory at the end.
  e2e::TempDataDir dir_;
  std::unique_ptr<XDisplay> display_;
  std::unique_ptr<XClient> client_;
  std::unique_ptr<Xterm> ours_;
  std::unique_ptr<Xterm> other_;
};

TEST_F(XTerminalWindowTest, TheFocusCountsAnywhereInTheTerminalsTopLevelWindow) {
  std::optional<XTerminalWindow> found = Find(WindowIdOf(ours_->window_id), ours_->shell);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->found_by(), XTerminalWindow::FoundBy::kWindowId);
  EXPECT_EQ(found->window(), ours_->window());
  XTerminalWindow& window = *found;
  // The other xterm is moved to x = 700, so that the pointer positions below hit different things:
  // (100, 100) ours, (800, 100) the other, (1200, 900) the bare root.
  client_->Move(other_->window(), 700);

  EXPECT_TRUE(display_->Focus(other_->xterm.window_id()));
  EXPECT_FALSE(window.HasFocus()) << "another xterm";
  EXPECT_TRUE(display_->Focus(ours_->xterm.window_id()));
  EXPECT_TRUE(window.HasFocus()) << "the terminal's window";
  // xterm's text area is a child window, so comparing the focus with the terminal's window alone
  // would miss it.
  const uint32_t text_area = client_->FirstChild(ours_->window());
  ASSERT_NE(text_area, 0u);
  client_->Focus(text_area);
  EXPECT_TRUE(window.HasFocus()) << "a child of the terminal's window";
  client_->Focus(XCB_NONE);
  EXPECT_FALSE(window.HasFocus()) << "no focus";
  client_->Focus(XCB_INPUT_FOCUS_POINTER_ROOT, 100, 100);
  EXPECT_TRUE(window.HasFocus()) << "the focus following the pointer, over the terminal";
  client_->Focus(XCB_INPUT_FOCUS_POINTER_ROOT, 800, 100);
  EXPECT_FALSE(window.HasFocus()) << "the focus following the pointer, over the other";
  client_->Focus(XCB_INPUT_FOCUS_POINTER_ROOT, 1200, 900);
  EXPECT_FALSE(window.HasFocus()) << "the focus following the pointer, over the root";

  // A window manager comes and puts the terminal in a frame of its own.
  const uint32_t frame = client_->MakeWindow(client_->root());
  // `window` was found before this frame existed and is not looked up again, so the top-level
  // window has to be worked out when the focus is asked, not once at the start.
  client_->Reparent(ours_->window(), frame);
  client_->Focus(frame);
  EXPECT_TRUE(window.HasFocus()) << "the frame around the terminal";
  client_->Focus(ours_->window());
  EXPECT_TRUE(window.HasFocus()) << "the terminal in its frame";
  EXPECT_TRUE(display_->Focus(other_->xterm.window_id()));
  EXPECT_FALSE(window.HasFocus()) << "another xterm, the terminal in a frame";
}

TEST_F(XTerminalWindowTest, WithoutWindowIdTheActiveWindowIsTheTerminalWhenItIsAnAncestor) {
  // This window never gets a pid property, so nothing can link it to a process.
  const uint32_t lone = client_->MakeWindow(client_->root());
  const struct {
    const char* what;
    std::optional<uint32_t> window_id;
    std::optional<uint32_t> active;  // nullopt: no _NET_ACTIVE_WINDOW
    pid_t self;
    std::optional<uint32_t> found;
  } kCases[] = {
      {"our xterm active", std::nullopt, ours_->window(), ours_->shell, ours_->window()},
      {"WINDOWID names no window", 0x7ffffff0, ours_->window(), ours_->shell, ours_->window()},
      {"another xterm active", std::nullopt, other_->window(), ours_->shell, std::nullopt},
      {"our xterm active, but we are not its", std::nullopt, ours_->window(), getpid(),
       std::nullopt},
      {"a window without a pid active", std::nullopt, lone, ours_->shell, std::nullopt},
      {"no window manager to say", std::nullopt, std::nullopt, ours_->shell, std::nullopt},
      {"WINDOWID first", other_->window(), ours_->window(), ours_->shell, other_->window()},
  };
  // A usable WINDOWID wins even over our own active window. Otherwise the active window counts if
  // its process is an ancestor of `self`; the test process has no xterm above it, so with getpid()
  // nothing is found.
  for (const auto& c : kCases) {
    // The property stays on the root from one case to the next, so each case sets it or deletes
    // it.
    if (c.active) {
      client_->SetProperty(client_->root(), "_NET_ACTIVE_WINDOW", XCB_ATOM_WINDOW, *c.active);
    } else {
      client_->DeleteProperty(client_->root(), "_NET_ACTIVE_WINDOW");
    }
    const std::optional<XTerminalWindow> window = Find(c.window_id, c.self);
    EXPECT_EQ(window ? std::optional(window->window()) : std::nullopt, c.found) << c.what;
    // For the case whose WINDOWID names no window, just the window found is compared, not the way
    // it was found.
    if (window && !c.window_id) {
      EXPECT_EQ(window->found_by(), XTerminalWindow::FoundBy::kActiveWindow) << c.what;
    }
  }
}

// On the key source's own connection, a question about the focus leaves
// the events that came meanwhile for the source's next read.
TEST_F(XTerminalWindowTest, TheKeySourcesConnectionCanAskTheFocus) {
  X11Failure failure = X11Failure::kNone;
  const std::unique_ptr<X11KeySource> source = X11KeySource::Open(display_->name(), failure);
  ASSERT_NE(source, nullptr);
  std::optional<XTerminalWindow> window = XTerminalWindow::Find(
      source->connection(), source->root(),
      {.window_id = WindowIdOf(ours_->window_id), .self = ours_->shell, .parent_of = ReadParent});
  ASSERT_TRUE(window);
  ASSERT_TRUE(display_->Focus(ours_->xterm.window_id()));
  ASSERT_TRUE(display_->Chord({xkeys::kControlL, xkeys::kShiftL}));
  // The descriptor may stay quiet for what is queued already: a short
  // sleep, then a read, at most 100 times.
  std::vector<ChordInput> got;
  for (int round = 0; round < 100 && got.size() < 4; ++round) {
    // Waiting for the reply reads the shared socket, and key events that come before it are moved
    // into xcb's queue. poll then no longer reports them, so its result is ignored and Read is
    // called in every round.
    EXPECT_TRUE(window->HasFocus());
    pollfd readable{source->fd(), POLLIN, 0};
    poll(&readable, 1, 100);
    ASSERT_TRUE(source->Read(got));
  }
  // Two keys down and two up. Fewer would mean that a focus question had swallowed events.
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(testing::chord_inputs::Fires(got), 1);
}

TEST(XResourcesTest, TheUsersResourcesAreReadFromTheRoot) {
  SKIP_WITHOUT("Xvfb");
  const XDisplay display;
  XClient client(display);
  // A root without the property reads as an empty string, not as a failure.
  EXPECT_EQ(ReadXResources(client.connection()), "");
  const std::string kResources = "URxvt.font:\txft:mono\nURxvt.iso14755:\tfalse\n";
  client.SetResources(kResources);
  EXPECT_EQ(ReadXResources(client.connection()), kResources);
}

}  // namespace
}  // namespace dialmap
