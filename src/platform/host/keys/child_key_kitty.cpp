#include "platform/host/keys/child_key_encoding.h"

#include <optional>
#include <string_view>

#include "text/cp437.h"

// Keys for a child that pushed kitty keyboard flags of its own, as the
// protocol sends them under exactly those flags: text as itself unless
// all keys are escapes; the legacy forms where no flag asks otherwise;
// else CSI number[:shifted[:base]];modifiers[:type][;text] and the
// functional forms. Lock modifiers count here, as the protocol reports
// them once any flag is set.
namespace dialmap::child_key {
namespace {

struct Flags {
  bool disambiguate, event_types, alternates, all_keys, text;
  bool legacy() const { return !disambiguate && !event_types && !all_keys; }
};

// The keys the legacy text encoding covers.
bool IsLegacyAscii(uint32_t key) {
  if ((key >= 'a' && key <= 'z') || (key >= '0' && key <= '9')) return true;
  return key < 0x80 && std::string_view("!@#$%^&*()`~-_=+[{]}\\|;:'\",<.>/? ").find(static_cast<char>(key)) !=
                           std::string_view::npos;
}

// Text that is no control code.
bool HasText(const KittyKeyEvent& event) {
  return !event.text.empty() && event.text[0] >= 0x20 && event.text[0] != 0x7F;
}

// CSI number[:shifted[:base]][;modifiers[:type]][;text] final.
struct Csi {
  uint32_t number = 0;
  char final_byte = 'u';
  bool alternates = false;
  uint32_t shifted = 0, base = 0;
  int modifiers = 0;
  KeyEventType type = KeyEventType::kPress;  // written unless a press
  const std::u32string* text = nullptr;
};

std::string Serialize(const Csi& csi) {
  std::string out = "\x1b[";
  const bool second = csi.modifiers != 0 || csi.type != KeyEventType::kPress;
  const bool third = csi.text != nullptr;
  if (csi.number != 1 || csi.alternates || second || third) out += std::to_string(csi.number);
  if (csi.alternates) {
    out += ':';
    if (csi.shifted) out += std::to_string(csi.shifted);
    if (csi.base) out += ':' + std::to_string(csi.base);
  }
  if (second || third) out += ';';
  if (second) out += std::to_string(csi.modifiers + 1);
  if (csi.type != KeyEventType::kPress) out += ':' + std::to_string(static_cast<int>(csi.type));
  for (size_t i = 0; third && i < csi.text->size(); ++i) {
    out += (i == 0 ? ';' : ':') + std::to_string(static_cast<uint32_t>((*csi.text)[i]));
  }
  out += csi.final_byte;
  return out;
}

// Enter, Backspace and Tab as bytes (no release: so that a shell stays
// usable under a program that left its flags behind). Esc is no such key:
// telling it apart is what disambiguation is for.
std::optional<std::string> PlainControlKey(NamedKey named, KeyEventType type) {
  const NamedKeyRow* row = RowOf(named);
  if (row == nullptr || row->xterm.style != XtermStyle::kControl || named == NamedKey::kEscape) {
    return std::nullopt;
  }
  return type == KeyEventType::kRelease ? std::string() : std::string(1, row->xterm.byte);
}

// The letter of a cursor key's SS3 form in application cursor mode, and
// of F1 to F4's; 0 for other keys.
char Ss3Letter(const NamedKeyRow* row, XtermStyle style) {
  return row != nullptr && row->xterm.style == style ? row->xterm.wire.final_byte : 0;
}

// The functional keys' legacy forms, where the flags leave them.
std::optional<std::string> LegacyFunctional(NamedKey named, const KittyKeyEvent& event, Flags flags,
                                            const ChildKeyModes& modes) {
  const int modifiers = event.modifiers;
  const NamedKeyRow* row = RowOf(named);
  if (modifiers == 0 && flags.legacy()) {
    const char cursor = modes.application_cursor ? Ss3Letter(row, XtermStyle::kCursor) : 0;
    if (cursor != 0) return std::string{kEsc, 'O', cursor};
    if (const char f = Ss3Letter(row, XtermStyle::kFunction); f != 0) return std::string{kEsc, 'O', f};
  }
  if (modifiers == 0 && !flags.disambiguate && !flags.all_keys && named == NamedKey::kEscape) {
    return std::string(1, kEsc);
  }
  if (modifiers != 0 && flags.legacy()) {
    if (std::string bytes = LegacyControlKey(named, modifiers); !bytes.empty()) return bytes;
  }
  if ((modifiers & ~kLockBits) == 0 && !flags.all_keys) return PlainControlKey(named, event.type);
  return std::nullopt;
}

// A named key's form is the protocol's own, whichever form came; but a
// key the protocol numbers in its private range (Menu) goes as xterm sends
// it while the flags keep the legacy forms.
WireForm FunctionalForm(NamedKey named, const KittyKeyEvent& event, Flags flags) {
  const NamedKeyRow* row = RowOf(named);
  if (row == nullptr) return {event.number, event.final_byte};
  const bool private_number = row->kitty.final_byte == 'u' && row->kitty.number >= kitty::kFirstFunctional;
  return private_number && flags.legacy() ? row->xterm.wire : row->kitty;
}

std::string Functional(const KittyKeyEvent& event, Flags flags, const ChildKeyModes& modes) {
  const NamedKey named = NamedKeyOf(event);
  if (std::optional<std::string> bytes = LegacyFunctional(named, event, flags, modes)) return *bytes;
  const WireForm form = FunctionalForm(named, event, flags);
  Csi csi;
  csi.number = form.number;
  csi.final_byte = form.final_byte;
  csi.modifiers = event.modifiers;
  if (flags.event_types) csi.type = event.type;
  if (flags.text && HasText(event)) csi.text = &event.text;
  return Serialize(csi);
}

// Kitty's legacy text encoding, for a child whose flags only add
// alternates or text: Shift through the shifted key, Alt as ESC, Ctrl as
// a control code; other combinations are no legacy text.
std::string LegacyText(uint32_t key, uint32_t shifted, int modifiers) {
  if ((modifiers & kitty::kShift) && shifted != 0 && shifted != key &&
      (!(modifiers & kitty::kCtrl) || key < 'a' || key > 'z')) {
    key = shifted;
    modifiers &= ~kitty::kShift;
  }
  std::string out;
  switch (modifiers) {
    case 0: AppendUtf8(key, out); break;  // Shift alone
    case kitty::kAlt: out = kEsc; AppendUtf8(key, out); break;
    case kitty::kCtrl: AppendUtf8(CtrlCode(key), out); break;
    case kitty::kCtrl | kitty::kAlt: out = kEsc; AppendUtf8(CtrlCode(key), out); break;
    case kitty::kCtrl | kitty::kShift: if (key == ' ') out.assign(1, '\0'); break;
    case kitty::kAlt | kitty::kShift: if (key == ' ') out = "\x1b "; break;
    default: break;
  }
  return out;
}

// A text key with modifiers in the legacy text encoding, when it has one:
// the key itself, its shifted key, or (Ctrl or Alt on a layout that is not
// ASCII) its base layout key.
std::string LegacyTextKey(const KittyKeyEvent& event) {
  const int modifiers = event.modifiers;
  if (IsLegacyAscii(event.number) || (event.shifted != 0 && IsLegacyAscii(event.shifted))) {
    if (std::string out = LegacyText(event.number, event.shifted, modifiers); !out.empty()) return out;
  }
  const bool ctrl_or_alt = modifiers != 0 && (modifiers & ~(kitty::kCtrl | kitty::kAlt)) == 0;
  if (ctrl_or_alt && event.base_layout != 0 && !IsLegacyAscii(event.number) && IsLegacyAscii(event.base_layout)) {
    return LegacyText(event.base_layout, 0, modifiers);
  }
  return {};
}

std::string Text(const KittyKeyEvent& event, Flags flags) {
  Csi csi;
  csi.number = event.number;
  csi.modifiers = event.modifiers;
  if (flags.event_types) csi.type = event.type;
  const bool shift = (event.modifiers & kitty::kShift) != 0;
  csi.alternates = flags.alternates && ((event.shifted != 0 && shift) || event.base_layout != 0);
  if (csi.alternates) {
    csi.shifted = shift ? event.shifted : 0;
    csi.base = event.base_layout;
  }
  if (flags.text && HasText(event)) csi.text = &event.text;
  const bool simple = csi.type == KeyEventType::kPress && !csi.alternates && csi.text == nullptr;
  if (simple && event.modifiers == 0 && !flags.all_keys) {
    std::string out;
    AppendUtf8(event.number, out);
    return out;
  }
  if (simple && event.modifiers != 0 && !flags.disambiguate && !flags.all_keys) {
    if (std::string out = LegacyTextKey(event); !out.empty()) return out;
  }
  return Serialize(csi);
}

bool IsFunctional(const KittyKeyEvent& event) {
  return NamedKeyOf(event) != NamedKey::kOther || event.final_byte != 'u' ||
         event.number >= kitty::kFirstFunctional;
}

}  // namespace

std::string EncodeKitty(const KittyKeyEvent& event, const ChildKeyModes& modes) {
  const int f = modes.kitty_flags;
  const Flags flags{(f & kitty::kDisambiguate) != 0, (f & kitty::kReportEventTypes) != 0,
                    (f & kitty::kReportAlternateKeys) != 0, (f & kitty::kReportAllKeys) != 0,
                    (f & kitty::kReportText) != 0};
  if (!flags.all_keys && IsModifierKey(event)) return {};
  const bool has_text = HasText(event);
  if (event.number == 0 && !has_text) return {};
  const KittyKeyEvent key = !flags.disambiguate && !flags.all_keys ? MainKeyOf(event) : event;
  if (key.type == KeyEventType::kRelease && !flags.event_types) return {};
  if (!flags.all_keys && has_text && key.type != KeyEventType::kRelease) {
    std::string out;
    AppendText(key.text, out);
    return out;
  }
  return IsFunctional(key) ? Functional(key, flags, modes) : Text(key, flags);
}

}  // namespace dialmap::child_key
