/*
 * Builds the escape sequences that take the terminal from the session's modes to plain ones for
 * the menu, and back again. MenuPreamble undoes just the modes that would disturb the menu, so it
 * can be empty; ModesRestore writes its whole set each time. Both only return bytes, which the
 * caller has to send.
 */
#include "platform/host/session/output_filter.h"

#include <algorithm>
#include <string>

namespace dialmap {
namespace {

std::string DecSet(int mode, bool on) {
  return "\x1b[?" + std::to_string(mode) + (on ? "h" : "l");
}

// The designations of G0-G3 and the shift into GL.
std::string Charsets(const ChildModes& modes) {
  std::string bytes;
  for (int set = 0; set < 4; ++set) {
    bytes += '\x1b';
    bytes += "()*+"[set];
    bytes += modes.charsets[set];
  }
  bytes += modes.shift == 1 ? '\x0e' : '\x0f';
  return bytes;
}

std::string Margins(const ChildModes& modes) {
  if (modes.top_margin == 0 && modes.bottom_margin == 0) return "\x1b[r";
  std::string bytes = "\x1b[";
  // Rows count from 1 and 0 means unset: margins 0 and 20 give ESC [1;20r, while 5 and 0 give ESC
  // [5r, which reaches to the last row.
  bytes += std::to_string(std::max(modes.top_margin, 1));
  if (modes.bottom_margin != 0) {
    bytes += ';';
    bytes += std::to_string(modes.bottom_margin);
  }
  return bytes + "r";
}

}  // namespace

std::string MenuPreamble(const ChildModes& modes) {
  std::string bytes;
  if (modes.mouse_tracking != 0) bytes += DecSet(modes.mouse_tracking, false);
  if (modes.mouse_encoding != 0) bytes += DecSet(modes.mouse_encoding, false);
  if (modes.focus_reports) bytes += DecSet(1004, false);
  if (modes.origin) bytes += DecSet(6, false);
  if (modes.top_margin != 0 || modes.bottom_margin != 0) bytes += "\x1b[r";
  if (!modes.autowrap) bytes += DecSet(7, true);
  if (modes.insert) bytes += "\x1b[4l";
  if (modes.newline) bytes += "\x1b[20l";
  if (modes.reverse_video) bytes += DecSet(5, false);
  // G0 alone is reset, since the shift-in below makes it the set in use.
  if (modes.charsets[0] != 'B') bytes += "\x1b(B";
  if (modes.shift != 0) bytes += "\x0f";
  if (modes.application_cursor) bytes += DecSet(1, false);
  if (modes.application_keypad) bytes += "\x1b>";
  return bytes;
}

// Every mode is set outright, whatever the menu or a repaint left.
std::string ModesRestore(const ChildModes& modes, bool host_focus_reports) {
  // Setting the margins or origin mode homes the cursor, so a cursor position has to be restored
  // after these bytes.
  std::string bytes = Margins(modes) + DecSet(6, modes.origin) + DecSet(7, modes.autowrap);
  bytes += modes.insert ? "\x1b[4h" : "\x1b[4l";
  bytes += modes.newline ? "\x1b[20h" : "\x1b[20l";
  bytes += DecSet(5, modes.reverse_video);
  bytes += Charsets(modes);
  bytes += DecSet(1, modes.application_cursor);
  bytes += modes.application_keypad ? "\x1b=" : "\x1b>";
  bytes += modes.mouse_tracking != 0 ? DecSet(modes.mouse_tracking, true) : DecSet(1000, false);
  bytes += modes.mouse_encoding != 0 ? DecSet(modes.mouse_encoding, true) : DecSet(1006, false);
  // Stays on while the host wants the reports itself, even if the session has them off.
  bytes += DecSet(1004, modes.focus_reports || host_focus_reports);
  bytes += DecSet(2004, modes.bracketed_paste);
  return bytes;
}

}  // namespace dialmap
