/*
 * Computes raw modes on a copy, leaving the device unchanged, and asks the kernel for the window
 * size.
 */
#include "platform/terminal/tty.h"

#include <sys/ioctl.h>

namespace dialmap {

termios RawModes(termios modes) {
  cfmakeraw(&modes);
  // Not every C library's cfmakeraw sets these.
  modes.c_cc[VMIN] = 1;
  modes.c_cc[VTIME] = 0;
  return modes;
}

TerminalSize TerminalSizeOf(int fd) {
  constexpr TerminalSize kUnknownSize{25, 80};
  winsize window{};
  // A successful call may still report zeros, which count as unknown.
  if (ioctl(fd, TIOCGWINSZ, &window) == 0 && window.ws_row > 0 && window.ws_col > 0) {
    return TerminalSize{window.ws_row, window.ws_col};
  }
  return kUnknownSize;
}

}  // namespace dialmap
