#include "menu/main_menu.h"

#include <cstdint>
#include <span>

#include "menu/menu_items.h"
#include "menu/menu_screen.h"
#include "menu/resident_mode.h"
#include "platform/files.h"
#include "screen/keys.h"
#include "screen/pane.h"
#include "screen/primitives.h"
#include "screen/screen_setup.h"

namespace dialmap {
namespace {

constexpr int16_t kDigitPauseMs = 150;

// The item after (step +1) or before (step -1) `item`, wrapping.
char NextItem(char item, int step) {
  const std::span<const MenuItem> items = MenuItems();
  const auto count = static_cast<int>(items.size());
  int at = 0;
  while (items[static_cast<size_t>(at)].key != item) ++at;
  return items[static_cast<size_t>(((at + step) % count + count) % count)].key;
}

void MoveBar(Program& p, int16_t top, char& selected, char to) {
  HideBar(p, top, selected);
  selected = to;
  ShowBar(p, top, selected);
}

// The arrow's step through the items, or 0 for any other extended key.
int ArrowStep(const Key& k) {
  if (k == key::Extended(key::kDown)) return +1;
  if (k == key::Extended(key::kUp)) return -1;
  return 0;
}

// The item that `k` runs, if any. A digit first moves the bar to its
// item and shows it there a moment; the arrows only move the bar.
const MenuItem* ChosenItem(Program& p, int16_t top, char& selected, const Key& k) {
  if (k == key::Char(key::kEnter)) return FindMenuItem(selected);
  if (const int step = ArrowStep(k)) {
    MoveBar(p, top, selected, NextItem(selected, step));
    return nullptr;
  }
  const MenuItem* item = k.size() == 1 ? FindMenuItem(k[0]) : nullptr;
  if (item != nullptr) {
    MoveBar(p, top, selected, item->key);
    Pause(p, kDigitPauseMs);
  }
  return item;
}

// A data file that another program keeps locked (or any other fault that
// an item leaves to the menu) ends the item; the menu comes back once the
// user has seen why.
void RunItem(Program& p, const MenuItem& item) {
  try {
    item.run(p);
  } catch (const FileFault& fault) {
    ShowFault(p, fault.what());
  }
}

}  // namespace

void MainMenu(Program& p) {
  for (;;) {
    ShowMainMenu(p);
    MenuChoice(p);
  }
}

void ShowMainMenu(Program& p) {
  const DisplaySettings& s = p.settings;
  p.normal_attribute = static_cast<uint8_t>(TextAttribute(s.foreground, s.background));
  p.highlight_attribute = static_cast<uint8_t>(TextAttribute(s.highlight, s.background));
  p.video().SetTextMode(s.rows);
  DrawMenu(p);
  if (p.resident()) DrawUninstallHint(p);
  p.video().ShowCursor(false);
}

void MenuChoice(Program& p) {
  char selected = '1';
  const int16_t top = MenuTopRow(p.settings.rows);
  for (;;) {
    const Key k = GetKey(p);
    if (IsUninstallKey(p, k)) UninstallKey(p);
    if (k == key::Char(key::kEsc)) ExitProgram(p);
    if (const MenuItem* item = ChosenItem(p, top, selected, k)) {
      RunItem(p, *item);
      return;
    }
  }
}

}  // namespace dialmap
