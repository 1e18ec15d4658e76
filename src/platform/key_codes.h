// Keys as the program sees them: a one-character text for an ordinary key,
// or NUL followed by the PC scan code for an extended key.
#pragma once

#include <string>

namespace dialmap {

using Key = std::string;

namespace key {

constexpr char kEnter = 13;
constexpr char kBackspace = 8;
constexpr char kTab = 9;
constexpr char kEsc = 27;

// Scan codes of the extended keys.
constexpr char kUp = 72;
constexpr char kDown = 80;
constexpr char kLeft = 75;
constexpr char kRight = 77;
constexpr char kHome = 71;
constexpr char kEnd = 79;
constexpr char kPageUp = 73;
constexpr char kPageDown = 81;
constexpr char kInsert = 82;
constexpr char kDelete = 83;
constexpr char kF1 = 59;  // F1 to F10 are 59 to 68

inline Key Char(char c) { return Key(1, c); }
inline Key Extended(char scan) { return Key{'\0', scan}; }
inline bool IsExtended(const Key& k) { return k.size() == 2 && k[0] == '\0'; }

}  // namespace key
}  // namespace dialmap
