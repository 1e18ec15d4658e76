/*
 * Takes widths from utf8proc, capped at 2; everything below 0x7f, controls included, counts 1.
 */
#include "platform/host/shadow/glyph_width.h"

#include <utf8proc.h>

namespace dialmap {

int GlyphWidth(char32_t ch) {
  if (ch < 0x7f) return 1;
  const int width = utf8proc_charwidth(static_cast<utf8proc_int32_t>(ch));
  return width > 2 ? 2 : width;
}

}  // namespace dialmap
