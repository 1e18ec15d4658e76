// The character sets a terminal can designate into G0-G3 and shift into
// GL, as far as the shadow draws them: ASCII ('B'), DEC Special Graphics
// ('0', the line-drawing set) and British ('A', '#' as the pound sign).
// Other designations are ignored, as libvterm ignores them.
#pragma once

namespace dialmap {

bool IsKnownCharset(char designation);
// What the printable ASCII byte `byte` draws as in `designation`.
char32_t InCharset(char designation, char byte);

}  // namespace dialmap
