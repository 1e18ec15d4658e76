// What both the terminal back end and the session host ask of the real
// terminal's device: its modes made raw, and its size.
#pragma once

#include <termios.h>

#include "platform/terminal/frame.h"

namespace dialmap {

// `modes` with every byte passed untouched both ways, each read returning
// as soon as one byte is there (VMIN 1, VTIME 0).
termios RawModes(termios modes);

// The size of the terminal on `fd`; the PC's 25 x 80 when it does not say.
TerminalSize TerminalSizeOf(int fd);

}  // namespace dialmap
