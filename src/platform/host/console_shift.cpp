#include "platform/host/console_shift.h"

// Not built yet.
namespace dialmap {

bool IsLinuxConsole(int) { return false; }
std::optional<uint8_t> ConsoleShiftState(int) { return std::nullopt; }

}  // namespace dialmap
