/*
 * Turns cells of the next picture into terminal bytes, gathered in one buffer while state_ follows
 * the cursor, pen and character set that those bytes leave in force. Drawing a cell is a move, a
 * pen change and a glyph, and the first two send nothing when state_ already fits. Bytes added
 * through Write are not tracked, so a caller whose bytes change any of this has to bring state()
 * up to date.
 */
#include "platform/terminal/painter.h"

#include <utility>

#include "text/charset.h"
#include "text/cp437.h"

namespace dialmap {
namespace {

constexpr int kColumns = VideoMemory::kColumns;
constexpr int kMaxWriteThrough = 4;  // more cells than this cost more than any move

}  // namespace

Glyph GlyphOf(uint8_t ch, const TerminalCaps& caps) {
  if (ShowsBlank(ch)) return Glyph{" ", false};
  if (caps.charset == Charset::kUtf8) {
    Glyph glyph;
    AppendUtf8(Cp437ToUnicode(ch), glyph.bytes);
    return glyph;
  }
  const char key = LineDrawingKey(ch);
  if (key != '\0' && caps.LineDrawing(key) != '\0') return Glyph{std::string(1, caps.LineDrawing(key)), true};
  return Glyph{std::string(1, AsciiForm(ch)), false};
}

// `caps` and `next` are kept by reference and have to outlive the painter. paper_ is declared
// ahead of pens_, whose table is built from it.
Painter::Painter(const TerminalCaps& caps, const Picture& next, TerminalState start)
    : caps_(caps),
      next_(next),
      paper_(PaperOf(next.cells, next.blink, caps)),
      pens_(MakePenTable(caps, next.blink, paper_)),
      state_(std::move(start)) {}

const Pen& Painter::PenAt(int row, int col) const { return pens_[next_.At(row, col).attr]; }

Look Painter::LookAt(int row, int col) const { return LookOf(next_.At(row, col), PenAt(row, col)); }

// Writing the cells in between moves the cursor without a move sequence. Nothing is switched on
// the way, so one cell that needs another pen or character set rules it out; a blank only needs
// its BlankForm to match.
std::string Painter::WriteThrough(int row, int from, int to) const {
  if (to - from > kMaxWriteThrough) return {};
  std::string glyphs;
  for (int col = from; col < to; ++col) {
    const Look look = LookAt(row, col);
    const Pen pen = look.blank ? BlankForm(state_.pen) : state_.pen;
    if (look.pen != pen) return {};
    const Glyph glyph = GlyphOf(look.ch, caps_);
    if (glyph.line_drawing != state_.line_drawing) return {};
    glyphs += glyph.bytes;
  }
  return glyphs;
}

void Painter::MoveTo(int row, int col) {
  if (state_.row == row && state_.col == col) return;
  std::string best = Expand(caps_.cup, row, col);
  // An empty candidate stands for a way that is not open; a tie keeps the one found earlier,
  // starting with the absolute move.
  const auto consider = [&best](std::string way) {
    if (!way.empty() && way.size() < best.size()) best = std::move(way);
  };
  if (state_.row == row && state_.col >= 0) {
    consider(Expand(caps_.hpa, col));
    if (col > state_.col) consider(Expand(caps_.cuf, col - state_.col));
    if (col > state_.col) consider(WriteThrough(row, state_.col, col));
    if (col == 0) consider(caps_.cr);
  }
  if (state_.row >= 0 && row == state_.row + 1 && col == 0 && !caps_.cud1.empty()) {
    consider(caps_.cr + caps_.cud1);
  }
  bytes_ += best;
  state_.row = row;
  state_.col = col;
}

void Painter::SetPen(const Pen& pen) {
  const std::string change = PenChange(state_.pen, pen, caps_);
  // A change that switches something off starts with sgr0. Where that also leaves the line-drawing
  // set, the tracked state must follow, or the next line-drawing glyph would go out without smacs.
  if (!caps_.sgr0.empty() && change.starts_with(caps_.sgr0) && caps_.Sgr0LeavesLineDrawing()) {
    state_.line_drawing = false;
  }
  bytes_ += change;
  state_.pen = pen;
}

void Painter::ResetRendition() {
  bytes_ += caps_.sgr0;
  if (state_.line_drawing && !caps_.Sgr0LeavesLineDrawing()) bytes_ += caps_.rmacs;
  state_.line_drawing = false;
  state_.pen = Pen{};
}

void Painter::PutGlyph(uint8_t ch) {
  const Glyph glyph = GlyphOf(ch, caps_);
  if (glyph.line_drawing != state_.line_drawing) {
    bytes_ += glyph.line_drawing ? caps_.smacs : caps_.rmacs;
    state_.line_drawing = glyph.line_drawing;
  }
  bytes_ += glyph.bytes;
}

void Painter::DrawCell(int row, int col) {
  // Where the terminal wraps at once, its last cell would scroll the screen.
  const bool corner = row == next_.size.rows - 1 && col == next_.size.cols - 1;
  if (corner && caps_.am && !caps_.xenl) return;
  const Look look = LookAt(row, col);
  MoveTo(row, col);
  // A bold pen in force can stay for a blank with the same background, since a space shows no
  // foreground.
  if (!look.blank || BlankForm(state_.pen) != look.pen) SetPen(PenAt(row, col));
  PutGlyph(look.ch);
  Advance();
}

// After the last column the terminal's cursor waits to wrap or has
// wrapped, depending on the terminal: its position is not known then.
void Painter::Advance() {
  if (++state_.col < next_.size.cols) return;
  state_.row = -1;
  state_.col = -1;
}

int Painter::EraseBlanks(int row, int col) {
  const Look look = LookAt(row, col);
  // Without bce only the default background erases; reverse video never does.
  if (!look.blank || look.pen.reverse || (!caps_.bce && look.pen != Pen{})) return 0;
  int run = 1;
  while (col + run < kColumns && LookAt(row, col + run) == look) ++run;
  std::string erase = Expand(caps_.ech, run);
  // el clears up to the terminal's edge, so it serves only when the run reaches the last column
  // and the terminal is no wider than the picture.
  const bool to_line_end = col + run == kColumns && next_.size.cols == kColumns;
  if (to_line_end && !caps_.el.empty() && (erase.empty() || caps_.el.size() < erase.size())) {
    erase = caps_.el;
  }
  // An erase of 4 bytes is used from 5 blanks on; at 4 it saves nothing.
  if (erase.empty() || erase.size() >= static_cast<size_t>(run)) return 0;
  MoveTo(row, col);
  if (BlankForm(state_.pen) != look.pen) SetPen(PenAt(row, col));
  // Erasing leaves the cursor where it is, so there is no Advance() here.
  bytes_ += erase;
  return run;
}

}  // namespace dialmap
