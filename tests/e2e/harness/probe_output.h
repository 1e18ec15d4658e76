// What the probe child (tests/e2e/probe_child.cpp) writes for each of its
// commands, so that a test can feed the very same bytes to a reference
// terminal emulator and compare screens. The probe runs as the session's
// shell; it reads command lines ended by CR (see probe_line_reader.h):
//
//   draw main | draw alt   a known screen (below) on that screen buffer
//   alt off                leave the alternate screen (CSI ? 1049 l)
//   flood N [PAUSE_MS]     N numbered lines, then "flood done N"
//   push F | pop [N] | set F [MODE] | query    its own kitty flags
//   prompt                 "probe$ "
//   write TEXT             TEXT with \e \r \n \t \\ \xNN unescaped
//   size                   "size ROWSxCOLS" of its terminal now
//   run COMMAND            COMMAND by /bin/sh in cooked mode as the
//                          foreground job, then "[exit N]" or "[signal N]"
//   sleep MS               reads nothing for that long
//   exit [N]               ends with status N (0)
//
// With DIALMAP_PROBE_MARKS naming a FIFO (see probe_log.h) the probe also
// writes a marker for each byte that comes through it, once it has done
// what it read before, and a size marker each time its terminal's size
// changes: both an OSC of a private number, which terminals ignore, so
// the screen stays as it was.
//
// The known screen: colours (16, 256, RGB), attributes, wide and combining
// characters, line graphics from G0 and G1, text at the last column, then
// left in force: scroll margins, origin mode, a hidden cursor, a cursor
// shape, a pen, and on the main screen bracketed paste, on the alternate
// screen application cursor keys, the application keypad and SGR mouse.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dialmap::e2e::probe {

enum class Screen { kMain, kAlternate };

std::string DrawBytes(Screen screen, int rows, int cols);
std::string FloodLine(int number);  // "flood 000042\r\n"
std::string FloodDone(int count);   // "flood done 42\r\n"
inline constexpr std::string_view kPrompt = "probe$ ";
std::string Marker();                       // "\e]7777;probe mark\a"
std::string SizeMarker(int rows, int cols);  // "\e]7777;probe size 30x100\a"

// The bytes of a command that only writes (all but run, sleep, exit; an
// unknown command writes "probe: unknown command"), on a terminal of that
// size; nullopt for the others.
std::optional<std::string> OutputOf(std::string_view command, int rows, int cols);

// The numbers of the flood lines in `output`, in the order they came.
std::vector<int> FloodNumbers(std::string_view output);

// \e \r \n \t \\ and \xNN as the bytes they name.
std::string Unescape(std::string_view text);

// The words of a command line (split at blanks); the rest of the line
// after the first word, for write and run.
std::vector<std::string> Words(std::string_view line);
std::string_view RestAfterFirstWord(std::string_view line);

}  // namespace dialmap::e2e::probe
