/*
 * Turns key events and typed text into the bytes a terminal sends, either in the kitty encoding or
 * through libvterm. Down, Repeat and Up work out the modifier and lock bits of one event and pass
 * it to Send, which asks for the flags anew each time and picks the encoding. Tap, Chord, Press
 * and Type build on these, though Press and Type bypass them when the flags are 0. The set of held
 * keys and the lock state carry over from event to event, so the order in which a step reads and
 * changes them decides the bits that are reported.
 */
#include "e2e/harness/kitty_keyboard.h"

#include <vector>

#include "text/cp437.h"

namespace dialmap::e2e {
namespace {

namespace k = kitty_keys;
namespace m = kitty_mods;

bool IsLetter(uint32_t ch) { return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z'); }

// ASCII letters differ from their other case in bit 0x20 alone: 'a' is 0x61 and 'A' is 0x41. Other
// characters must be left out, as '1' (0x31) would turn into a control code.
uint32_t SwapCase(uint32_t ch) { return IsLetter(ch) ? ch ^ 0x20 : ch; }

// Lock bits and modifiers other than these three are dropped; SendLegacy applies Caps Lock to the
// character itself.
VTermModifier LegacyModifiers(int modifiers) {
  int mod = VTERM_MOD_NONE;
  if (modifiers & m::kShift) mod |= VTERM_MOD_SHIFT;
  if (modifiers & m::kAlt) mod |= VTERM_MOD_ALT;
  if (modifiers & m::kCtrl) mod |= VTERM_MOD_CTRL;
  return static_cast<VTermModifier>(mod);
}

// The modifier keys a legacy keystroke holds down around its key.
std::vector<KeyId> ModifierKeysOf(VTermModifier mod, bool shift) {
  std::vector<KeyId> keys;
  if (mod & VTERM_MOD_CTRL) keys.push_back(k::kLeftControl);
  if (mod & VTERM_MOD_ALT) keys.push_back(k::kLeftAlt);
  if ((mod & VTERM_MOD_SHIFT) || shift) keys.push_back(k::kLeftShift);
  return keys;
}

struct ControlKey {
  char32_t ch;
  KeyId key;
};

// Type dereferences LegacyKeyOf for these keys without a check, so a key added here must have a
// libvterm name.
constexpr ControlKey kControlKeys[] = {
    {U'\r', k::kEnter}, {U'\t', k::kTab}, {U'\x7f', k::kBackspace}, {U'\x1b', k::kEscape}};

}  // namespace

KittyKeyboard::KittyKeyboard(VTerm* vterm, std::function<int()> flags, Sink sink)
    : vterm_(vterm), flags_(std::move(flags)), sink_(std::move(sink)) {}

int KittyKeyboard::HeldModifiers() const {
  int bits = 0;
  for (KeyId key : held_) bits |= ModifierBitOf(key);
  return bits;
}

void KittyKeyboard::Down(KeyId key) {
  // Read before the key joins held_, so that its own bit is missing here and the style alone
  // decides whether to add it.
  int modifiers = HeldModifiers();
  if (style_ == ModifierBitStyle::kOnPressAndRelease) modifiers |= ModifierBitOf(key);
  modifiers |= StepLocks(key, KeyAction::kPress);
  held_.insert(key);
  Send(key, KeyAction::kPress, modifiers);
}

void KittyKeyboard::Repeat(KeyId key) { Send(key, KeyAction::kRepeat, HeldModifiers() | locks_); }

void KittyKeyboard::Up(KeyId key) {
  // Both styles report the key's own bit on release. Adding it explicitly covers a key that comes
  // up without having gone down first.
  const int modifiers = HeldModifiers() | ModifierBitOf(key) | StepLocks(key, KeyAction::kRelease);
  held_.erase(key);
  Send(key, KeyAction::kRelease, modifiers);
}

void KittyKeyboard::Tap(KeyId key) {
  Down(key);
  Up(key);
}

void KittyKeyboard::Chord(std::initializer_list<KeyId> press,
                          std::initializer_list<KeyId> release) {
  for (KeyId key : press) Down(key);
  // An empty list cannot mean "release nothing"; to leave keys held, call Down for each instead.
  if (release.size() == 0) {
    for (auto key = std::rbegin(press); key != std::rend(press); ++key) Up(*key);
  }
  for (KeyId key : release) Up(key);
}

void KittyKeyboard::Press(const KeyPress& key) {
  std::optional<KeyForChar> typed;
  if (key.key == VTERM_KEY_NONE) {
    typed = KeyTyping(key.ch);
  } else if (const std::optional<KeyId> id = KeyOfLegacy(key.key)) {
    typed = KeyForChar{*id, false};
  }
  // The whole keystroke goes to libvterm in one call, modifiers included, when the flags are 0 or
  // no key is known for it; held_ stays untouched.
  if (flags_() == 0 || !typed) {
    if (key.key == VTERM_KEY_NONE) vterm_keyboard_unichar(vterm_, key.ch, key.mod);
    if (key.key != VTERM_KEY_NONE) vterm_keyboard_key(vterm_, key.key, key.mod);
    return;
  }
  // Shift goes down when the caller asks for it or when the character needs it, but only once if
  // both are true.
  const std::vector<KeyId> modifiers = ModifierKeysOf(key.mod, typed->shift);
  for (KeyId modifier : modifiers) Down(modifier);
  Tap(typed->key);
  for (auto modifier = modifiers.rbegin(); modifier != modifiers.rend(); ++modifier) Up(*modifier);
}

void KittyKeyboard::Type(std::string_view utf8) {
  if (flags_() == 0) {
    sink_(utf8);
    return;
  }
  while (!utf8.empty()) {
    const Utf8Decoded decoded = DecodeUtf8(utf8);
    // At least one byte is consumed whatever the decoder reports, or the loop would not end.
    const size_t used = std::max<size_t>(decoded.used, 1);
    const char32_t ch = decoded.ch.value_or(U'\uFFFD');
    const std::string_view bytes = utf8.substr(0, used);
    utf8.remove_prefix(used);
    // Code 3 gives 'a' + 3 - 1 = 'c', so Ctrl+C is played. CR and Tab lie in the same range and
    // are kept out because they have keys of their own in kControlKeys.
    if (ch >= 1 && ch <= 26 && ch != U'\r' && ch != U'\t') {
      Chord({k::kLeftControl, static_cast<KeyId>('a' + ch - 1)});
      continue;
    }
    KeyPress key{VTERM_KEY_NONE, static_cast<uint32_t>(ch)};
    for (const ControlKey& control : kControlKeys) {
      if (control.ch == ch) key = KeyPress{*LegacyKeyOf(control.key)};
    }
    if (key.key == VTERM_KEY_NONE && !KeyTyping(ch)) {
      sink_(bytes);  // a control character without a key of its own
      continue;
    }
    Press(key);
  }
}

void KittyKeyboard::Paste(std::string_view text) {
  vterm_keyboard_start_paste(vterm_);
  sink_(text);
  vterm_keyboard_end_paste(vterm_);
}

// A lock goes on with the press that finds it off, but goes off only with the release after the
// next press. For Caps Lock: the first press sets the bit and its release changes nothing; the
// second press marks the bit in unlocking_, and that release clears both. The kOnReleaseOnly style
// gets the state from before the event.
int KittyKeyboard::StepLocks(KeyId key, KeyAction action) {
  const int before = locks_;
  const int bit = LockBitOf(key);
  if (bit != 0 && action == KeyAction::kPress) {
    if (locks_ & bit) unlocking_ |= bit;
    locks_ |= bit;
  }
  if (bit != 0 && action == KeyAction::kRelease && (unlocking_ & bit)) {
    locks_ &= ~bit;
    unlocking_ &= ~bit;
  }
  return style_ == ModifierBitStyle::kOnReleaseOnly ? before : locks_;
}

KeyEvent KittyKeyboard::EventFor(KeyId key, KeyAction action, int modifiers) const {
  KeyEvent event{key, action, modifiers};
  if (IsFunctionalKey(key)) return event;
  const bool shift = (modifiers & m::kShift) != 0;
  if (shift && ShiftedOf(key) != key) event.shifted = ShiftedOf(key);
  // Text goes only with presses and repeats that have no modifier beyond Shift and the locks, so
  // Ctrl+A carries none.
  if (action == KeyAction::kRelease || (modifiers & ~(m::kShift | m::kLocks)) != 0) return event;
  const uint32_t ch = shift ? ShiftedOf(key) : key;
  // Caps Lock acts after Shift and undoes it for letters: 'a' with both becomes 'A', then 'a'
  // again.
  event.text.push_back(static_cast<char32_t>((modifiers & m::kCapsLock) ? SwapCase(ch) : ch));
  return event;
}

void KittyKeyboard::Send(KeyId key, KeyAction action, int modifiers) {
  const int flags = flags_();
  std::optional<std::string> bytes = "";
  if (flags != 0) bytes = EncodeKittyKey(EventFor(key, action, modifiers), flags);
  if (bytes && !bytes->empty()) sink_(*bytes);
  // A nullopt from the encoder asks for the legacy form, whereas an empty encoding means that
  // nothing is sent at all.
  if ((flags == 0 || !bytes) && action != KeyAction::kRelease && !IsModifierKey(key)) {
    SendLegacy(key, modifiers);
  }
}

// As xterm: libvterm's encoding; a key it has no name for as CSI number u.
void KittyKeyboard::SendLegacy(KeyId key, int modifiers) {
  const VTermModifier mod = LegacyModifiers(modifiers);
  if (const std::optional<VTermKey> legacy = LegacyKeyOf(key)) {
    vterm_keyboard_key(vterm_, *legacy, mod);
  } else if (IsFunctionalKey(key)) {
    sink_(*EncodeKittyKey(KeyEvent{key, KeyAction::kPress, modifiers}, kitty_flags::kDisambiguate));
  } else {
    uint32_t ch = key;
    // With Ctrl held the plain key is passed on, and Shift travels in `mod` alone.
    if (!(modifiers & m::kCtrl) && (modifiers & m::kShift)) ch = ShiftedOf(key);
    if (!(modifiers & m::kCtrl) && (modifiers & m::kCapsLock)) ch = SwapCase(ch);
    vterm_keyboard_unichar(vterm_, ch, mod);
  }
}

}  // namespace dialmap::e2e
