#include "platform/terminal/frame.h"

#include <algorithm>

#include "platform/terminal/painter.h"

namespace dialmap {
namespace {

constexpr int kColumns = VideoMemory::kColumns;
// DECSCUSR styles; the PC's cursor blinks.
constexpr int kBlockStyle = 1;
constexpr int kUnderlineStyle = 3;
constexpr int kUnderlineFirstLine = 6;  // a shape starting at scan line 6 or lower down

bool CanDiff(const TerminalState* last, const Picture& next) {
  return last != nullptr && !last->notice && last->picture.size == next.size &&
         last->picture.rows == next.rows && last->picture.cells.size() == next.cells.size();
}

bool CursorShown(const Picture& picture) {
  const Cursor& cursor = picture.cursor;
  return cursor.visible && cursor.row >= 1 && cursor.row <= picture.rows && cursor.col >= 1 &&
         cursor.col <= kColumns;
}

// The default rendition, an empty screen, the cursor home (clear homes it
// by definition).
void ClearScreen(Painter& painter) {
  painter.ResetRendition();
  painter.Write(painter.caps().clear);
  const int at = painter.caps().clear.empty() ? -1 : 0;
  painter.state().row = at;
  painter.state().col = at;
}

// The picture as the terminal shows it, when that leaves a row out (see
// row_map.h): that row's cells taken away, and the cursor on it hidden.
std::optional<Picture> Folded(const Picture& picture) {
  const RowMap map = MapRows(picture.cells, picture.cursor, picture.size.rows);
  if (map.hidden < 0) return std::nullopt;
  Picture folded = picture;
  folded.rows = picture.rows - 1;
  const auto row_start = folded.cells.begin() + map.hidden * kColumns;
  folded.cells.erase(row_start, row_start + kColumns);
  const int cursor_row = map.TerminalRow(picture.cursor.row - 1);
  folded.cursor.row = cursor_row + 1;
  if (cursor_row < 0) folded.cursor.visible = false;
  return folded;
}

// Cells equal byte for byte under the same blink choice and paper look the
// same: the looks are worked out only where the bytes differ. `last` null:
// the terminal shows the clear's blanks.
void DrawCells(Painter& painter, const Picture* last, const Picture& next) {
  const bool last_blink = last != nullptr ? last->blink : true;
  const int last_paper = last != nullptr ? PaperOf(last->cells, last_blink, painter.caps()) : kNoPaper;
  const bool same_looks = last != nullptr && last_blink == next.blink && last_paper == painter.paper();
  const PenTable last_pens = MakePenTable(painter.caps(), last_blink, last_paper);
  const Look cleared;  // what the clear left: blanks in the default rendition
  for (int row = 0; row < next.rows; ++row) {
    for (int col = 0; col < kColumns; ++col) {
      if (same_looks && last->At(row, col) == next.At(row, col)) continue;
      const Cell* was = last != nullptr ? &last->At(row, col) : nullptr;
      const Look looked = was != nullptr ? LookOf(*was, last_pens[was->attr]) : cleared;
      if (looked == painter.LookAt(row, col)) continue;
      const int erased = painter.EraseBlanks(row, col);
      if (erased > 0) {
        col += erased - 1;
      } else {
        painter.DrawCell(row, col);
      }
    }
  }
}

void HideCursorIfNeeded(Painter& painter, const Picture& next) {
  TerminalState& state = painter.state();
  if (CursorShown(next) || state.cursor_visible == false) return;
  painter.Write(painter.caps().civis);
  state.cursor_visible = painter.caps().civis.empty() ? std::nullopt : std::optional<bool>(false);
}

// cnorm may reset the blinking of the style (xterm's does), so the style
// follows it.
void ShowCursor(Painter& painter, const Picture& next) {
  if (!CursorShown(next)) return;
  TerminalState& state = painter.state();
  painter.MoveTo(next.cursor.row - 1, next.cursor.col - 1);
  const bool showing = state.cursor_visible == true;
  if (!showing) painter.Write(painter.caps().cnorm);
  const int style = next.cursor.start_line >= kUnderlineFirstLine ? kUnderlineStyle : kBlockStyle;
  if (!painter.caps().ss.empty() && (!showing || style != state.cursor_style)) {
    painter.Write(Expand(painter.caps().ss, style));
    state.cursor_style = style;
  }
  state.cursor_visible = true;
}

// The notice on one line, or on two where the terminal is narrower,
// each cut to its width.
std::vector<std::string> NoticeLines(int rows, TerminalSize size) {
  const std::string text = SizeNotice(rows, size);
  std::vector<std::string> lines{text};
  if (static_cast<int>(text.size()) > size.cols) {
    const size_t split = text.find("; ") + 1;
    lines = {text.substr(0, split), text.substr(split + 1)};
  }
  for (std::string& line : lines) {
    line.resize(std::min(line.size(), static_cast<size_t>(size.cols)));
  }
  return lines;
}

Frame NoticeFrame(const TerminalState* last, const Picture& next, const TerminalCaps& caps) {
  TerminalState state = last != nullptr ? *last : TerminalState{};
  state.picture = next;
  if (last != nullptr && last->notice && last->picture.size == next.size &&
      last->picture.rows == next.rows) {
    return Frame{"", state};
  }
  Picture hidden = next;  // the notice shows no cursor
  hidden.cursor.visible = false;
  Painter painter(caps, hidden, state);
  HideCursorIfNeeded(painter, hidden);
  ClearScreen(painter);
  const std::vector<std::string> lines = NoticeLines(next.rows, next.size);
  const int top = std::max(0, (next.size.rows - static_cast<int>(lines.size())) / 2);
  for (size_t i = 0; i < lines.size(); ++i) {
    const int width = static_cast<int>(lines[i].size());
    painter.MoveTo(top + static_cast<int>(i), (next.size.cols - width) / 2);
    painter.Write(lines[i]);
    painter.state().row = -1;  // the text has moved the cursor on
  }
  painter.state().notice = true;
  return Frame{std::move(painter.bytes()), std::move(painter.state())};
}

}  // namespace

Picture TakePicture(const VideoMemory& video, TerminalSize size) {
  Picture picture;
  picture.rows = video.rows();
  const auto& cells = video.cells();
  picture.cells.assign(cells.begin(), cells.begin() + picture.rows * kColumns);
  picture.cursor = video.cursor();
  picture.blink = video.blink();
  picture.size = size;
  return picture;
}

// The state keeps the whole picture, so that a resize draws it afresh
// from all its rows.
Frame NewFrame(const TerminalState* last, const Picture& next, const TerminalCaps& caps) {
  if (!next.Fits()) return NoticeFrame(last, next, caps);
  const bool diff = CanDiff(last, next);
  TerminalState start = last != nullptr ? *last : TerminalState{};
  start.notice = false;
  if (!diff) {  // whatever is on the terminal, the rendition and cursor are not known
    start.pen = Pen{};
    start.row = -1;
    start.col = -1;
  }
  const std::optional<Picture> next_folded = Folded(next);
  const std::optional<Picture> last_folded = diff ? Folded(last->picture) : std::nullopt;
  const Picture& shown = next_folded ? *next_folded : next;
  const Picture* was = last_folded ? &*last_folded : diff ? &last->picture : nullptr;
  Painter painter(caps, shown, start);
  HideCursorIfNeeded(painter, shown);
  if (!diff) ClearScreen(painter);
  DrawCells(painter, was, shown);
  ShowCursor(painter, shown);
  painter.state().picture = next;
  return Frame{std::move(painter.bytes()), std::move(painter.state())};
}

std::string SizeNotice(int rows, TerminalSize size) {
  return "DIALMAP needs a terminal of 80 x " + std::to_string(RowsNeeded(rows)) + "; this one is " +
         std::to_string(size.cols) + " x " + std::to_string(size.rows);
}

}  // namespace dialmap
