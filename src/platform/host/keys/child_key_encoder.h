// Keys for the child. The host asks the terminal for every event in the
// kitty protocol; the child gets each one as a terminal in the child's own
// modes would have sent it: legacy xterm bytes (UTF-8 text, control codes,
// Alt as an ESC prefix, arrows as CSI or SS3 by DECCKM, CSI 1;m X and
// CSI n ~ with modifiers, the keypad by DECKPAM), nothing for releases and
// lone modifiers; or, when the child pushed kitty flags of its own, the
// protocol's encoding under exactly those flags. As in xterm, Ctrl acts on
// the shifted key (Ctrl+Shift+A is Ctrl+A), Super and the locks do not
// show, and keys xterm has no bytes for (F13 and up, media keys) give
// nothing.
#pragma once

#include <string>

#include "platform/kitty_keys.h"

namespace dialmap {

struct ChildKeyModes {
  bool application_cursor = false;  // DECCKM
  bool application_keypad = false;  // DECKPAM
  int kitty_flags = 0;              // the child's own, on the screen in use
};

std::string EncodeForChild(const KittyKeyEvent& event, const ChildKeyModes& modes);

}  // namespace dialmap
