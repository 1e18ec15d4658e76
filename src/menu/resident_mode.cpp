/*
 * Installs the program once, then alternates between sleeping and showing the main menu.
 * Exceptions steer the loop: RunFinished ends one activation and leads back to sleep, while
 * ProgramEnded leaves the loop with the exit status. SleepUntilHotKey saves the interrupted screen
 * before the menu draws over it, and both outcomes of the U key restore it.
 */
#include "menu/resident_mode.h"

#include <string>

#include "menu/menu_screen.h"
#include "menu/main_menu.h"
#include "screen/pane.h"
#include "screen/primitives.h"
#include "screen/screen_setup.h"
#include "screen/titles.h"
#include "text/text_rules.h"

namespace dialmap {
namespace {

constexpr int32_t kReleaseAllMemory = -700000;
constexpr int32_t kMemoryReserve = 12000;

constexpr const char* kCannotUninstall[] = {
    "DIALMAP cannot be uninstalled at this time.  Usually this happens because",
    "another program is in memory at the same time as DIALMAP.  Make sure that",
    "all programs have been EXITed from properly before attempting to uninstall.",
};
constexpr const char* kStaysResident =
    "The program will remain in memory, and can be popped up with [CTRL][SHIFT].";

// Dereferences the pointer unchecked, so a platform without resident services must not get this
// far.
ResidentServices& Services(Program& p) { return *p.platform.resident; }

SwapRequest Swap(const Program& p) {
  return SwapRequest{true, true, p.data.directory + kSwapFileName};
}

// Steps 1 to 4. False when a copy is resident already. A platform that
// cannot watch the hot key refuses only a copy that would go resident: a
// second copy still finds the first.
bool Install(Program& p) {
  ResidentServices& services = Services(p);
  const Status hot_key = services.DefineHotKey(kHotKey);
  const Status wake_up = services.DefineWakeUpQuery(kQueryValue);
  Console& console = p.platform.console;
  // The answer value comes back only when a resident copy is there to give it; this run then ends
  // with status 0 and trims no memory.
  if (services.CallMultiplex(kQueryValue) == kAnswerValue) {
    console.WriteLine("");
    console.WriteLine("");
    return false;
  }
  if (!hot_key.ok()) throw ResidentFailure(hot_key.message());
  if (!wake_up.ok()) throw ResidentFailure(wake_up.message());
  console.WriteLine("");
  console.WriteLine(std::string(kTitle) + "  " + kSubtitle);
  console.WriteLine("Press [CTRL][SHIFT] to activate TSR");
  services.TrimMemory(kReleaseAllMemory);
  services.TrimMemory(kMemoryReserve);
  return true;
}

[[noreturn]] void Uninstall(Program& p) {
  p.video().SetTextMode(25);
  RestoreScreen(p);
  Console& console = p.platform.console;
  console.WriteLine("");
  console.WriteLine("");
  console.WriteLine("DIALMAP uninstalled!");
  // EndProgram runs before the throw, and its status travels in the exception to RunResidentRoad,
  // which returns it.
  throw ProgramEnded{Services(p).EndProgram()};
}

[[noreturn]] void ExplainStaying(Program& p) {
  ClearPane(p);
  int row = 1;
  for (const char* line : kCannotUninstall) WriteText(p, line, row++, 1, p.normal_attribute);
  // The three lines above take rows 1 to 3, so row 4 stays blank.
  WriteText(p, kStaysResident, 5, 1, p.normal_attribute);
  WaitForKey(p);
  RestoreScreen(p);
  FinishRun(p);
}

}  // namespace

int RunResidentRoad(Program& p) {
  try {
    if (!Install(p)) return 0;
    SleepUntilHotKey(p);
    // `first` is cleared only after the next sleep ends, so PrepareScreen runs for the first
    // activation and is skipped for later ones.
    for (bool first = true;; first = false) {
      try {
        if (first) PrepareScreen(p);
        MainMenu(p);
      } catch (const RunFinished&) {
        // FinishRun of a resident run: back to sleep.
      }
      SleepUntilHotKey(p);
    }
  } catch (const ProgramEnded& ended) {
    return ended.status;
  }
}

void SleepUntilHotKey(Program& p) {
  for (;;) {
    const Registers woken = Services(p).Sleep(kAnswerValue, Swap(p));
    // Waking with the query value means another copy asked, so the notice is written and sleep
    // resumes; any other value counts as the hot key.
    if (woken != kQueryValue) break;
    p.platform.console.Write("\nDIALMAP already installed!  Press [CTRL][SHIFT] to activate!");
  }
  SaveScreen(p);
}

void DrawUninstallHint(Program& p) {
  // With 25 rows the menu starts at row 6 and the hint lands on row 20; with 50 rows, 19 gives 33.
  const int bottom = MenuTopRow(p.settings.rows) + 14;
  WriteText(p, " [U] Uninstall TSR ", bottom, 31, p.normal_attribute);
}

bool IsUninstallKey(const Program& p, const Key& k) {
  return p.resident() && p.platform.resident != nullptr && UpperCase(k) == "U";
}

void UninstallKey(Program& p) {
  // Uninstall does not return, so the explanation is reached only when the services refuse.
  if (Services(p).CanUninstall()) Uninstall(p);
  ExplainStaying(p);
}

}  // namespace dialmap
