// The PC's text-mode colours: the 16 in its order (1 blue, 4 red,
// 6 brown) and where ANSI's order (1 red, 4 blue) puts them.
#pragma once

#include <array>

namespace dialmap {

// The CGA palette as 0xRRGGBB.
inline constexpr std::array<int, 16> kDosRgb = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                                0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                                0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// DOS colour n is ANSI colour kDosToAnsi[n]. The two orders differ by
// swapping red and blue, so the table also takes ANSI colours to DOS.
inline constexpr std::array<int, 8> kDosToAnsi = {0, 4, 2, 6, 1, 5, 3, 7};
inline constexpr const std::array<int, 8>& kAnsiToDos = kDosToAnsi;

}  // namespace dialmap
