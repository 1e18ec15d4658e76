// The three roads of a run, and how each one ends.
//
// The ways out, all of them, and what the terminal gets back (see also
// main.cpp, which catches what reaches it after the back end is gone):
//
// | Way out | Thrown by | Caught by | Exit status | The terminal |
// |---|---|---|---|---|
// | RunBatch returns | - | - | 1 after a failed read of a data file, else 0 | EndScreen put the saved screen back; TerminalScreen's destructor leaves the alternate screen and restores the modes |
// | RunFinished | FinishRun: ExitProgram (menu item 9, Esc), a refused uninstall | RunRoad (the menu road ends); RunResidentRoad (back to sleep) | 0 | as for the batch road; resident: the next Sleep gives the session's screen back |
// | ProgramEnded{status} | Uninstall (U granted), with EndProgram's status; the session host's Sleep when the session's shell ends | RunResidentRoad | `status`: the shell's ($?), as script -e | SessionHost's destructor: out of the menu's and the session's alternate screens, our kitty flags popped, the modes restored, then the shell hung up, the socket and the state file removed |
// | ResidentFailure | Install (no hot key here; the state file in use or unsafe; no socket); the first Sleep (the shell cannot start) | main, as any std::exception | 1, the reason on standard error | as above, once the session had begun; before it, untouched |
// | TerminalSignal{signal} | the next frame or key wait after SIGINT, SIGTERM or SIGHUP (TerminalScreen, the session host's menu and relay); the session host for a terminal that went away (SIGHUP) | main, after the back end is destroyed: EndWithSignal | killed by the signal | by the destructors, as above |
// | any other std::exception | anywhere (a failed poll, no memory) | main | 1, what() on standard error | by the destructors |
// | SIGQUIT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT; the watchdog | nothing unwinds | the signal relay's handler (signal_relay.h) | killed by the signal | the handler writes the leave bytes and restores the modes (the host's crash note after them), removes the leftover files |
//
// Not thrown: a missing data file (StartUp) or a terminal that cannot show
// the menu end with 1 before any road; a second resident copy ends with 0.
#pragma once

#include "app/back_end.h"
#include "data/program.h"

namespace dialmap {

// Runs the road of the command line; returns the exit status.
int RunRoad(Program& p, BackEnd& back_end);

}  // namespace dialmap
