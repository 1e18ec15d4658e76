/*
 * Brackets a run: PrepareScreen saves cells and cursor before it changes the mode, EndScreen puts
 * them back, and FinishRun leaves by throwing, so nothing after it in the caller runs.
 */
#include "screen/screen_setup.h"

#include "screen/primitives.h"

namespace dialmap {

void SaveScreen(Program& p) {
  const Cursor& cursor = p.video().cursor();
  p.saved.cursor_col = static_cast<int16_t>(cursor.col);
  p.saved.cursor_row = static_cast<int16_t>(cursor.row);
  p.saved.cursor_visible = cursor.visible;
  p.saved.cells = p.video().CopyOut();
}

void RestoreScreen(Program& p) {
  // The saved cells are an 80 x 25 picture, so the mode has to match before they are copied in.
  p.video().SetTextMode(25);
  p.video().CopyIn(p.saved.cells);
  p.video().PlaceCursor(p.saved.cursor_row, p.saved.cursor_col);
  p.video().ShowCursor(p.saved.cursor_visible);
}

void PrepareScreen(Program& p) {
  SaveScreen(p);
  p.video().SetTextMode(p.settings.rows);
  SetBlink(p, 0);
  p.pane = PanePosition{1, 1};
}

void EndScreen(Program& p) {
  p.video().SetTextMode(25);
  RestoreScreen(p);
}

void ExitProgram(Program& p) {
  EndScreen(p);
  FinishRun(p);
}

void FinishRun(Program&) { throw RunFinished{}; }

}  // namespace dialmap
