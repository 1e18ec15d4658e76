// Key events of the kitty keyboard protocol: what a terminal that speaks
// it reports for every press, repeat and release once a program has pushed
// its flags (CSI > flags u), the modifier keys on their own included. The
// resident host asks for all of it; the menu and the child get what they
// need of it. Wire form: CSI number[:shifted[:base]] [; modifiers[:type]
// [; text]] final, where the final byte is u, ~ or a letter of the legacy
// functional forms (CSI 1;5A). Modifier bits are the wire value minus one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/key_codes.h"
#include "platform/named_key_table.h"

namespace dialmap {

namespace kitty {

// Modifier bits.
inline constexpr int kShift = 1;
inline constexpr int kAlt = 2;
inline constexpr int kCtrl = 4;
inline constexpr int kSuper = 8;
inline constexpr int kHyper = 16;
inline constexpr int kMeta = 32;
inline constexpr int kCapsLock = 64;
inline constexpr int kNumLock = 128;

// Progressive enhancement flags (CSI > flags u).
inline constexpr int kDisambiguate = 1;
inline constexpr int kReportEventTypes = 2;
inline constexpr int kReportAlternateKeys = 4;
inline constexpr int kReportAllKeys = 8;
inline constexpr int kReportText = 16;
inline constexpr int kAllFlags = 31;

// Flags pushed on the terminal's stack for the screen in use, and popped.
inline std::string PushFlags(int flags) { return "\x1b[>" + std::to_string(flags) + "u"; }
inline constexpr std::string_view kPopFlags = "\x1b[<u";

// Key numbers (CSI number u) of the lock and modifier keys.
inline constexpr uint32_t kCapsLockKey = 57358;
inline constexpr uint32_t kScrollLockKey = 57359;
inline constexpr uint32_t kNumLockKey = 57360;
inline constexpr uint32_t kLeftShift = 57441;
inline constexpr uint32_t kLeftControl = 57442;
inline constexpr uint32_t kLeftAlt = 57443;
inline constexpr uint32_t kLeftSuper = 57444;
inline constexpr uint32_t kLeftHyper = 57445;
inline constexpr uint32_t kLeftMeta = 57446;
inline constexpr uint32_t kRightShift = 57447;
inline constexpr uint32_t kRightControl = 57448;
inline constexpr uint32_t kRightAlt = 57449;
inline constexpr uint32_t kRightSuper = 57450;
inline constexpr uint32_t kRightHyper = 57451;
inline constexpr uint32_t kRightMeta = 57452;
inline constexpr uint32_t kIsoLevel3Shift = 57453;
inline constexpr uint32_t kIsoLevel5Shift = 57454;

// Key numbers of the keypad and of the other keys named below.
inline constexpr uint32_t kEscapeKey = 27;
inline constexpr uint32_t kEnterKey = 13;
inline constexpr uint32_t kTabKey = 9;
inline constexpr uint32_t kBackspaceKey = 127;
inline constexpr uint32_t kMenuKey = 57363;
inline constexpr uint32_t kKeypad0 = 57399;  // to kKeypad0 + 9
inline constexpr uint32_t kKeypadDecimal = 57409;
inline constexpr uint32_t kKeypadDivide = 57410;
inline constexpr uint32_t kKeypadMultiply = 57411;
inline constexpr uint32_t kKeypadSubtract = 57412;
inline constexpr uint32_t kKeypadAdd = 57413;
inline constexpr uint32_t kKeypadEnter = 57414;
inline constexpr uint32_t kKeypadEqual = 57415;
inline constexpr uint32_t kKeypadSeparator = 57416;
inline constexpr uint32_t kKeypadLeft = 57417;  // then Right, Up, Down, PgUp, PgDn, Home, End, Insert, Delete
inline constexpr uint32_t kKeypadDelete = 57426;
inline constexpr uint32_t kKeypadBegin = 57427;
// Numbers from here on are functional keys, not characters.
inline constexpr uint32_t kFirstFunctional = 57344;

}  // namespace kitty

enum class KeyEventType : uint8_t { kPress = 1, kRepeat = 2, kRelease = 3 };

struct KittyKeyEvent {
  // With final 'u': a Unicode code point (lower case, unshifted) or a
  // functional key number; with '~': the legacy number (2 Insert, 5 PgUp,
  // 15 F5 ...); with a letter (A-D arrows, H Home, F End, P Q S F1 F2 F4,
  // E keypad Begin): 1.
  uint32_t number = 0;
  char final_byte = 'u';
  uint32_t shifted = 0;      // alternate keys, 0 when not reported
  uint32_t base_layout = 0;
  int modifiers = 0;         // kitty:: modifier bits
  KeyEventType type = KeyEventType::kPress;
  std::u32string text;       // associated text, when reported
  bool operator==(const KittyKeyEvent&) const = default;
};

// Decodes one whole control sequence, from its ESC to its final byte.
// nullopt for anything that is not a key event: the answer to a flags
// query (CSI ? flags u), cursor reports (CSI row;col R), focus reports,
// mouse reports, malformed numbers. F3 as kitty 0.26 sends it (CSI R) is
// taken only where no cursor report can look the same: with no parameters
// or with an event type.
std::optional<KittyKeyEvent> DecodeKittyKey(std::string_view sequence);

// The named key an event is (by its number and final byte); kOther for
// the others.
NamedKey NamedKeyOf(const KittyKeyEvent& event);

// A keypad key (kKeypad0 to kKeypadBegin) as the main key it stands for:
// digits and operators as their characters, Enter, the arrows and the
// editing keys as the main ones. Other events come back unchanged.
bool IsKeypadKey(const KittyKeyEvent& event);
KittyKeyEvent MainKeyOf(const KittyKeyEvent& event);

// The key Ctrl and Alt act on: the base layout key when the layout's own
// is not ASCII and the base one is (Ctrl+С on a Cyrillic layout is Ctrl+C).
uint32_t PhysicalKeyOf(const KittyKeyEvent& event);

// The event is a modifier or lock key's own (Shift, Ctrl, Alt, Super,
// Hyper, Meta, ISO level shifts, Caps/Num/Scroll Lock).
bool IsModifierKey(const KittyKeyEvent& event);

// The program's key for an event, as the PC keyboard gave it: presses and
// repeats only; nullopt for releases, lone modifiers and keys the PC had
// no code for. Text comes from the event's text, else its key (Shift
// applied through `shifted`); Ctrl and Alt act on the physical key (the
// base layout key when the layout's own is not ASCII); Super, Hyper, Meta
// and the locks are ignored, and so are modifiers on the functional keys
// but Shift+Tab.
std::optional<Key> ProgramKeyOf(const KittyKeyEvent& event);

}  // namespace dialmap
