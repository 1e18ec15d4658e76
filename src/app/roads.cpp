/*
 * Picks the road from the normalized command line, refuses a menu the terminal cannot show, and
 * turns the road's end into an exit status.
 */
#include "app/roads.h"

#include "app/batch.h"
#include "app/menu_terminal.h"
#include "app/startup.h"
#include "menu/main_menu.h"
#include "menu/resident_mode.h"
#include "screen/screen_setup.h"

namespace dialmap {
namespace {

[[noreturn]] void RunMenu(Program& p) {
  PrepareScreen(p);
  MainMenu(p);
}

}  // namespace

int RunRoad(Program& p, BackEnd& back_end) {
  const Road road = ChooseRoad(p.command_line);
  if (road != Road::kBatch && !MenuTerminalReady(p, back_end)) return 1;
  try {
    switch (road) {
      case Road::kBatch:
        RunBatch(p);
        return p.read_failed ? 1 : 0;
      // RunMenu does not return, so control cannot fall into the resident case; RunFinished,
      // caught below, ends this road with 0.
      case Road::kMenu: RunMenu(p);
      case Road::kResident:
        return RunResidentRoad(p);
    }
  } catch (const RunFinished&) {
  }
  return 0;
}

}  // namespace dialmap
