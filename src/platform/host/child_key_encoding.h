// Inside the encoder of keys for the child: its two encodings (legacy
// xterm bytes; the kitty protocol under the child's flags) and what they
// share: the Ctrl and Shift tables of the ASCII keys and the CSI forms.
#pragma once

#include <cstdint>
#include <string>

#include "platform/host/child_key_encoder.h"

namespace dialmap::child_key {

inline constexpr char kEsc = '\x1b';
inline constexpr int kLockBits = kitty::kCapsLock | kitty::kNumLock;

std::string EncodeLegacy(const KittyKeyEvent& event, const ChildKeyModes& modes);
std::string EncodeKitty(const KittyKeyEvent& event, const ChildKeyModes& modes);

// Ctrl + an ASCII key as the X keyboard gives it (letters 1-26, space and
// 2 @ NUL, 3 [ ESC, 4 \ 28, 5 ] 29, 6 ^ ~ 30, 7 / _ 31, 8 ? DEL); other
// keys unchanged.
char32_t CtrlCode(char32_t key);
// Shift on a US keyboard's ASCII key ('a' 'A', '2' '@', ...); others unchanged.
char32_t ShiftedAscii(char32_t key);

// Code points as UTF-8.
void AppendText(const std::u32string& text, std::string& out);

// CSI number [; modifiers] final, as the legacy forms have it: the number
// left out when it is 1 and there are no modifiers.
std::string LegacyCsi(uint32_t number, int modifiers, char final_byte);

}  // namespace dialmap::child_key
