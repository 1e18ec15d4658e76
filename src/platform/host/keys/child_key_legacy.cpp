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

enum class Form : uint8_t {
  kCursor,    // CSI X, or SS3 X in application cursor mode; CSI 1;m X
  kFunction,  // SS3 X; CSI 1;m X
  kTilde,     // CSI n ~; CSI n;m ~
};

struct LegacyKey {
  NamedKey named;
  Form form;
  uint32_t number;
  char final_byte;
};
constexpr LegacyKey kLegacyKeys[] = {
    {NamedKey::kUp, Form::kCursor, 1, 'A'},     {NamedKey::kDown, Form::kCursor, 1, 'B'},
    {NamedKey::kRight, Form::kCursor, 1, 'C'},  {NamedKey::kLeft, Form::kCursor, 1, 'D'},
    {NamedKey::kKeypadBegin, Form::kCursor, 1, 'E'},
    {NamedKey::kEnd, Form::kCursor, 1, 'F'},    {NamedKey::kHome, Form::kCursor, 1, 'H'},
    {NamedKey::kF1, Form::kFunction, 1, 'P'},   {NamedKey::kF2, Form::kFunction, 1, 'Q'},
    {NamedKey::kF3, Form::kFunction, 1, 'R'},   {NamedKey::kF4, Form::kFunction, 1, 'S'},
    {NamedKey::kInsert, Form::kTilde, 2, '~'},  {NamedKey::kDelete, Form::kTilde, 3, '~'},
    {NamedKey::kPageUp, Form::kTilde, 5, '~'},  {NamedKey::kPageDown, Form::kTilde, 6, '~'},
    {NamedKey::kF5, Form::kTilde, 15, '~'},     {NamedKey::kF6, Form::kTilde, 17, '~'},
    {NamedKey::kF7, Form::kTilde, 18, '~'},     {NamedKey::kF8, Form::kTilde, 19, '~'},
    {NamedKey::kF9, Form::kTilde, 20, '~'},     {NamedKey::kF10, Form::kTilde, 21, '~'},
    {NamedKey::kF11, Form::kTilde, 23, '~'},    {NamedKey::kF12, Form::kTilde, 24, '~'},
    {NamedKey::kMenu, Form::kTilde, 29, '~'},
};

// The keypad in application mode (DECKPAM): SS3 and a letter.
struct KeypadLetter {
  uint32_t number;
  char letter;
};
constexpr KeypadLetter kKeypadLetters[] = {
    {kitty::kKeypadDecimal, 'n'},  {kitty::kKeypadDivide, 'o'}, {kitty::kKeypadMultiply, 'j'},
    {kitty::kKeypadSubtract, 'm'}, {kitty::kKeypadAdd, 'k'},    {kitty::kKeypadEnter, 'M'},
    {kitty::kKeypadEqual, 'X'},    {kitty::kKeypadSeparator, 'l'},
};

std::string ApplicationKeypad(const KittyKeyEvent& event) {
  if (event.final_byte != 'u') return {};
  if (event.number >= kitty::kKeypad0 && event.number < kitty::kKeypad0 + 10) {
    return {kEsc, 'O', static_cast<char>('p' + (event.number - kitty::kKeypad0))};
  }
  for (const KeypadLetter& entry : kKeypadLetters) {
    if (entry.number == event.number) return {kEsc, 'O', entry.letter};
  }
  return {};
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
  for (const LegacyKey& entry : kLegacyKeys) {
    if (entry.named != named) continue;
    if (modifiers != 0 || entry.form == Form::kTilde) return LegacyCsi(entry.number, modifiers, entry.final_byte);
    if (entry.form == Form::kCursor && !modes.application_cursor) return LegacyCsi(1, 0, entry.final_byte);
    return {kEsc, 'O', entry.final_byte};
  }
  return LegacyControlKey(named, modifiers);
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
