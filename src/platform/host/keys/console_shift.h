// The Linux console, where the keyboard's shift state can be read
// (TIOCLINUX subcode 6) but no event tells of a lone modifier: the host
// samples it every kConsolePollMs while its console is the one shown.
#pragma once

#include <cstdint>
#include <optional>

namespace dialmap {

inline constexpr int kConsolePollMs = 40;

// `fd` is a virtual console of the Linux console (KDGKBTYPE answers).
bool IsLinuxConsole(int fd);

// The shift state bits (see HotKeyChord::OnConsoleShiftState) while the
// console of `fd` is the active one; nullopt when another console is shown
// or the state cannot be read.
std::optional<uint8_t> ConsoleShiftState(int fd);

}  // namespace dialmap
