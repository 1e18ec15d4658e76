// Resident mode: the program installs itself, goes to sleep and pops the
// main menu up at every hot-key activation, over whatever runs, until the
// user uninstalls it with U. Everything goes through the platform's
// resident services (Program::platform.resident); the installation query
// keeps a second copy from installing twice.
#pragma once

#include "data/program.h"
#include "platform/key_codes.h"
#include "platform/resident_services.h"

namespace dialmap {

// Ctrl with either Shift key, no character key, Alt and the locks ignored.
inline constexpr HotKeyDefinition kHotKey{0x07, 0x00, 0x78};
inline constexpr Registers kQueryValue{0xD1A1, 0xD1A1};
inline constexpr Registers kAnswerValue{0xA1D1, 0xA1D1};

// The resident road: installs (or finds a resident copy and ends), then
// runs PrepareScreen and the menu at the first activation and the menu
// alone at every later one. Returns the exit status: 0, or the one the
// services end the program with (ProgramEnded). Throws ResidentFailure
// when the program cannot go resident.
int RunResidentRoad(Program& p);

// Sleeps, answering other copies' installation queries, until the hot key;
// then saves the interrupted program's screen.
void SleepUntilHotKey(Program& p);

// " [U] Uninstall TSR " on the bottom border of the menu box.
void DrawUninstallHint(Program& p);

// U or u, in a resident run.
bool IsUninstallKey(const Program& p, const Key& k);

// The U key: uninstalls when the services allow it, or explains why not
// and goes back to sleep.
[[noreturn]] void UninstallKey(Program& p);

}  // namespace dialmap
