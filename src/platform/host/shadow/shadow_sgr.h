// SGR (CSI ... m) on the pen, in every form xterm and kitty take: the
// 16-colour and bright forms, 38/48/58 with 5 (indexed) or 2 (RGB), each
// with ';' between the fields or ':' between the sub-fields (the colour
// space field present, empty or left out), underline styles 4:0 to 4:5
// and 21 (double), faint, overline (53/55), the underline's colour
// (58/59), fonts 10-19. Unknown values are skipped one field at a time;
// 6 (rapid blink) is unknown, as to xterm.
#pragma once

#include <string_view>

#include "platform/host/shadow/shadow_cells.h"

namespace dialmap {

void ApplySgr(std::string_view params, ShadowPen& pen);

}  // namespace dialmap
