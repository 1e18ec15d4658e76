// The terminal the program under test draws on: a libvterm screen fed with
// every byte the program writes, read back as the user would see it (text
// per cell, colours, the cursor, which screen buffer is shown). Rows and
// columns are 1-based, as in the program. Answers the terminal gives to
// queries (cursor reports, device attributes) and the bytes of pressed
// keys go to the reply sink.
//
// It speaks the kitty keyboard protocol as kitty does (see kitty_keyboard.h):
// the program's flag pushes, pops and sets are kept per screen buffer and
// kept from libvterm, CSI ? u is answered in stream order (before the answer
// to a DA1 that follows it), and keys are sent in the flags in force on the
// screen shown. With the protocol switched off it is a plain xterm that
// ignores those sequences and answers only DA1.
#pragma once

#include <vterm.h>

#include <functional>
#include <string>
#include <string_view>

#include "e2e/harness/dos_colors.h"
#include "e2e/harness/kitty_flag_stacks.h"
#include "e2e/harness/kitty_keyboard.h"
#include "e2e/harness/kitty_output_scanner.h"
#include "e2e/harness/named_keys.h"
#include "e2e/harness/terminal_modes.h"

namespace dialmap::e2e {

struct CursorState {
  int row = 1;
  int col = 1;
  // As the program set them (see terminal_modes.h).
  bool visible = true;
  int style = 0;  // DECSCUSR: 0 the terminal's own, 2 steady block, 4 underline...
};

struct CellColors {
  VTermColor fg;
  VTermColor bg;
};

class TerminalEmulator {
 public:
  TerminalEmulator(int rows, int cols);
  ~TerminalEmulator();
  TerminalEmulator(const TerminalEmulator&) = delete;
  TerminalEmulator& operator=(const TerminalEmulator&) = delete;

  void Feed(std::string_view bytes);
  // As kitty and xterm resize: added cells blank in the default rendition,
  // the scroll margins dropped.
  void SetSize(int rows, int cols);
  void SetReplySink(std::function<void(std::string_view)> sink) { reply_sink_ = std::move(sink); }
  // Sends the bytes of the key to the reply sink, as the keyboard would.
  void Press(const KeyPress& key) { keyboard_.Press(key); }
  // Key by key, in the kitty protocol where the program asked for it.
  KittyKeyboard& keyboard() { return keyboard_; }
  // The terminal's window gains or loses the focus: CSI I / CSI O when the
  // program enabled focus reports (mode 1004).
  void Focus(bool in);

  // On by default; off, the terminal is a plain xterm (see above).
  void set_kitty_protocol(bool on) { kitty_protocol_ = on; }
  // The kitty flags in force on the screen buffer shown (0 when off).
  int kitty_flags() const;
  const KittyFlagStacks& kitty_stacks() const { return kitty_stacks_; }
  ScreenBuffer screen_buffer() const {
    return alt_screen_ ? ScreenBuffer::kAlternate : ScreenBuffer::kMain;
  }

  int rows() const { return rows_; }
  int cols() const { return cols_; }

  // UTF-8 text of the row's cells; an empty cell reads as a blank.
  std::string RowText(int row, bool trim_right = true) const;
  std::string TextAt(int row, int col, int length) const;
  bool Contains(std::string_view text) const;

  VTermScreenCell CellAt(int row, int col) const;
  // As drawn: reverse video already applied.
  CellColors ColorsAt(int row, int col) const;
  DosColors DosColorsAt(int row, int col) const;

  CursorState cursor() const;
  bool alt_screen() const { return alt_screen_; }
  const TerminalModes& modes() const { return modes_; }
  // The pen the next character would be drawn with; as SGR.
  VTermValue Pen(VTermAttr attr) const;
  std::string PenSgr() const;
  // An indexed colour as the RGB one this terminal shows for it.
  VTermColor ToRgb(VTermColor color) const;

  // Every row with its number, then the cursor and the screen buffer: the
  // text of a failure message.
  std::string Dump() const;

 private:
  static int OnTermProp(VTermProp prop, VTermValue* value, void* self);
  static void OnOutput(const char* bytes, size_t length, void* self);
  void OnKittyControl(const KittyControl& control);
  void Reply(std::string_view bytes);
  bool Inside(int row, int col) const;

  VTerm* vterm_;
  VTermScreen* screen_;
  VTermScreenCallbacks callbacks_{};
  int rows_;
  int cols_;
  bool alt_screen_ = false;
  TerminalModes modes_;
  KittyOutputScanner kitty_scanner_;
  KittyFlagStacks kitty_stacks_;
  bool kitty_protocol_ = true;
  KittyKeyboard keyboard_;
  std::function<void(std::string_view)> reply_sink_;
};

}  // namespace dialmap::e2e
