#include "platform/named_key_table.h"

#include "platform/kitty_keys.h"
#include "platform/pc_keys.h"

namespace dialmap {
namespace {

using K = NamedKey;

constexpr WireForm U(uint32_t number) { return {number, 'u'}; }
constexpr WireForm Tilde(uint32_t number) { return {number, '~'}; }
constexpr WireForm Letter(char final_byte) { return {1, final_byte}; }

constexpr XtermForm Control(char byte) { return {XtermStyle::kControl, {}, byte}; }
constexpr XtermForm Cursor(char final_byte) { return {XtermStyle::kCursor, Letter(final_byte)}; }
constexpr XtermForm Function(char final_byte) { return {XtermStyle::kFunction, Letter(final_byte)}; }
constexpr XtermForm XtermTilde(uint32_t number) { return {XtermStyle::kTilde, Tilde(number)}; }

constexpr PcKey Char(char code) { return {PcKey::Kind::kChar, code}; }
constexpr PcKey Scan(char code) { return {PcKey::Kind::kExtended, code}; }
constexpr PcKey kNoPcKey{};

constexpr uint32_t kBegin = kitty::kKeypadBegin;
constexpr char F(int n) { return static_cast<char>(key::kF1 + n - 1); }  // F1 to F10

// F3 is CSI R as kitty 0.26 sends it, CSI 13 ~ as the protocol has it.
// The PC had no Menu key and no keypad Begin of its own.
constexpr NamedKeyRow kNamedKeys[] = {
    // key            kitty form               also sent as                xterm            PC key
    {K::kEscape,      U(kitty::kEscapeKey),    {},                         Control('\x1b'), Char(key::kEsc)},
    {K::kEnter,       U(kitty::kEnterKey),     {},                         Control('\r'),   Char(key::kEnter)},
    {K::kTab,         U(kitty::kTabKey),       {},                         Control('\t'),   Char(key::kTab)},
    {K::kBackspace,   U(kitty::kBackspaceKey), {},                         Control('\x7f'), Char(key::kBackspace)},
    {K::kInsert,      Tilde(2),                {},                         XtermTilde(2),   Scan(key::kInsert)},
    {K::kDelete,      Tilde(3),                {},                         XtermTilde(3),   Scan(key::kDelete)},
    {K::kHome,        Letter('H'),             {Tilde(1), Tilde(7)},       Cursor('H'),     Scan(key::kHome)},
    {K::kEnd,         Letter('F'),             {Tilde(4), Tilde(8)},       Cursor('F'),     Scan(key::kEnd)},
    {K::kPageUp,      Tilde(5),                {},                         XtermTilde(5),   Scan(key::kPageUp)},
    {K::kPageDown,    Tilde(6),                {},                         XtermTilde(6),   Scan(key::kPageDown)},
    {K::kUp,          Letter('A'),             {},                         Cursor('A'),     Scan(key::kUp)},
    {K::kDown,        Letter('B'),             {},                         Cursor('B'),     Scan(key::kDown)},
    {K::kRight,       Letter('C'),             {},                         Cursor('C'),     Scan(key::kRight)},
    {K::kLeft,        Letter('D'),             {},                         Cursor('D'),     Scan(key::kLeft)},
    {K::kKeypadBegin, Letter('E'),             {U(kBegin), Tilde(kBegin)}, Cursor('E'),     kNoPcKey},
    {K::kF1,          Letter('P'),             {Tilde(11)},                Function('P'),   Scan(F(1))},
    {K::kF2,          Letter('Q'),             {Tilde(12)},                Function('Q'),   Scan(F(2))},
    {K::kF3,          Tilde(13),               {},                         Function('R'),   Scan(F(3))},
    {K::kF4,          Letter('S'),             {Tilde(14)},                Function('S'),   Scan(F(4))},
    {K::kF5,          Tilde(15),               {},                         XtermTilde(15),  Scan(F(5))},
    {K::kF6,          Tilde(17),               {},                         XtermTilde(17),  Scan(F(6))},
    {K::kF7,          Tilde(18),               {},                         XtermTilde(18),  Scan(F(7))},
    {K::kF8,          Tilde(19),               {},                         XtermTilde(19),  Scan(F(8))},
    {K::kF9,          Tilde(20),               {},                         XtermTilde(20),  Scan(F(9))},
    {K::kF10,         Tilde(21),               {},                         XtermTilde(21),  Scan(F(10))},
    {K::kF11,         Tilde(23),               {},                         XtermTilde(23),  Scan(pc_key::kF11)},
    {K::kF12,         Tilde(24),               {},                         XtermTilde(24),  Scan(pc_key::kF12)},
    {K::kMenu,        U(kitty::kMenuKey),      {},                         XtermTilde(29),  kNoPcKey},
};

// Shift+Tab is a key of its own for xterm and the PC; Ctrl+Backspace is
// BS for xterm, Backspace still for the PC.
constexpr ModifiedForm kModifiedKeys[] = {
    {K::kTab, kitty::kShift, "\x1b[Z", Scan(pc_key::kShiftTab)},
    {K::kBackspace, kitty::kCtrl, "\b", Char(key::kBackspace)},
};

// The keypad's arrows and editing keys stand for the main ones; its
// digits and operators for their characters, typed as SS3 and a letter in
// application keypad mode.
constexpr KeypadRow kKeypad[] = {
    // key                    stands for           SS3 letter
    {kitty::kKeypad0,         U('0'),              'p'},
    {kitty::kKeypad0 + 1,     U('1'),              'q'},
    {kitty::kKeypad0 + 2,     U('2'),              'r'},
    {kitty::kKeypad0 + 3,     U('3'),              's'},
    {kitty::kKeypad0 + 4,     U('4'),              't'},
    {kitty::kKeypad0 + 5,     U('5'),              'u'},
    {kitty::kKeypad0 + 6,     U('6'),              'v'},
    {kitty::kKeypad0 + 7,     U('7'),              'w'},
    {kitty::kKeypad0 + 8,     U('8'),              'x'},
    {kitty::kKeypad0 + 9,     U('9'),              'y'},
    {kitty::kKeypadDecimal,   U('.'),              'n'},
    {kitty::kKeypadDivide,    U('/'),              'o'},
    {kitty::kKeypadMultiply,  U('*'),              'j'},
    {kitty::kKeypadSubtract,  U('-'),              'm'},
    {kitty::kKeypadAdd,       U('+'),              'k'},
    {kitty::kKeypadEnter,     U(kitty::kEnterKey), 'M'},
    {kitty::kKeypadEqual,     U('='),              'X'},
    {kitty::kKeypadSeparator, U(','),              'l'},
    {kitty::kKeypadLeft,      Letter('D'),         0},
    {kitty::kKeypadLeft + 1,  Letter('C'),         0},
    {kitty::kKeypadLeft + 2,  Letter('A'),         0},
    {kitty::kKeypadLeft + 3,  Letter('B'),         0},
    {kitty::kKeypadLeft + 4,  Tilde(5),            0},
    {kitty::kKeypadLeft + 5,  Tilde(6),            0},
    {kitty::kKeypadLeft + 6,  Letter('H'),         0},
    {kitty::kKeypadLeft + 7,  Letter('F'),         0},
    {kitty::kKeypadLeft + 8,  Tilde(2),            0},
    {kitty::kKeypadDelete,    Tilde(3),            0},
};

template <typename Table, typename Match>
auto FindRow(const Table& table, Match match) -> decltype(&table[0]) {
  for (const auto& row : table) {
    if (match(row)) return &row;
  }
  return nullptr;
}

}  // namespace

std::optional<Key> PcKey::ToKey() const {
  switch (kind) {
    case Kind::kChar: return key::Char(code);
    case Kind::kExtended: return key::Extended(code);
    case Kind::kNone: break;
  }
  return std::nullopt;
}

const NamedKeyRow* RowOf(NamedKey named) {
  return FindRow(kNamedKeys, [named](const NamedKeyRow& row) { return row.named == named; });
}

NamedKey NamedKeyOfForm(WireForm form) {
  if (form.final_byte == 0) return NamedKey::kOther;
  const NamedKeyRow* row = FindRow(kNamedKeys, [form](const NamedKeyRow& r) {
    const bool xterm = r.xterm.style != XtermStyle::kControl && r.xterm.wire == form;
    return r.kitty == form || r.also[0] == form || r.also[1] == form || xterm;
  });
  return row != nullptr ? row->named : NamedKey::kOther;
}

const NamedKeyRow* XtermLetterKey(char final_byte) {
  return FindRow(kNamedKeys, [final_byte](const NamedKeyRow& row) {
    const XtermStyle style = row.xterm.style;
    const bool letter = style == XtermStyle::kCursor || style == XtermStyle::kFunction;
    return letter && row.xterm.wire.final_byte == final_byte;
  });
}

const ModifiedForm* ModifiedFormOf(NamedKey named, int modifiers) {
  return FindRow(kModifiedKeys, [named, modifiers](const ModifiedForm& form) {
    return form.named == named && (modifiers & form.modifier) != 0;
  });
}

const KeypadRow* KeypadRowOf(uint32_t number) {
  return FindRow(kKeypad, [number](const KeypadRow& row) { return row.number == number; });
}

const KeypadRow* KeypadRowOfApplication(char letter) {
  if (letter == 0) return nullptr;
  return FindRow(kKeypad, [letter](const KeypadRow& row) { return row.application == letter; });
}

}  // namespace dialmap
