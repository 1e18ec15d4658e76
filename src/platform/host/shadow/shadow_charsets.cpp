/*
 * Turns a byte into the character its designated set draws, without keeping any state.
 */
#include "platform/host/shadow/shadow_charsets.h"

namespace dialmap {
namespace {

// DEC Special Graphics for 0x60-0x7e, as xterm draws them.
constexpr char32_t kDecGraphics[] = {
    U'\u25c6', U'\u2592', U'\u2409', U'\u240c', U'\u240d', U'\u240a', U'\u00b0', U'\u00b1',  // `abcdefg
    U'\u2424', U'\u240b', U'\u2518', U'\u2510', U'\u250c', U'\u2514', U'\u253c', U'\u23ba',  // hijklmno
    U'\u23bb', U'\u2500', U'\u23bc', U'\u23bd', U'\u251c', U'\u2524', U'\u2534', U'\u252c',  // pqrstuvw
    U'\u2502', U'\u2264', U'\u2265', U'\u03c0', U'\u2260', U'\u00a3', U'\u00b7',             // xyz{|}~
};

}  // namespace

bool IsKnownCharset(char designation) { return designation == 'B' || designation == '0' || designation == 'A'; }

char32_t InCharset(char designation, char byte) {
  // The table starts at 0x60: 'q' (0x71) reads entry 17, U+2500. The range check keeps the index
  // within its 31 entries.
  if (designation == '0' && byte >= 0x60 && byte <= 0x7e) return kDecGraphics[byte - 0x60];
  if (designation == 'A' && byte == '#') return U'\u00a3';
  // The cast keeps a byte above 0x7f from sign-extending where char is signed.
  return static_cast<unsigned char>(byte);
}

}  // namespace dialmap
