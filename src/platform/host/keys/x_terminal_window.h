// The terminal's own X window, for terminals that report their focus
// without saying so when asked (they do not answer the mode query): X's
// input focus tells instead whether a key the X server or the kernel saw
// was typed in our terminal, asked when the chord is released.
//
// The window is WINDOWID, which most terminals set (and tmux passes on),
// when it names a window; else the active window (_NET_ACTIVE_WINDOW on
// the root, as the window manager keeps it) when its _NET_WM_PID is an
// ancestor of this process: the user has just typed /R there.
//
// Windows nest: the focus may be on a child of the terminal's window, or
// on a window manager's frame around it, or the terminal's WINDOWID may
// be an inner window of its own. So both sides are taken up to their
// top-level window (the one whose parent is the root), and the focus is
// ours when they meet there. The terminal's top-level window is kept, so
// the usual answer costs one round trip (GetInputFocus); a focus
// elsewhere costs a walk up the tree.
//
// Works on a connection it does not own (the key source's): its round
// trips leave any events that came meanwhile in xcb's queue, so read the
// key source afterwards even when its descriptor stays quiet.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>

#include "platform/host/keys/process_ancestry.h"

struct xcb_connection_t;

namespace dialmap {

struct XWindowSearch {
  std::optional<uint32_t> window_id;  // WINDOWID, as WindowIdOf reads it
  pid_t self = 0;                     // this process
  ParentLookup parent_of;             // ReadParent on the running system
};

class XTerminalWindow {
 public:
  enum class FoundBy : uint8_t { kWindowId, kActiveWindow };

  // The terminal's window on the screen of `root`; nullopt when neither
  // way finds it.
  static std::optional<XTerminalWindow> Find(xcb_connection_t* connection, uint32_t root,
                                             const XWindowSearch& search);

  uint32_t window() const { return window_; }
  FoundBy found_by() const { return found_by_; }

  // Whether X's input focus is in the terminal's window now. With the
  // focus following the pointer (PointerRoot) the window under the
  // pointer has it. False when the window is gone.
  bool HasFocus();

 private:
  XTerminalWindow(xcb_connection_t* connection, uint32_t root, uint32_t window,
                  uint32_t top_level, FoundBy found_by)
      : connection_(connection), root_(root), window_(window), top_level_(top_level),
        found_by_(found_by) {}

  xcb_connection_t* connection_;
  uint32_t root_;
  uint32_t window_;
  uint32_t top_level_;  // as last seen: a window manager may reparent
  FoundBy found_by_;
};

// The resources the user gave the X server (RESOURCE_MANAGER on the first
// screen's root, which xrdb sets), empty when there are none.
std::string ReadXResources(xcb_connection_t* connection);

}  // namespace dialmap
