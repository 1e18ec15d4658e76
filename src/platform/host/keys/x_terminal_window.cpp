#include "platform/host/keys/x_terminal_window.h"

#include <xcb/xcb.h>

#include <cstring>

#include "platform/host/keys/xcb_reply.h"

namespace dialmap {
namespace {

// Deeper than any real window tree.
constexpr int kDeepest = 64;
// RESOURCE_MANAGER up to 1 MiB (the length counts 32-bit units).
constexpr uint32_t kResourcesLength = 1u << 18;

// The window's ancestor whose parent is `root` (the window itself when it
// is top-level); nullopt when it is gone or on another screen.
std::optional<uint32_t> TopLevelOf(xcb_connection_t* connection, uint32_t root, uint32_t window) {
  for (int depth = 0; depth < kDeepest; ++depth) {
    const XcbReply<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr));
    if (!tree || tree->root != root || window == root) return std::nullopt;
    if (tree->parent == root) return window;
    window = tree->parent;
  }
  return std::nullopt;
}

// The window that takes the keys: the focus window, or with the focus on
// the root or following the pointer, the top-level window under the
// pointer. Nullopt for none.
std::optional<uint32_t> FocusedWindow(xcb_connection_t* connection, uint32_t root) {
  const XcbReply<xcb_get_input_focus_reply_t> focus(
      xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
  if (!focus || focus->focus == XCB_NONE) return std::nullopt;
  if (focus->focus != XCB_INPUT_FOCUS_POINTER_ROOT && focus->focus != root) return focus->focus;
  const XcbReply<xcb_query_pointer_reply_t> pointer(
      xcb_query_pointer_reply(connection, xcb_query_pointer(connection, root), nullptr));
  if (!pointer || pointer->same_screen == 0 || pointer->child == XCB_NONE) return std::nullopt;
  return pointer->child;
}

xcb_atom_t ExistingAtom(xcb_connection_t* connection, const char* name) {
  const XcbReply<xcb_intern_atom_reply_t> atom(xcb_intern_atom_reply(
      connection, xcb_intern_atom(connection, 1, static_cast<uint16_t>(std::strlen(name)), name),
      nullptr));
  return atom ? atom->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// The first 32-bit value of a window's property, of whatever type.
std::optional<uint32_t> Property32(xcb_connection_t* connection, uint32_t window, xcb_atom_t name) {
  if (name == XCB_ATOM_NONE) return std::nullopt;
  const XcbReply<xcb_get_property_reply_t> property(xcb_get_property_reply(
      connection, xcb_get_property(connection, 0, window, name, XCB_GET_PROPERTY_TYPE_ANY, 0, 1),
      nullptr));
  if (!property || property->format != 32 || xcb_get_property_value_length(property.get()) < 4) {
    return std::nullopt;
  }
  uint32_t value = 0;
  std::memcpy(&value, xcb_get_property_value(property.get()), sizeof value);
  return value;
}

// The active window, when the process that made it is one of ours'
// ancestors.
std::optional<uint32_t> ActiveTerminal(xcb_connection_t* connection, uint32_t root,
                                       const XWindowSearch& search) {
  const std::optional<uint32_t> active =
      Property32(connection, root, ExistingAtom(connection, "_NET_ACTIVE_WINDOW"));
  if (!active || *active == XCB_NONE) return std::nullopt;
  const std::optional<uint32_t> pid =
      Property32(connection, *active, ExistingAtom(connection, "_NET_WM_PID"));
  if (!pid || !IsAncestor(static_cast<pid_t>(*pid), search.self, search.parent_of)) {
    return std::nullopt;
  }
  return active;
}

}  // namespace

std::optional<XTerminalWindow> XTerminalWindow::Find(xcb_connection_t* connection, uint32_t root,
                                                     const XWindowSearch& search) {
  if (search.window_id) {
    if (const std::optional<uint32_t> top = TopLevelOf(connection, root, *search.window_id)) {
      return XTerminalWindow(connection, root, *search.window_id, *top, FoundBy::kWindowId);
    }
  }
  const std::optional<uint32_t> active = ActiveTerminal(connection, root, search);
  if (!active) return std::nullopt;
  const std::optional<uint32_t> top = TopLevelOf(connection, root, *active);
  if (!top) return std::nullopt;
  return XTerminalWindow(connection, root, *active, *top, FoundBy::kActiveWindow);
}

bool XTerminalWindow::HasFocus() {
  const std::optional<uint32_t> focused = FocusedWindow(connection_, root_);
  if (!focused) return false;
  if (*focused == window_ || *focused == top_level_) return true;
  const std::optional<uint32_t> top = TopLevelOf(connection_, root_, *focused);
  if (!top) return false;
  if (*top == top_level_) return true;
  // A window manager started since may have put the terminal in a frame.
  const std::optional<uint32_t> ours = TopLevelOf(connection_, root_, window_);
  if (!ours) return false;
  top_level_ = *ours;
  return *top == top_level_;
}

std::string ReadXResources(xcb_connection_t* connection) {
  const xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
  if (screens.rem == 0) return {};
  const XcbReply<xcb_get_property_reply_t> property(xcb_get_property_reply(
      connection,
      xcb_get_property(connection, 0, screens.data->root, XCB_ATOM_RESOURCE_MANAGER,
                       XCB_ATOM_STRING, 0, kResourcesLength),
      nullptr));
  if (!property || property->format != 8) return {};
  return std::string(static_cast<const char*>(xcb_get_property_value(property.get())),
                     static_cast<size_t>(xcb_get_property_value_length(property.get())));
}

}  // namespace dialmap
