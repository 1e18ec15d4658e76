// The keys that have a name of their own, and the keypad, with every form
// each side knows them by: the kitty keyboard protocol's, the others
// terminals send for them, xterm's legacy bytes in normal and application
// modes, and the PC key the program sees. The kitty event decoder, the key
// parser and both encoders of keys for the child read these tables, so a
// key's forms are written down once.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/key_codes.h"

namespace dialmap {

// Whichever of their wire forms came (Home is CSI H, CSI 1 ~ or CSI 7 ~;
// F3 CSI 13 ~ or CSI R).
enum class NamedKey : uint8_t {
  kOther,  // a text key, a keypad key, a modifier or another functional key
  kEscape, kEnter, kTab, kBackspace,
  kInsert, kDelete, kHome, kEnd, kPageUp, kPageDown,
  kUp, kDown, kRight, kLeft, kKeypadBegin,
  kF1, kF2, kF3, kF4, kF5, kF6, kF7, kF8, kF9, kF10, kF11, kF12,
  kMenu,
};

// CSI number final; final 0 stands for no form.
struct WireForm {
  uint32_t number = 0;
  char final_byte = 0;
  bool operator==(const WireForm&) const = default;
};

// How xterm sends a key to a program that asked for nothing.
enum class XtermStyle : uint8_t {
  kControl,   // one C0 byte
  kCursor,    // CSI X, SS3 X in application cursor mode; CSI 1;m X
  kFunction,  // SS3 X; CSI 1;m X
  kTilde,     // CSI n ~; CSI n;m ~
};

struct XtermForm {
  XtermStyle style;
  WireForm wire;   // the CSI form, but for kControl
  char byte = 0;   // kControl's byte
};

// A key of the PC keyboard: a character or NUL + scan code, or none.
struct PcKey {
  enum class Kind : uint8_t { kNone, kChar, kExtended };
  Kind kind = Kind::kNone;
  char code = 0;
  std::optional<Key> ToKey() const;
};

struct NamedKeyRow {
  NamedKey named;
  WireForm kitty;        // the protocol's own form
  WireForm also[2];      // further forms terminals send for the key
  XtermForm xterm;
  PcKey pc;
};

// The row of a named key; nullptr for NamedKey::kOther.
const NamedKeyRow* RowOf(NamedKey named);
// The key a whole sequence's number and final byte stand for: its kitty
// form, another form terminals send, or xterm's CSI form; kOther for none.
NamedKey NamedKeyOfForm(WireForm form);
// A named key with a modifier held where xterm and the PC have a code of
// its own for the pair (Shift+Tab, Ctrl+Backspace).
struct ModifiedForm {
  NamedKey named;
  int modifier;  // a kitty:: modifier bit
  std::string_view xterm;
  PcKey pc;
};
// The form of `named` with `modifiers` (kitty:: bits) held; nullptr when
// the pair has none.
const ModifiedForm* ModifiedFormOf(NamedKey named, int modifiers);

// The cursor or function key that xterm's CSI or SS3 form with this final
// byte is (A is Up, P is F1); nullptr for none.
const NamedKeyRow* XtermLetterKey(char final_byte);

// A keypad key by its kitty number: the main key it stands for (a
// character 'u', or a named key's form) and, where it has one, its SS3
// letter in application keypad mode. Begin stands for nothing but itself.
struct KeypadRow {
  uint32_t number;
  WireForm main;
  char application;  // 0: none
};

const KeypadRow* KeypadRowOf(uint32_t number);
// The keypad key whose SS3 form in application keypad mode ends in `letter`.
const KeypadRow* KeypadRowOfApplication(char letter);

}  // namespace dialmap
