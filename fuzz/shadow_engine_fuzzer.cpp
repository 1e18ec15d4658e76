// The child's output through the output filter into the shadow, as the
// relay does it. Two ways to read the input; its first byte chooses:
// - raw: pieces of arbitrary bytes, control sequences of many parameters
//   (more than libvterm holds), menus coming in between (what the child
//   left unfinished ended) and resizes; no crash, no undefined
//   behaviour, the grid whole (the halves of wide characters together, the
//   cursor inside), and the repaint of the result drawable again;
// - words: each byte picks a piece of a stream that libvterm's own screen
//   layer takes the same way (no wide characters, strings, DECSTR, REP,
//   insert mode, mode 47, pens it does not keep or DECRC with nothing
//   saved: see shadow_engine_test.cpp), and the shadow must show the same
//   cells and cursor as that screen.
#include <vterm.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/host/session/output_filter.h"
#include "platform/host/shadow/shadow_engine.h"
#include "platform/host/shadow/shadow_picture.h"
#include "platform/host/session/shadow_restore.h"

namespace dialmap {
namespace {

struct Input {
  const uint8_t* data;
  size_t size;
  size_t at = 0;
  bool done() const { return at >= size; }
  uint8_t Next() { return at < size ? data[at++] : 0; }
};

struct Relay {
  Relay(int rows, int cols) : filter(31), shadow(rows, cols) {}
  std::string Feed(std::string_view bytes) {
    std::string to_terminal, to_child;
    filter.Feed(bytes, to_terminal, to_child);
    shadow.Feed(to_terminal);
    return to_terminal;
  }
  OutputFilter filter;
  ShadowEngine shadow;
};

void CheckWhole(const ShadowView& shadow) {
  for (int row = 0; row < shadow.rows(); ++row) {
    for (int col = 0; col < shadow.cols(); ++col) {
      const int width = shadow.At(row, col).width;
      const bool right_ok = col + 1 < shadow.cols() && shadow.At(row, col + 1).width == 0;
      if (width == 2 && !right_ok) std::abort();
      if (width == 0 && (col == 0 || shadow.At(row, col - 1).width != 2)) std::abort();
    }
  }
  const ShadowCursor cursor = shadow.cursor();
  if (cursor.row < 0 || cursor.row >= shadow.rows() || cursor.col < 0 || cursor.col >= shadow.cols()) {
    std::abort();
  }
}

// CSI, an optional leader, up to 63 parameters (empty or a number, each
// after ';' or ':' as the bits of the input say) and a final byte.
std::string ManyParameters(Input& in) {
  std::string seq = "\x1b[";
  const uint8_t leader = in.Next();
  if (leader < 0x40) seq += "<=>?"[leader & 3];
  const int count = in.Next() % 64;
  for (int n = 0; n < count; ++n) {
    const uint8_t pick = in.Next();
    if (n > 0) seq += (pick & 0x80) != 0 ? ':' : ';';
    if ((pick & 0x40) != 0) seq += std::to_string(pick & 0x3f);
  }
  return seq + static_cast<char>(0x40 + in.Next() % 0x3f);
}

void Raw(Input& in) {
  Relay relay(24, 80);
  while (!in.done()) {
    const uint8_t control = in.Next();
    if (control == 0xff) {
      relay.shadow.Resize(in.Next() % 60 + 1, in.Next() % 150 + 1);
      relay.filter.Resized();
      continue;
    }
    if (control == 0xfe) {
      relay.Feed(ManyParameters(in));
      continue;
    }
    if (control == 0xfd) {
      relay.shadow.Feed(relay.filter.Interrupt());
      continue;
    }
    const size_t length = std::min<size_t>(control, in.size - in.at);
    relay.Feed(std::string_view(reinterpret_cast<const char*>(in.data + in.at), length));
    in.at += length;
  }
  CheckWhole(relay.shadow);
  ShadowEngine again(relay.shadow.rows(), relay.shadow.cols());
  again.Feed(RepaintCells(relay.shadow) + StateRestore(relay.shadow, relay.filter.modes(), false, 0));
  CheckWhole(again);
  VideoMemory video;
  CopyShadowToVideo(relay.shadow, video);
}

// libvterm's screen layer, as the tests read it.
class Reference {
 public:
  Reference(int rows, int cols) : vt_(vterm_new(rows, cols)) {
    vterm_set_utf8(vt_, 1);
    vterm_output_set_callback(vt_, [](const char*, size_t, void*) {}, nullptr);
    screen_ = vterm_obtain_screen(vt_);
    vterm_screen_enable_altscreen(screen_, 1);
    vterm_screen_reset(screen_, 1);
  }
  ~Reference() { vterm_free(vt_); }
  void Feed(std::string_view bytes) { vterm_input_write(vt_, bytes.data(), bytes.size()); }
  void Resize(int rows, int cols) { vterm_set_size(vt_, rows, cols); }
  VTermPos Cursor() const {
    VTermPos pos{};
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
    return pos;
  }
  // The characters, and the background of an erased cell.
  bool Same(const ShadowCell& cell, VTermPos pos) const {
    VTermScreenCell seen{};
    vterm_screen_get_cell(screen_, pos, &seen);
    for (int i = 0; i < ShadowCell::kMaxChars; ++i) {
      if (seen.chars[i] != cell.chars[i]) return false;
      if (seen.chars[i] == 0) break;
    }
    if (cell.chars[0] != 0) return true;
    const bool seen_default = VTERM_COLOR_IS_DEFAULT_BG(&seen.bg);
    const bool shadow_default = cell.pen.bg.kind == ShadowColor::Kind::kDefault;
    if (seen_default || shadow_default) return seen_default == shadow_default;
    if (VTERM_COLOR_IS_INDEXED(&seen.bg)) return seen.bg.indexed.idx == cell.pen.bg.index;
    return seen.bg.rgb.red == cell.pen.bg.r && seen.bg.rgb.blue == cell.pen.bg.b;
  }

