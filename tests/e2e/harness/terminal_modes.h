// The modes a program has set on its terminal, as the terminal keeps them
// until they are changed: DEC private modes (CSI ? n h / l), the ANSI modes
// (CSI n h / l: insert, new line), the scroll margins (DECSTBM), the keypad
// mode (ESC = / ESC >), the character sets (G0, G1 designations, SO/SI)
// and the cursor's style (DECSCUSR, CSI n SP q). A full reset (ESC c)
// clears them, a soft reset (CSI ! p) the ones it resets in xterm; as in
// xterm, an ESC inside a sequence drops it and starts the next. Two
// terminals compare equal when every mode is in effect the same, a mode
// never named counting as its default; the screen buffer switches (47,
// 1047, 1049) are left to the screen comparison, the cursor's visibility
// and style to the cursor comparison.
//
// The cursor is read from here, not from libvterm: libvterm also brings
// its visibility and style back with the cursor saved on entering the
// alternate screen, which would hide a program that leaves without
// restoring them; this sees only what the program itself sent.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace dialmap::e2e {

class TerminalModes {
 public:
  explicit TerminalModes(int rows) : rows_(rows) {}
  void Feed(std::string_view bytes);
  void SetRows(int rows) { rows_ = rows; }

  bool DecMode(int mode) const;
  bool AnsiMode(int mode) const;
  // DECSTBM as in force, 1-based and inclusive; the whole screen by default.
  int margin_top() const { return margin_top_; }
  int margin_bottom() const { return margin_bottom_ == 0 ? rows_ : margin_bottom_; }
  bool application_keypad() const { return keypad_; }
  char charset(int g) const { return g == 0 ? g0_ : g1_; }  // 'B' ASCII, '0' line graphics
  bool shifted_out() const { return shifted_out_; }  // SO: G1 in use
  bool cursor_visible() const { return DecMode(25); }  // DECTCEM
  // The last DECSCUSR parameter; 0, the terminal's own style, until one or after a reset.
  int cursor_style() const { return cursor_style_; }

  // Each mode that differs, with both values; empty when the same.
  std::string Differences(const TerminalModes& other) const;

 private:
  enum class State { kGround, kEscape, kCharset, kCsi };
  void Finish(char final_byte);
  void SetModes(std::string_view list, bool dec, bool on);
  void SoftReset();

  State state_ = State::kGround;
  char designating_ = 0;  // '(' or ')'
  std::string sequence_;
  int rows_;
  std::map<int, bool> dec_;
  std::map<int, bool> ansi_;
  int margin_top_ = 1;
  int margin_bottom_ = 0;  // 0: the last row
  bool keypad_ = false;
  char g0_ = 'B';
  char g1_ = 'B';
  bool shifted_out_ = false;
  int cursor_style_ = 0;
};

}  // namespace dialmap::e2e
