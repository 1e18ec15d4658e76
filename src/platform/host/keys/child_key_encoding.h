// Inside the encoder of keys for the child: its two encodings (legacy
// xterm bytes; the kitty protocol under the child's flags) and what they
// share: the Ctrl table of the ASCII keys and the legacy control keys.
#pragma once

#include <cstdint>
#include <string>

#include "platform/host/keys/child_key_encoder.h"

namespace dialmap::child_key {

inline constexpr char kEsc = '\x1b';
inline constexpr int kLockBits = kitty::kCapsLock | kitty::kNumLock;

std::string EncodeLegacy(const KittyKeyEvent& event, const ChildKeyModes& modes);
std::string EncodeKitty(const KittyKeyEvent& event, const ChildKeyModes& modes);

// Ctrl + an ASCII key as the X keyboard gives it (letters 1-26, space and
// 2 @ NUL, 3 [ ESC, 4 \ 28, 5 ] 29, 6 ^ ~ 30, 7 / _ 31, 8 ? DEL); other
// keys unchanged.
char32_t CtrlCode(char32_t key);

// Code points as UTF-8.
void AppendText(const std::u32string& text, std::string& out);

// Esc, Enter, Backspace and Tab in their legacy forms, Alt as an ESC
// prefix; empty for other keys.
std::string LegacyControlKey(NamedKey named, int modifiers);

}  // namespace dialmap::child_key
