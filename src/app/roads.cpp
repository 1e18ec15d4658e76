#include "app/roads.h"

#include "app/batch.h"
#include "app/startup.h"
#include "menu/main_menu.h"
#include "screen/screen_setup.h"

namespace dialmap {
namespace {

[[noreturn]] void RunMenu(Program& p) {
  PrepareScreen(p);
  MainMenu(p);
}

}  // namespace

int RunRoad(Program& p, BackEnd&) {
  try {
    switch (ChooseRoad(p.command_line)) {
      case Road::kBatch: RunBatch(p);
      case Road::kMenu: RunMenu(p);
      case Road::kResident:
        p.platform.console.WriteLine("dialmap: resident mode (/R) is not built yet.");
        break;
    }
  } catch (const RunFinished&) {
  }
  return 0;
}

}  // namespace dialmap
