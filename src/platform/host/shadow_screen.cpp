#include "platform/host/shadow_screen.h"

#include <vterm.h>

#include <algorithm>
#include <charconv>
#include <string>

#include "platform/host/shadow/shadow_grid.h"
#include "platform/host/shadow_scanner.h"
#include "platform/host/shadow/shadow_sgr.h"
#include "text/cp437.h"

namespace dialmap {
namespace {

bool Printable(char c) { return c >= 0x20 && c < 0x7f; }

// What decides whether plain ASCII draws as itself, one cell a character,
// as the sequences that went by set it. Anything unusual (locking or
// single shifts, double-size lines, left and right margins) leaves the
// drawing to libvterm from then until a reset.
struct TextRules {
  std::array<char, 4> designations{'B', 'B', 'B', 'B'};  // G0-G3
  int shift = 0;                                         // SI: G0, SO: G1
  bool insert = false;
  bool unusual = false;

  bool Ascii() const { return !unusual && !insert && designations[static_cast<size_t>(shift)] == 'B'; }
  // A whole escape or control sequence, as it goes to libvterm.
  void Note(std::string_view seq) {
    if (seq.size() == 3 && seq[1] >= '(' && seq[1] <= '+') {
      designations[static_cast<size_t>(seq[1] - '(')] = seq[2];
    } else if (seq.size() == 2 && std::string_view("noNO~}|").find(seq[1]) != std::string_view::npos) {
      unusual = true;
    } else if (seq.size() == 3 && seq[1] == '#') {
      unusual = true;
    } else if (seq == "\x1b[4h" || seq == "\x1b[4l") {
      insert = seq[3] == 'h';
    } else if (seq == "\x1b[?69h") {
      unusual = true;
    }
  }
};

}  // namespace

std::string CursorTo(int row, int col) {
  return "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(col + 1) + "H";
}

namespace {

// libvterm's answers to queries go nowhere: the real terminal answers.
void DropOutput(const char*, size_t, void*) {}

}  // namespace

struct ShadowScreen::Impl final : ShadowScanner::Sink {
  Impl(int rows, int cols);
  ~Impl() override { vterm_free(vt); }

  ShadowGrid& grid() { return grids[alternate ? 1 : 0]; }
  // Read from libvterm, whose movecursor reports are not the last word (a
  // restore in origin mode is clamped after its report), and kept on the
  // screen, as a terminal keeps it: on a screen of one column libvterm can
  // put it left of the first after ICH or DCH on a double-width line.
  ShadowCursor Cursor() const {
    VTermPos pos{};
    vterm_state_get_cursorpos(vterm_obtain_state(vt), &pos);
    ShadowCursor at = cursor;
    at.row = std::clamp(pos.row, 0, grids[0].rows() - 1);
    at.col = std::clamp(pos.col, 0, grids[0].cols() - 1);
    return at;
  }

  void Emulate(std::string_view bytes) override {
    if (!bytes.empty() && bytes[0] == '\x1b') rules.Note(bytes);
    vterm_input_write(vt, bytes.data(), bytes.size());
  }
  void Text(std::string_view text) override;
  void DrawAscii(std::string_view run, std::string& slow);
  void AltScreen47(bool on) override { alternate = on; }
  // RIS leaves the alternate screen, as xterm does; libvterm stays there.
  void BeforeHardReset() override {
    grids[1].Erase(0, grids[1].rows(), 0, grids[1].cols(), ShadowPen{});
    alternate = false;
    rules = TextRules{};
    pen = ShadowPen{};
  }
  void SoftReset() override {
    vterm_state_reset(vterm_obtain_state(vt), 0);
    rules = TextRules{};
    pen = ShadowPen{};
  }
  // The last glyph again, as text: it wraps as xterm's does. The glyph is
  // read where it was drawn, as REP follows it straight away.
  void Repeat(int count) override {
    if (!last_glyph || last_glyph->row >= grid().rows() || last_glyph->col >= grid().cols()) return;
    const ShadowCell& cell = grid().At(last_glyph->row, last_glyph->col);
    if (cell.width == 0 || cell.chars[0] == 0) return;
    std::string glyph;
    for (char32_t ch : cell.chars) {
      if (ch == 0) break;
      AppendUtf8(ch, glyph);
    }
    std::string text;
    for (int n = std::min(count, grid().rows() * grid().cols()); n > 0; --n) text += glyph;
    Emulate(text);
  }
  void CursorSaved() override {
    saved = ShadowSavedCursor{Cursor(), pen};
  }
  void CursorRestored() override { pen = saved ? saved->pen : ShadowPen{}; }
  // libvterm still sees that a control sequence went by (as CSI m, its pen
  // unused): it brings a cursor restored outside the margins of origin
  // mode inside them at the next one.
  void Sgr(std::string_view params) override {
    ApplySgr(params, pen);
    vterm_input_write(vt, "\x1b[m", 3);
  }

