// Giving the session's screen back after the menu: the bytes that put a
// terminal, whatever it shows, into the state the shadow and the filter
// describe. Plain xterm sequences (the terminals the host runs in all
// speak them, RGB colour included).
#pragma once

#include <string>

#include "platform/host/session/output_filter.h"
#include "platform/host/shadow/shadow_view.h"

namespace dialmap {

// Every cell of the buffer in use, in its characters and rendition (wide
// and combining characters included), drawn from the top-left with
// autowrap and margins out of the way.
std::string RepaintCells(const ShadowView& shadow);

// The row the cursor is on, in its characters and rendition, drawn again
// on whatever row the terminal's cursor is on then (from its first
// column, erasing the rest), the cursor left at its column in the pen in
// force.
std::string CursorRowAgain(const ShadowView& shadow);

// The saved cursor (DECSC) if the child saved one (else home in the plain
// pen, what DECRC finds with nothing saved), the child's modes
// (ModesRestore, focus reports on also for the host when it reads them),
// then the cursor's place, the pen in force, the cursor's visibility and
// style: the child's, else `own_style` (the parameter of the DECSCUSR that
// gives the terminal's own style back; -1: none is sent).
std::string StateRestore(const ShadowView& shadow, const ChildModes& modes,
                         bool host_focus_reports, int own_style);

// Origin mode (DECOM) off, the cursor put back where the shadow has it:
// turning the mode off sends a terminal's cursor home.
std::string OriginModeOff(const ShadowView& shadow);

// The cursor shown or hidden (DECTCEM).
std::string CursorVisibility(bool visible);
// DECSCUSR `style`; nothing for -1.
std::string CursorStyle(int style);

}  // namespace dialmap