 private:
  VTerm* vt_;
  VTermScreen* screen_;
};

class Words {
 public:
  explicit Words(Input& in) : in_(in) {}

  std::string Next() {
    const uint8_t pick = in_.Next();
    const std::string csi = "\x1b[";
    switch (pick % 24) {
      case 0: return csi + N(30) + ";" + N(90) + "H";
      case 1: return csi + N(5) + "ABCD"[in_.Next() % 4];
      case 2: return csi + N(3) + "JK"[in_.Next() % 2];
      case 3: return csi + N(4) + "LMPX@"[in_.Next() % 5];
      case 4: return csi + N(3) + "ST"[in_.Next() % 2];
      case 5: return csi + N(12) + ";" + N(30) + "r";
      case 6: return csi + "?6" + "hl"[in_.Next() % 2];
      case 7: return csi + SgrParam() + ";" + N(2) + "m";
      case 8: return csi + "38;5;" + N(256) + ";48;2;" + N(256) + ";" + N(256) + ";9m";
      case 9: return Escape("78MDE"[in_.Next() % 5]);
      case 10: return AltScreen();
      case 11: return csi + "?7" + "hl"[in_.Next() % 2];
      case 12: return csi + "?25" + "hl"[in_.Next() % 2];
      case 13: return csi + N(7) + " q";
      case 14: return Charset(in_.Next() % 2, "0B"[in_.Next() % 2]);
      case 15: return (shift_ = in_.Next() % 2) == 1 ? "\x0e" : "\x0f";
      case 16: return csi + "?69" + "hl"[in_.Next() % 2];
      case 17: return csi + N(40) + ";" + N(90) + "s";
      case 18: return csi + N(30) + "dG"[in_.Next() % 2];
      case 19: return alt_ ? "" : Reset();
      case 20: return csi + N(4) + "EFIZ"[in_.Next() % 4];
      case 21: return "\x1b#8";
      default: return Text(pick);
    }
  }

 private:
  std::string N(int n) { return std::to_string(in_.Next() % n); }

  std::string Text(uint8_t pick) {
    static const char* const kPieces[] = {"word ", "x",  "\r\n", "\n", "\r", "\b",
                                          "\t",    "09", "\xc3\xa9t\xc3\xa9", "e\xcc\x81"};
    const bool graphics = charsets_[shift_] == '0';
    const int pieces = graphics ? 8 : ascii_designated_ ? 9 : 10;
    return kPieces[(pick / 24) % pieces];
  }
  std::string Charset(int set, char charset) {
    charsets_[set] = charset;
    ascii_designated_ = ascii_designated_ || charset == 'B';
    return std::string("\x1b") + "()"[set] + charset;
  }
  std::string Reset() {
    charsets_[0] = charsets_[1] = 'B';
    shift_ = 0;
    ascii_designated_ = false;
    saved_ = false;
    return "\x1b" "c";
  }
  std::string Escape(char final_byte) {
    if (final_byte == '8' && !saved_) final_byte = '7';
    saved_ = saved_ || final_byte == '7';
    return std::string("\x1b") + final_byte;
  }
  std::string SgrParam() {
    const int value = in_.Next() % 108;
    const bool kept = value != 2 && value != 53 && value != 55 && value != 58 && value != 59;
    return std::to_string(kept ? value : 0);
  }
  std::string AltScreen() {
    const bool on = in_.Next() % 2 == 0;
    if (on == alt_) return "";
    alt_ = on;
    const bool saves = in_.Next() % 2 != 0 && (on || saved_);  // 1049l restores one
    saved_ = saved_ || saves;
    return std::string("\x1b[?") + (saves ? "1049" : "1047") + (on ? "h" : "l");
  }

  Input& in_;
  bool alt_ = false;
  char charsets_[2] = {'B', 'B'};
  int shift_ = 0;
  bool ascii_designated_ = false;
  bool saved_ = false;  // the cursor, since the start or a reset
};

void Compare(Input& in) {
  Relay relay(24, 80);
  Reference reference(24, 80);
  Words words(in);
  while (!in.done()) reference.Feed(relay.Feed(words.Next()));
  const ShadowEngine& shadow = relay.shadow;
  for (int row = 0; row < shadow.rows(); ++row) {
    for (int col = 0; col < shadow.cols(); ++col) {
      if (!reference.Same(shadow.At(row, col), VTermPos{row, col})) std::abort();
    }
  }
  const VTermPos cursor = reference.Cursor();
  if (cursor.row != shadow.cursor().row || cursor.col != shadow.cursor().col) std::abort();
}

}  // namespace
}  // namespace dialmap

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  dialmap::Input in{data + 1, size - 1};
  if (data[0] & 1) {
    dialmap::Compare(in);
  } else {
    dialmap::Raw(in);
  }
  return 0;
}