  static int OnPutGlyph(VTermGlyphInfo* info, VTermPos pos, void* user);
  static int OnScrollRect(VTermRect rect, int down, int right, void* user);
  static int OnErase(VTermRect rect, int, void* user);
  static int OnSetTermProp(VTermProp prop, VTermValue* value, void* user);
  static int OnResize(int rows, int cols, VTermPos* delta, void* user);
  static int OnSetLineInfo(int, const VTermLineInfo*, const VTermLineInfo*, void*) { return 1; }

  void ResizeGrids(int rows, int cols, VTermPos& delta);

  static const VTermStateCallbacks kCallbacks;

  VTerm* vt;
  ShadowGrid grids[2];
  bool alternate = false;
  ShadowPen pen;  // ours alone: libvterm sees no SGR
  std::optional<ShadowSavedCursor> saved;
  ShadowCursor cursor;  // its looks; the place is libvterm's
  std::optional<VTermPos> last_glyph;
  TextRules rules;
  ShadowScanner scanner{*this};
};

const VTermStateCallbacks ShadowScreen::Impl::kCallbacks = {
    .putglyph = &ShadowScreen::Impl::OnPutGlyph,
    .movecursor = nullptr,
    .scrollrect = &ShadowScreen::Impl::OnScrollRect,
    .moverect = nullptr,
    .erase = &ShadowScreen::Impl::OnErase,
    .initpen = nullptr,
    .setpenattr = nullptr,
    .settermprop = &ShadowScreen::Impl::OnSetTermProp,
    .bell = nullptr,
    .resize = &ShadowScreen::Impl::OnResize,
    .setlineinfo = &ShadowScreen::Impl::OnSetLineInfo,
};

ShadowScreen::Impl::Impl(int rows, int cols)
    : vt(vterm_new(rows, cols)), grids{ShadowGrid(rows, cols), ShadowGrid(rows, cols)} {
  vterm_set_utf8(vt, 1);
  vterm_output_set_callback(vt, &DropOutput, nullptr);
  VTermState* state = vterm_obtain_state(vt);
  vterm_state_set_callbacks(state, &kCallbacks, this);
  vterm_state_reset(state, 1);
}

// Runs of plain ASCII are drawn here, all but their last character, and
// libvterm is only moved on past them (CUF): it would take a callback and
// a width lookup per character. The last character goes through libvterm
// in one write with what follows it, so that a combining mark, and REP,
// find the glyph libvterm knows, and libvterm's text runs end where they
// would have ended. A run that would reach the last column goes through
// libvterm from there, which knows about the pending wrap.
void ShadowScreen::Impl::Text(std::string_view text) {
  std::string slow;  // for libvterm, in one write, before the next fast run
  size_t at = 0;
  while (at < text.size()) {
    size_t end = at;
    while (end < text.size() && Printable(text[end])) ++end;
    if (end > at) DrawAscii(text.substr(at, end - at), slow);
    at = end;
    while (end < text.size() && !Printable(text[end])) {
      if (text[end] == 0x0e || text[end] == 0x0f) rules.shift = text[end] == 0x0e ? 1 : 0;
      ++end;
    }
    slow.append(text.substr(at, end - at));
    at = end;
  }
  if (!slow.empty()) vterm_input_write(vt, slow.data(), slow.size());
}

// `slow` holds what libvterm has not seen yet; it goes first when this run
// can be drawn here, else this run joins it.
void ShadowScreen::Impl::DrawAscii(std::string_view run, std::string& slow) {
  if (!rules.Ascii() || run.size() < 3) {
    slow.append(run);
    return;
  }
  if (!slow.empty()) vterm_input_write(vt, slow.data(), slow.size());
  slow.clear();
  const ShadowCursor at = Cursor();
  ShadowGrid& g = grid();
  const int fast = std::min(static_cast<int>(run.size()) - 1, g.cols() - 1 - at.col);
  if (fast < 2) {
    slow.append(run);
    return;
  }
  g.PutAscii(at.row, at.col, run.substr(0, static_cast<size_t>(fast)), pen);
  char forward[16] = "\x1b[";  // CUF, built without an allocation
  char* end = std::to_chars(forward + 2, forward + sizeof forward - 1, fast).ptr;
  *end++ = 'C';
  slow.assign(forward, end);
  slow.append(run.substr(static_cast<size_t>(fast)));
}

int ShadowScreen::Impl::OnPutGlyph(VTermGlyphInfo* info, VTermPos pos, void* user) {
  auto* self = static_cast<Impl*>(user);
  ShadowGrid& grid = self->grid();
  if (pos.row < 0 || pos.row >= grid.rows() || pos.col < 0 || pos.col >= grid.cols()) return 1;
  grid.Put(pos.row, pos.col, info->chars, info->width, self->pen);
  self->last_glyph = pos;
  return 1;
}

int ShadowScreen::Impl::OnScrollRect(VTermRect rect, int down, int right, void* user) {
  auto* self = static_cast<Impl*>(user);
  self->grid().Scroll(rect.start_row, rect.end_row, rect.start_col, rect.end_col, down, right,
                      self->pen);
  return 1;
}

int ShadowScreen::Impl::OnErase(VTermRect rect, int, void* user) {
  auto* self = static_cast<Impl*>(user);
  self->grid().Erase(rect.start_row, rect.end_row, rect.start_col, rect.end_col, self->pen);
  return 1;
}

int ShadowScreen::Impl::OnSetTermProp(VTermProp prop, VTermValue* value, void* user) {
  auto* self = static_cast<Impl*>(user);
  switch (prop) {
    case VTERM_PROP_CURSORVISIBLE: self->cursor.visible = value->boolean != 0; break;
    case VTERM_PROP_CURSORBLINK: self->cursor.blink = value->boolean != 0; break;
    case VTERM_PROP_CURSORSHAPE: self->cursor.shape = value->number; break;
    case VTERM_PROP_ALTSCREEN: self->alternate = value->boolean != 0; break;
    default: break;
  }
  return 1;
}

int ShadowScreen::Impl::OnResize(int rows, int cols, VTermPos* delta, void* user) {
  static_cast<Impl*>(user)->ResizeGrids(rows, cols, *delta);
  return 1;
}

// A main screen losing rows loses them at the top as far as that keeps
// the cursor's row and the text below it, as libvterm's own screen does,
// but never the cursor's row itself (libvterm's would put the cursor above
// the screen and write outside it).
void ShadowScreen::Impl::ResizeGrids(int rows, int cols, VTermPos& delta) {
  ShadowGrid& main = grids[0];
  const int old_rows = main.rows();
  if (!alternate && rows < old_rows) {
    int row = old_rows - 1;
    const int cursor_row = Cursor().row;
    while (row >= rows && main.BlankFrom(row, 0) && row != cursor_row) --row;
    const int lost = std::min(row + 1 - rows, cursor_row);
    if (lost > 0) {
      main.Scroll(0, old_rows, 0, main.cols(), lost, 0, pen);
      delta.row -= lost;
    }
  }
  grids[0].Resize(rows, cols);
  grids[1].Resize(rows, cols);
}

ShadowScreen::ShadowScreen(int rows, int cols) : impl_(new Impl(rows, cols)) {}
ShadowScreen::~ShadowScreen() = default;

void ShadowScreen::Feed(std::string_view bytes) { impl_->scanner.Feed(bytes); }

std::string ResizeMargins(const ShadowCursor& cursor) {
  return "\x1b[r\x1b[s" + CursorTo(cursor.row, cursor.col);
}

// A terminal drops the margins when it is resized (xterm, kitty), and
// libvterm would scroll outside its rows with a top margin left below them.
void ShadowScreen::Resize(int rows, int cols) {
  if (rows < 1 || cols < 1) return;
  impl_->Emulate(ResizeMargins(impl_->Cursor()));
  vterm_set_size(impl_->vt, rows, cols);
}

void ShadowScreen::PlaceCursor(int row, int col) { impl_->Emulate(CursorTo(row, col)); }

int ShadowScreen::rows() const { return impl_->grids[0].rows(); }
int ShadowScreen::cols() const { return impl_->grids[0].cols(); }
bool ShadowScreen::alt_screen() const { return impl_->alternate; }

const ShadowCell& ShadowScreen::At(int row, int col) const {
  static const ShadowCell kOutside;
  const ShadowGrid& grid = impl_->grids[impl_->alternate ? 1 : 0];
  if (row < 0 || row >= grid.rows() || col < 0 || col >= grid.cols()) return kOutside;
  return grid.At(row, col);
}

ShadowCursor ShadowScreen::cursor() const { return impl_->Cursor(); }
ShadowPen ShadowScreen::pen() const { return impl_->pen; }
std::optional<ShadowSavedCursor> ShadowScreen::saved_cursor() const { return impl_->saved; }

}  // namespace dialmap
