// SGR (CSI ... m) on a shadow's pen, as kitty and xterm take it, not as
// libvterm 0.1.4 does: it reads 58 (underline colour) as blink and bold,
// 38:2::r:g:b with the colour space as red, keeps no faint, overline,
// underline colour or dotted and dashed underlines, and overruns its
// memory past 16 parameters.
//
// Every parameter counts, however many come (kitty; xterm stops at 30).
// An extended colour (38 foreground, 48 background, 58 underline) comes
// as sub-parameters, 38:5:n or 38:2:r:g:b with or without the colour
// space before r (38:2::r:g:b), or as the parameters after it, 38;5;n or
// 38;2;r;g;b; an empty field is 0. One that lacks a number, or has one
// beyond 255, changes nothing; of the parameter forms an unknown kind
// (38;1) takes only itself (xterm). 4:0 to 4:5 are no, single, double,
// curly, dotted and dashed underline; other sub-parameters are ignored.
#pragma once

#include <string_view>

#include "platform/host/shadow/shadow_cells.h"

namespace dialmap {

// `params`: what lies between CSI and m, digits, ';' and ':'.
void ApplySgr(std::string_view params, ShadowPen& pen);

}  // namespace dialmap
