// How many columns a character takes on a terminal: 0 for a combining
// mark (it joins the character before it), 2 for a wide one (CJK, most
// emoji), else 1. From utf8proc's Unicode tables, as modern terminals
// count; characters not yet assigned take 1.
#pragma once

namespace dialmap {

int GlyphWidth(char32_t ch);

}  // namespace dialmap
