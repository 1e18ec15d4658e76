/*
 * Lets the user pick three colours with the arrow keys and keeps the picks apart from the caller's
 * values until Enter. ColorScreen holds the working copy; Draw paints the whole screen once, and
 * after that each step repaints just the names and the marker it affects, so Draw has to come
 * first. ChangeColors runs the key loop, sends arrows through the kArrows table and hands Enter to
 * Save, which writes the file before it touches the caller's references.
 */
#include "edit/color_settings.h"

#include <array>
#include <string>

#include "data/data_access.h"
#include "screen/keys.h"
#include "screen/primitives.h"
#include "text/numeric_value.h"

namespace dialmap {
namespace {

constexpr std::array<std::string_view, 16> kColorNames = {
    "BLACK",     "BLUE",          "GREEN",     "CYAN",       "RED",         "MAGENTA",
    "BROWN",     "LIGHT GREY",    "DARK GREY", "LIGHT BLUE", "LIGHT GREEN", "LIGHT CYAN",
    "LIGHT RED", "LIGHT MAGENTA", "YELLOW",    "WHITE"};

// Categories in screen order, top to bottom.
enum Category { kForeground, kBackground, kHighlight, kCategoryCount };
constexpr std::array<std::string_view, kCategoryCount> kLabels = {
    "Current foreground color:", "Current background color:", "Current highlight color:"};

constexpr int kSampleRow = 3;
constexpr int kMarkerRow = 4;
// Sixteen samples of three columns fill columns 16 to 63, one column clear of the frame's sides at
// 14 and 65.
constexpr int kFirstSampleColumn = 16;
constexpr char kSampleBlock = '\xDB';
constexpr char kMarker = '\x1E';
// Left/right arrows, then up/down arrows: code page 437 codes 27, 26, 24, 25.
constexpr std::string_view kHelpLine =
    "Use \x1B\x1A to change color, \x18\x19 to change category, <ENTER> to save";

// Three rows for each category: labels on rows 7, 10 and 13, each name on the row below its label.
int LabelRow(int category) { return 3 * category + 7; }
int NameRow(int category) { return 3 * category + 8; }
int SampleColumn(int16_t color) { return kFirstSampleColumn + 3 * color; }

// Centred on column 40, halves to the even column.
int NameColumn(std::string_view name) {
  // GREEN has 5 letters, so 40 - 2.5 = 37.5 goes to 38; LIGHT GREEN has 11, so 34.5 goes to 34.
  return static_cast<int>(RoundHalfEven(40 - static_cast<double>(name.size()) / 2));
}

// In C++ the remainder of a negative value is negative, hence the added count: -1 of 16 gives -1,
// then 15, while 16 gives 0.
int16_t Wrap(int value, int count) {
  return static_cast<int16_t>(((value % count) + count) % count);
}

class ColorScreen {
 public:
  ColorScreen(Program& p, int16_t highlight, int16_t foreground, int16_t background);

  void Draw();
  // Left/Right: the selected category's colour; Up/Down: the category.
  void StepColor(int step);
  void StepCategory(int step);

  int16_t value(Category c) const { return values_[c]; }
  // A line of its own on the last row, in the screen's contrast colour.
  void ShowOnLastRow(std::string text);

 private:
  void DrawFrame();
  void DrawSamples();
  void DrawName(int category, int attr);
  void EraseName(int category);
  void DrawMarker();

