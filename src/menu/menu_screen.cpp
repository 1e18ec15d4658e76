/*
 * Paints the main menu in layers, all placed relative to a top row derived from the number of
 * screen rows. DrawMenu lays down the backdrop, then the box, the texts, the shadow and finally
 * the bar, each over the one before. Afterwards the bar moves by attribute changes alone, through
 * HideBar and ShowBar, so the item texts need no redrawing.
 */
#include "menu/menu_screen.h"

#include <string>

#include "menu/menu_items.h"
#include "screen/primitives.h"
#include "screen/titles.h"
#include "text/numeric_value.h"

namespace dialmap {
namespace {

constexpr int kBoxLeft = 18;
constexpr int kBoxInside = 43;  // columns between the side borders
constexpr int kBoxHeight = 15;  // rows T to T + 14
// The longest item text has 27 characters and ends in column 54, inside the bar, which ends in
// column 57.
constexpr int kItemColumn = 28;
constexpr int kBarLeft = 23;
constexpr int kBarRight = 57;
constexpr char kShade = '\xB0';
constexpr int16_t kDarkGrey = 8;
constexpr int16_t kBlack = 0;

// The shade characters take the background setting as their foreground colour, on black.
void DrawBackdrop(Program& p) {
  const std::string shade(VideoMemory::kColumns, kShade);
  const int16_t attr = TextAttribute(p.settings.background, kBlack);
  for (int row = 1; row <= p.settings.rows; ++row) WriteText(p, shade, row, 1, attr);
}

void DrawBox(Program& p, int top) {
  const std::string rule(kBoxInside, '\xCD');
  const std::string side = "\xBA" + std::string(kBoxInside, ' ') + "\xBA";
  WriteText(p, "\xC9" + rule + "\xBB", top, kBoxLeft, p.highlight_attribute);
  for (int row = top + 1; row < top + kBoxHeight - 1; ++row) {
    WriteText(p, side, row, kBoxLeft, p.highlight_attribute);
  }
  WriteText(p, "\xC8" + rule + "\xBC", top + kBoxHeight - 1, kBoxLeft, p.highlight_attribute);
}

void DrawTexts(Program& p, int top) {
  WriteText(p, kTitle, top + 1, 20, p.highlight_attribute);
  WriteText(p, kSubtitle, top + 1, 34, p.normal_attribute);
  for (const MenuItem& item : MenuItems()) {
    // The row follows the digit, not the table index, so the missing 8 leaves a gap: with top row
    // 6, item 7 is on row 16 and item 9 on row 18.
    WriteText(p, item.text, top + 3 + (item.key - '0'), kItemColumn, p.normal_attribute);
  }
}

// Only the attributes change: the backdrop shows through in dark grey.
void DrawShadow(Program& p, int top) {
  const int16_t attr = TextAttribute(kDarkGrey, kBlack);
  // The column of the right border: 18 + 43 + 1 = 62. The shadow therefore covers columns 63 and
  // 64 beside the box, and columns 20 to 64 on the row below it.
  const int right = kBoxLeft + kBoxInside + 1;
  PaintAttributes(p, top + kBoxHeight, kBoxLeft + 2, top + kBoxHeight, right + 2, attr);
  PaintAttributes(p, top + 1, right + 1, top + kBoxHeight - 1, right + 2, attr);
}

void PaintBar(Program& p, int16_t top, char item, int attr) {
  const int row = top + 3 + (item - '0');
  PaintAttributes(p, row, kBarLeft, row, kBarRight, attr);
}

}  // namespace

int16_t MenuTopRow(int16_t rows) { return static_cast<int16_t>(RoundHalfEven(rows / 2.0 - 6)); }

void DrawMenu(Program& p) {
  const int16_t top = MenuTopRow(p.settings.rows);
  DrawBackdrop(p);
  DrawBox(p, top);
  DrawTexts(p, top);
  DrawShadow(p, top);
  // The bar comes last because DrawTexts writes the items with the normal attribute, which would
  // wipe it out.
  ShowBar(p, top, '1');
}

void ShowBar(Program& p, int16_t top, char item) {
  PaintBar(p, top, item, TextAttribute(p.settings.foreground, kBlack));
}

void HideBar(Program& p, int16_t top, char item) { PaintBar(p, top, item, p.normal_attribute); }

}  // namespace dialmap
