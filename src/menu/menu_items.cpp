/*
 * Binds each menu digit to the function that runs it and to the text shown for it. The functions
 * share a pattern: clear the pane, read a reply where one is needed, pass it to the lookup or
 * editing code, and hold the output with a page prompt if it is a listing. The menu code reaches
 * them through the table, by MenuItems for drawing and stepping or by FindMenuItem for a key.
 */
#include "menu/menu_items.h"

#include <array>
#include <string>

#include "edit/color_settings.h"
#include "edit/prefix_editor.h"
#include "edit/text_mode.h"
#include "lookup/area_code_listing.h"
#include "lookup/city_list.h"
#include "lookup/city_prefix_search.h"
#include "lookup/number_lookup.h"
#include "screen/line_input.h"
#include "screen/pane.h"
#include "screen/primitives.h"
#include "screen/screen_setup.h"

namespace dialmap {
namespace {

// An empty reply (Enter at once, or Esc) runs no search and shows no page
// prompt.
void SearchNumber(Program& p) {
  ClearPane(p);
  std::string line = ReadLine(p, "Enter a number: ");
  PrintBlankLine(p);
  if (line.empty()) return;
  LookUpNumber(p, line);
  PagePrompt(p);
}

// No blank line is printed before the empty check here, unlike in the other two searches, because
// the listing brings its own.
void SearchAreaCode(Program& p) {
  ClearPane(p);
  const std::string area_code = ReadLine(p, "Enter Area Code: ");
  if (area_code.empty()) return;
  ListAreaCode(p, area_code);  // begins with its own empty line
  PagePrompt(p);
}

void SearchCity(Program& p) {
  ClearPane(p);
  // Not const, since SearchCityPrefixes trims the string in place.
  std::string city = ReadLine(p, "Enter a city: ");
  PrintBlankLine(p);
  if (city.empty()) return;
  SearchCityPrefixes(p, city);
  PagePrompt(p);
}

void Colors(Program& p) {
  ClearPane(p);
  ChangeColors(p, p.settings.highlight, p.settings.foreground, p.settings.background);
}

void TextMode(Program& p) {
  ClearPane(p);
  ChangeTextMode(p, p.settings.rows);
}

void Cities(Program& p) {
  ClearPane(p);
  ListCities(p);
  PagePrompt(p);
}

// No page prompt follows, so the menu is redrawn as soon as the editor returns.
void EditPrefixes(Program& p) {
  ClearPane(p);
  EditPrefixCodes(p);
}

// The table order is the arrow order. There is no '8', so a key is not its index plus one: '9'
// sits at index 7, and Down from '7' goes to '9'.
constexpr std::array<MenuItem, 8> kItems = {{
    {'1', "1) Search a phone number", SearchNumber},
    {'2', "2) Search an area code", SearchAreaCode},
    {'3', "3) Search for city prefixes", SearchCity},
    {'4', "4) Change colors", Colors},
    {'5', "5) Change text mode", TextMode},
    {'6', "6) List DIALMAP cities", Cities},
    {'7', "7) Edit prefix codes", EditPrefixes},
    {'9', "9) Exit to DOS", ExitProgram},
}};

}  // namespace

std::span<const MenuItem> MenuItems() { return kItems; }

// The pointer refers into the constant table, so it stays valid for the whole run and must not be
// freed.
const MenuItem* FindMenuItem(char key) {
  for (const MenuItem& item : kItems) {
    if (item.key == key) return &item;
  }
  return nullptr;
}

}  // namespace dialmap
