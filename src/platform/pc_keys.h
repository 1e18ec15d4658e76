// The PC keyboard's codes beyond those the key codes header names: the
// scan codes of Shift+Tab, F11, F12 and Ctrl+@, and what a key gave with
// Ctrl or Alt held. Both key decoders (legacy bytes and kitty events) use
// them, so a key reads the same whichever way the terminal sent it.
#pragma once

#include <optional>

#include "platform/key_codes.h"

namespace dialmap::pc_key {

constexpr char kCtrlAt = 3;
constexpr char kShiftTab = 15;
constexpr char kF11 = static_cast<char>(133);
constexpr char kF12 = static_cast<char>(134);

// Alt + a letter or a digit: its Alt scan code; nothing for other keys.
std::optional<Key> AltKey(char32_t key);

// Ctrl + a key, named by its unshifted character: letters give 1-26,
// [ \ ] give 27-29, 6 (^) 30, - (_) 31, 2 (@) Ctrl+@; nothing for others.
std::optional<Key> CtrlKey(char32_t key);

// A typed character: printable ASCII as itself, others by their code page
// 437 code from 128 up; nothing for control codes and characters code page
// 437 lacks (a PC picture of a control code would act as that control key).
std::optional<Key> CharKey(char32_t ch);

}  // namespace dialmap::pc_key
