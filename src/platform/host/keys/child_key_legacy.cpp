#include "platform/host/keys/child_key_encoding.h"

#include <string_view>

#include "text/cp437.h"

// Keys as xterm sends them to a program that asked for nothing: the text
// as UTF-8, Ctrl as the X keyboard's control codes (of the shifted key when
// Shift is held, so Ctrl+Shift+A is Ctrl+A), Alt as an ESC prefix, the
// functional keys in their CSI, SS3 and CSI n ~ forms with the xterm
// modifier parameter. Super, Hyper, Meta and the locks do not show.
namespace dialmap::child_key {
namespace {

constexpr int kLegacyBits = kitty::kShift | kitty::kAlt | kitty::kCtrl;

// The keypad in application mode (DECKPAM): SS3 and a letter.
std::string ApplicationKeypad(const KittyKeyEvent& event) {
  if (event.final_byte != 'u') return {};
  const KeypadRow* row = KeypadRowOf(event.number);
  if (row == nullptr || row->application == 0) return {};
  return {kEsc, 'O', row->application};
}

// CSI number [; modifiers] final: the number left out when it is 1 and
// there are no modifiers.
std::string LegacyCsi(uint32_t number, int modifiers, char final_byte) {
  std::string out = "\x1b[";
  if (modifiers != 0 || number != 1) out += std::to_string(number);
  if (modifiers != 0) out += ';' + std::to_string(modifiers + 1);
  out += final_byte;
  return out;
}

std::string NamedKeyBytes(NamedKey named, int modifiers, const ChildKeyModes& modes) {
  const XtermForm& xterm = RowOf(named)->xterm;
  if (xterm.style == XtermStyle::kControl) return LegacyControlKey(named, modifiers);
  const WireForm& wire = xterm.wire;
  if (modifiers != 0 || xterm.style == XtermStyle::kTilde) return LegacyCsi(wire.number, modifiers, wire.final_byte);
  if (xterm.style == XtermStyle::kCursor && !modes.application_cursor) return LegacyCsi(1, 0, wire.final_byte);
  return {kEsc, 'O', wire.final_byte};
}

constexpr std::string_view kUnshifted = "`1234567890-=[]\\;',./";
constexpr std::string_view kShifted = "~!@#$%^&*()_+{}|:\"<>?";

// Shift on a US keyboard's ASCII key ('a' 'A', '2' '@', ...); others unchanged.
char32_t ShiftedAscii(char32_t key) {
  if (key >= 'a' && key <= 'z') return key - 'a' + 'A';
  const size_t at = key < 0x80 ? kUnshifted.find(static_cast<char>(key)) : std::string_view::npos;
  return at == std::string_view::npos ? key : static_cast<char32_t>(kShifted[at]);
}

// The character Shift makes of `key`: the event's own shifted key when it
// is for this key, else the US layout's.
char32_t Shifted(const KittyKeyEvent& event, uint32_t key) {
  return event.shifted != 0 && key == event.number ? event.shifted : ShiftedAscii(key);
}

// The text, else the key (the physical one under Ctrl or Alt) with Shift
// and then Ctrl applied; Alt puts an ESC before it.
std::string TextKeyBytes(const KittyKeyEvent& event, int modifiers) {
  std::string out = (modifiers & kitty::kAlt) ? std::string(1, kEsc) : std::string();
  const bool ctrl = (modifiers & kitty::kCtrl) != 0;
  if ((!ctrl && !event.text.empty()) || event.number == 0) {
    AppendText(event.text, out);
    return out;
  }
  const uint32_t key = (modifiers & (kitty::kCtrl | kitty::kAlt)) ? PhysicalKeyOf(event) : event.number;
  const char32_t typed = (modifiers & kitty::kShift) ? Shifted(event, key) : key;
  AppendUtf8(ctrl ? CtrlCode(typed) : typed, out);
  return out;
}

}  // namespace

std::string EncodeLegacy(const KittyKeyEvent& event, const ChildKeyModes& modes) {
  if (event.type == KeyEventType::kRelease || IsModifierKey(event)) return {};
  const int modifiers = event.modifiers & kLegacyBits;
  if (IsKeypadKey(event) && modes.application_keypad && modifiers == 0) {
    if (std::string bytes = ApplicationKeypad(event); !bytes.empty()) return bytes;
  }
  const KittyKeyEvent key = MainKeyOf(event);
  const NamedKey named = NamedKeyOf(key);
  if (named != NamedKey::kOther) return NamedKeyBytes(named, modifiers, modes);
  if (key.final_byte != 'u' || key.number >= kitty::kFirstFunctional) return {};
  if (key.number == 0 && key.text.empty()) return {};
  return TextKeyBytes(key, modifiers);
}

}  // namespace dialmap::child_key