  Program& p_;
  std::array<int16_t, kCategoryCount> values_;
  int selected_ = kForeground;
  int background_;
  int contrast_;   // frame, marker, labels, help, unselected names
  int selection_;  // the selected category's name
  int blank_;      // erasing
};

// The arguments come highlight first, but values_ is filled in Category order: foreground,
// background, highlight. Masking to four bits keeps each value a valid index from 0 to 15.
ColorScreen::ColorScreen(Program& p, int16_t highlight, int16_t foreground, int16_t background)
    : p_(p),
      values_{static_cast<int16_t>(foreground & 15), static_cast<int16_t>(background & 15),
              static_cast<int16_t>(highlight & 15)},
      background_(background & 15) {
  // Backgrounds 8 to 15 get black text, 0 to 7 white. The attributes are set once here, so
  // stepping the background colour does not recolour the screen.
  const int16_t contrast_color = background_ >= 8 ? 0 : 15;
  contrast_ = TextAttribute(contrast_color, static_cast<int16_t>(background_));
  selection_ = TextAttribute(static_cast<int16_t>(background_), contrast_color);
  blank_ = TextAttribute(static_cast<int16_t>(background_), static_cast<int16_t>(background_));
}

void ColorScreen::Draw() {
  ClearPane(p_);
  DrawFrame();
  DrawSamples();
  DrawMarker();
  for (int c = 0; c < kCategoryCount; ++c) {
    WriteText(p_, kLabels[static_cast<size_t>(c)], LabelRow(c), 28, contrast_);
    DrawName(c, c == selected_ ? selection_ : contrast_);
  }
  WriteText(p_, kHelpLine, 18, 10, contrast_);
}

void ColorScreen::DrawFrame() {
  const std::string rule(50, '\xC4');
  const std::string side = "\xB3" + std::string(50, ' ') + "\xB3";
  WriteText(p_, "\xDA" + rule + "\xBF", 2, 14, contrast_);
  WriteText(p_, side, 3, 14, contrast_);
  WriteText(p_, side, 4, 14, contrast_);
  WriteText(p_, "\xC0" + rule + "\xD9", 5, 14, contrast_);
}

void ColorScreen::DrawSamples() {
  const std::string block(3, kSampleBlock);
  for (int16_t color = 0; color < 16; ++color) {
    WriteText(p_, block, kSampleRow, SampleColumn(color),
              TextAttribute(color, static_cast<int16_t>(background_)));
  }
}

void ColorScreen::DrawName(int category, int attr) {
  const std::string_view name = ColorName(values_[static_cast<size_t>(category)]);
  WriteText(p_, name, NameRow(category), NameColumn(name), attr);
}

// Names differ in length and position, so a shorter one would leave letters of a longer one
// standing. Columns 30 to 52 cover even LIGHT MAGENTA, at 34 to 46.
void ColorScreen::EraseName(int category) {
  WriteText(p_, std::string(23, ' '), NameRow(category), 30, blank_);
}

void ColorScreen::DrawMarker() {
  // Clears columns 16 to 62. The marker sits under the middle of a sample, so colour 15 puts it at
  // 16 + 45 + 1 = 62, the last cleared column.
  WriteText(p_, std::string(47, ' '), kMarkerRow, kFirstSampleColumn, blank_);
  const int16_t color = values_[static_cast<size_t>(selected_)];
  WriteText(p_, std::string(1, kMarker), kMarkerRow, SampleColumn(color) + 1, contrast_);
}

void ColorScreen::StepColor(int step) {
  // A reference into values_, so the redraws below already use the new colour.
  int16_t& color = values_[static_cast<size_t>(selected_)];
  color = Wrap(color + step, 16);
  EraseName(selected_);
  DrawName(selected_, selection_);
  DrawMarker();
}

void ColorScreen::StepCategory(int step) {
  // The old name must lose its selection colours before selected_ moves on to the next category.
  DrawName(selected_, contrast_);
  selected_ = Wrap(selected_ + step, kCategoryCount);
  DrawMarker();
  DrawName(selected_, selection_);
}

void ColorScreen::ShowOnLastRow(std::string text) {
  // Padding to the full width covers whatever the row held; longer text is cut there.
  text.resize(VideoMemory::kColumns, ' ');
  WriteText(p_, text, p_.settings.rows, 1, contrast_);
}

struct ArrowAction {
  char scan;
  void (ColorScreen::*action)(int);
  int step;
};

constexpr std::array<ArrowAction, 4> kArrows = {{
    {key::kRight, &ColorScreen::StepColor, +1},
    {key::kLeft, &ColorScreen::StepColor, -1},
    {key::kDown, &ColorScreen::StepCategory, +1},
    {key::kUp, &ColorScreen::StepCategory, -1},
}};

void OnExtendedKey(ColorScreen& screen, char scan) {
  for (const ArrowAction& arrow : kArrows) {
    if (arrow.scan == scan) (screen.*arrow.action)(arrow.step);
  }
}

// The settings change only once the file holds the new colours.
void Save(Program& p, ColorScreen& screen, int16_t& highlight, int16_t& foreground,
          int16_t& background) {
  const Status saved = SaveColors(p.data, screen.value(kHighlight), screen.value(kForeground),
                                  screen.value(kBackground));
  // After a failed save the caller's colours stay as they were, and the screen still closes once a
  // key is pressed.
  if (!saved.ok()) {
    screen.ShowOnLastRow(saved.message() + " - press any key");
    GetKey(p);
    return;
  }
  highlight = screen.value(kHighlight);
  foreground = screen.value(kForeground);
  background = screen.value(kBackground);
}

}  // namespace

std::string_view ColorName(int16_t color) { return kColorNames[static_cast<size_t>(color & 15)]; }

void ChangeColors(Program& p, int16_t& highlight, int16_t& foreground, int16_t& background) {
  ColorScreen screen(p, highlight, foreground, background);
  screen.Draw();
  for (;;) {
    const Key k = GetKey(p);
    if (k == key::Char(key::kEsc)) return;
    if (k == key::Char(key::kEnter)) {
      Save(p, screen, highlight, foreground, background);
      return;
    }
    if (key::IsExtended(k)) OnExtendedKey(screen, k[1]);
  }
}

}  // namespace dialmap
