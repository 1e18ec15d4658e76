#include "platform/host/shadow/shadow_engine.h"

#include <algorithm>

#include "platform/host/shadow/shadow_sgr.h"
#include "platform/host/vt/vt_params.h"

namespace dialmap {
namespace {

using Shift = ShadowWriter::Shift;

// REP's count: 0 is 1; a first parameter with sub-parameters is no plain
// number, and repeats as far as the screen goes.
int RepeatCount(std::string_view params) {
  VtParams fields(params);
  const VtField first = fields.Next();
  return first.parts() > 1 ? VtField::kMaxValue : std::max(first.value(1), 1);
}

// A control sequence's leader or intermediate and final byte as one case.
constexpr int Key(char before, char final_byte) { return before << 8 | final_byte; }

}  // namespace

void ShadowEngine::Feed(std::string_view bytes) {
  VtToken token;
  while (tokenizer_.Next(bytes, token)) Apply(token);
}

void ShadowEngine::PlaceCursor(int row, int col) {
  const std::pair<int, int> before = writer_.place();
  writer_.MoveTo(row, col);
  writer_.EndWrap();
  writer_.Settle(before);
}

const ShadowCell& ShadowEngine::At(int row, int col) const {
  static const ShadowCell kOutside;
  const ShadowGrid& grid = writer_.grid();
  if (row < 0 || row >= grid.rows() || col < 0 || col >= grid.cols()) return kOutside;
  return grid.At(row, col);
}

// Strings draw nothing, and sequences given up do nothing.
void ShadowEngine::Apply(const VtToken& token) {
  switch (token.kind) {
    case VtToken::Kind::kAscii: writer_.Ascii(token.bytes); break;
    case VtToken::Kind::kUtf8: writer_.Utf8(token.bytes); break;
    case VtToken::Kind::kControl: writer_.Control(token.bytes[0]); break;
    case VtToken::Kind::kEscape: Escape(token); break;
    case VtToken::Kind::kCsi: Csi(token); break;
    default: break;
  }
}

void ShadowEngine::Escape(const VtToken& token) {
  const std::string_view intermediates = token.intermediates;
  const char final_byte = token.final_byte;
  if (intermediates.size() == 1 && intermediates[0] >= '(' && intermediates[0] <= '+') {
    return writer_.DesignateCharset(intermediates[0] - '(', final_byte);
  }
  if (intermediates == "#" && final_byte == '8') return writer_.AlignmentPattern();
  if (!intermediates.empty()) return;
  const std::pair<int, int> before = writer_.place();
  switch (final_byte) {
    case '7': return writer_.SaveCursor();
    case '8': return writer_.RestoreCursor();
    case 'c': return writer_.HardReset();
    case 'D': writer_.LineFeed(); break;
    case 'E':
      writer_.LineFeed();
      writer_.SetColumn(0);
      break;
    case 'H': writer_.SetTabStop(true, false); break;
    case 'M': writer_.ReverseIndex(); break;
    case 'N': return writer_.SingleShift(2);
    case 'O': return writer_.SingleShift(3);
    case 'n': return writer_.ShiftIn(2);
    case 'o': return writer_.ShiftIn(3);
    default: return;
  }
  if (writer_.place() != before) writer_.EndWrap();
}

// After a sequence libvterm acts on, the cursor is clamped (into the
// margins in origin mode); not after one it leaves alone.
// Sub-parameters belong to SGR (and REP takes them, as the shadow on
// libvterm does): xterm and kitty take no other sequence with them.
void ShadowEngine::Csi(const VtToken& token) {
  const std::pair<int, int> before = writer_.place();
  if (token.final_byte == 'm' && token.leader == 0 && token.intermediates.empty()) {
    ApplySgr(token.params, writer_.pen());  // the commonest, first
  } else if ((token.params.find(':') != std::string_view::npos && token.final_byte != 'b') ||
             Mended(token) || !Dispatch(token)) {
    return;
  }
  writer_.Settle(before);
}

// Where the shadow does what xterm does and libvterm 0.1.4 does not: every
// parameter of a mode change counts, not the first alone; CSI s and CSI u
// save and restore the cursor (CSI s sets the left and right margins in
// DECLRMM only); REP repeats as text; DECSTR resets.
bool ShadowEngine::Mended(const VtToken& token) {
  const char final_byte = token.final_byte;
  const bool bare = token.leader == 0 && token.intermediates.empty();
  const bool mode = final_byte == 'h' || final_byte == 'l';
  if (mode && token.intermediates.empty() && (token.leader == 0 || token.leader == '?')) {
    SetModes(token.params, token.leader == '?', final_byte == 'h');
  } else if (bare && token.params.empty() && final_byte == 's' && !writer_.left_right_margins()) {
    writer_.SaveCursor();
  } else if (bare && token.params.empty() && final_byte == 'u') {
    writer_.RestoreCursor();
  } else if (bare && final_byte == 'b') {
    writer_.Repeat(RepeatCount(token.params));
  } else if (token.leader == 0 && token.params.empty() && token.intermediates == "!" && final_byte == 'p') {
    writer_.SoftReset();
  } else {
    return false;
  }
  return true;
}

// Each mode as a sequence of its own; mode 47, which libvterm does not
// take, leaves the cursor unclamped.
void ShadowEngine::SetModes(std::string_view params, bool dec, bool set) {
  VtParams fields(params);
  while (!fields.done()) {
    const int mode = fields.Next().value(-1);
    if (mode < 0) continue;
    if (dec && mode == 47) {
      writer_.SetAlternate(set, false);
      continue;
    }
    const std::pair<int, int> before = writer_.place();
    writer_.SetMode(mode, dec, set);
    writer_.Settle(before);
  }
}

// The sequences libvterm's state layer acts on, by leader or intermediate
// (one byte at most) and final byte. Answers to queries and keyboard
// settings are the real terminal's business: taken, doing nothing.
bool ShadowEngine::Dispatch(const VtToken& token) {
  if (token.intermediates.size() > 1 || (token.leader != 0 && !token.intermediates.empty())) return false;
  const char before = token.leader != 0 ? token.leader : token.intermediates.empty() ? 0 : token.intermediates[0];
  const std::string_view params = token.params;
  const int first = VtParams::Value(params, 0, 1);
  const int count = std::max(first, 1);
  switch (Key(before, token.final_byte)) {
    case '@': writer_.ShiftCells(Shift::kInsertCharacters, count); return true;
    case 'A': case 'k': writer_.MoveBy(-count, 0); break;
    case 'B': case 'e': writer_.MoveBy(count, 0); break;
    case 'C': case 'a': writer_.MoveBy(0, count); break;
    case 'D': case 'j': writer_.MoveBy(0, -count); break;
    case 'E':
    case 'F':
      writer_.MoveBy(token.final_byte == 'E' ? count : -count, 0);
      writer_.SetColumn(0);
      break;
    case 'G': case '`': writer_.SetColumn(first - 1); break;
    case 'H': case 'f': writer_.MoveTo(first - 1, VtParams::Value(params, 1, 1) - 1); break;
    case 'd': writer_.SetRow(first - 1); break;
    case 'I': writer_.Tab(count, 1); return true;
    case 'Z': writer_.Tab(count, -1); return true;
    case 'J': case Key('?', 'J'): writer_.EraseInDisplay(VtParams::Value(params, 0)); return true;
    case 'K': case Key('?', 'K'): writer_.EraseInLine(VtParams::Value(params, 0)); return true;
    case 'L': writer_.ShiftCells(Shift::kInsertLines, count); return true;
    case 'M': writer_.ShiftCells(Shift::kDeleteLines, count); return true;
    case 'P': writer_.ShiftCells(Shift::kDeleteCharacters, count); return true;
    case 'S': writer_.ShiftCells(Shift::kScrollUp, count); return true;
    case 'T': writer_.ShiftCells(Shift::kScrollDown, count); return true;
    case Key('\'', '}'): writer_.ShiftCells(Shift::kInsertColumns, count); return true;
    case Key('\'', '~'): writer_.ShiftCells(Shift::kDeleteColumns, count); return true;
    case 'X': writer_.EraseCharacters(count); return true;
    case 'g': {
      const int how = VtParams::Value(params, 0);
      if (how == 0 || how == 3 || how == 5) writer_.SetTabStop(false, how != 0);
      return how <= 5;
    }
    case 'r': writer_.SetTopBottomMargins(first, VtParams::Value(params, 1, -1)); return true;
    case 's': writer_.SetLeftRightMargins(first, VtParams::Value(params, 1, -1)); return true;
    case Key(' ', 'q'): writer_.SetCursorStyle(first); return true;
    case 'c': case Key('>', 'c'): case 'n': case Key('?', 'n'): case Key('>', 'm'): case Key('>', 'q'):
    case Key('"', 'q'):
      return true;
    default: return false;
  }
  writer_.EndWrap();  // the moves end a pending wrap even where they stay
  return true;
}

}  // namespace dialmap
