#include "platform/host/keys/hot_key_chord.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dialmap {
namespace {

// A step is a kitty key sequence as the terminal sent it, or anything else
// (bytes for the child, a paste), which goes to OnOtherInput.
struct Case {
  const char* name;
  std::vector<std::string> steps;
  int fires_at;  // the one step that fires, or -1
};

// Shorthand for the modifier keys' events. Bits: Shift 1, Alt 2, Ctrl 4,
// Super 8, Caps Lock 64; the wire value is one more.
const std::string kLS = "\x1b[57441";
const std::string kRS = "\x1b[57447";
const std::string kLC = "\x1b[57442";
const std::string kRC = "\x1b[57448";
const std::string kLA = "\x1b[57443";
const std::string kSuper = "\x1b[57444";
const std::string kCaps = "\x1b[57358";
std::string Press(const std::string& key, int bits) { return key + ";" + std::to_string(bits + 1) + "u"; }
std::string Release(const std::string& key, int bits) { return key + ";" + std::to_string(bits + 1) + ":3u"; }

const Case kCases[] = {
    // must fire (kitty 0.26 style: a modifier's own bit on its release, not its press)
    {"both shifts", {Press(kLC, 0), Press(kLS, 4), Press(kRS, 5), Release(kRS, 5), Release(kLS, 5), Release(kLC, 4)}, 3},
    {"caps and num lock on", {Press(kLC, 192), Press(kLS, 196), Release(kLS, 197), Release(kLC, 196)}, 2},
    {"lock key events between",
     {Press(kLC, 0), Press(kCaps, 4), Release(kCaps, 68), Press(kRS, 68), Release(kRS, 69)}, 4},
    {"alt held", {Press(kLA, 0), Press(kRC, 2), Press(kLS, 6), Release(kLS, 7), Release(kRC, 6)}, 3},
    {"key released from before", {Press(kLC, 0), Press(kLS, 4), "\x1b[97;6:3u", Release(kLS, 5)}, 3},
    // kitty's own Ctrl+Shift+C (copy) reaches us as a bare chord
    {"terminal shortcut", {Press(kLC, 0), Press(kLS, 4), Release(kLS, 5), Release(kLC, 4)}, 2},

    // must not fire
    {"shift alone", {Press(kLS, 0), Release(kLS, 1)}, -1},
    {"ctrl alone", {Press(kRC, 0), Release(kRC, 4)}, -1},
    {"ctrl alt", {Press(kLC, 0), Press(kLA, 4), Release(kLA, 6), Release(kLC, 4)}, -1},
    {"super held", {Press(kSuper, 0), Press(kLC, 8), Press(kLS, 12), Release(kLS, 13), Release(kLC, 12)}, -1},
    {"super pressed between", {Press(kLC, 0), Press(kLS, 4), Press(kSuper, 5), Release(kLS, 13)}, -1},
    {"ctrl shift a", {Press(kLC, 0), Press(kLS, 4), "\x1b[97;6u", "\x1b[97;6:3u", Release(kLS, 5), Release(kLC, 4)}, -1},
    {"ctrl a then shift", {Press(kLC, 0), "\x1b[97;5u", Press(kLS, 4), Release(kLS, 5), Release(kLC, 4)}, -1},
    {"paste between", {Press(kLC, 0), Press(kLS, 4), "\x1b[200~text\x1b[201~", Release(kLS, 5)}, -1},
    {"byte between", {Press(kLC, 0), Press(kLS, 4), "x", Release(kLS, 5)}, -1},
    {"second release after firing", {Press(kLC, 0), Press(kLS, 4), Release(kLS, 5), Release(kLC, 4)}, 2},
    {"release without its press", {Press(kLC, 0), Release(kLS, 5)}, -1},

    // spoilt until every key is up, then clean again
    {"clean after a spoilt chord",
     {Press(kLC, 0), "\x1b[97;5u", Press(kLS, 4), Release(kLS, 5), Release(kLC, 4), Press(kLC, 0), Press(kLS, 4),
      Release(kLS, 5)},
     7},
    // kitty's Ctrl+Shift+A prefix swallows both releases; the next key's
    // bits say they are up, so a lone Shift later fires nothing
    {"releases swallowed", {Press(kLC, 0), Press(kLS, 4), "\x1b[120u", Press(kLS, 0), Release(kLS, 1)}, -1},
    {"releases swallowed, next event a modifier", {Press(kLC, 0), Press(kLS, 4), Press(kRS, 0), Release(kRS, 1)}, -1},
    {"releases swallowed, then a chord", {Press(kLC, 0), Press(kLS, 4), "\x1b[120u", Press(kRC, 0), Press(kRS, 4),
                                          Release(kRC, 5)}, 5},
};

TEST(HotKeyChordTest, KittyTable) {
  for (const Case& c : kCases) {
    HotKeyChord chord;
    for (size_t i = 0; i < c.steps.size(); ++i) {
      bool fired = false;
      if (std::optional<KittyKeyEvent> event = DecodeKittyKey(c.steps[i])) {
        fired = chord.OnKey(*event);
      } else {
        chord.OnOtherInput();
      }
      EXPECT_EQ(fired, static_cast<int>(i) == c.fires_at) << c.name << ", step " << i;
    }
  }
}

// Every Ctrl x Shift pair, either order of the presses and of the releases,
// with a modifier's own bit reported on its release (kitty 0.26) or on its
// press (the protocol, and kitty's first key after it starts).
TEST(HotKeyChordTest, EveryPairOrderAndBitStyle) {
  struct ModKey {
    uint32_t number;
    int bit;
  };
  const ModKey kShifts[] = {{kitty::kLeftShift, kitty::kShift}, {kitty::kRightShift, kitty::kShift}};
  const ModKey kCtrls[] = {{kitty::kLeftControl, kitty::kCtrl}, {kitty::kRightControl, kitty::kCtrl}};
  for (const ModKey& shift : kShifts) {
    for (const ModKey& ctrl : kCtrls) {
      for (int variant = 0; variant < 8; ++variant) {
        const bool shift_first = variant & 1, shift_released_first = variant & 2, own_bit_on_press = variant & 4;
        const ModKey first = shift_first ? shift : ctrl, second = shift_first ? ctrl : shift;
        const ModKey first_up = shift_released_first ? shift : ctrl, second_up = shift_released_first ? ctrl : shift;
        int bits = 0;
        auto event = [&](const ModKey& key, bool press) {
          KittyKeyEvent e;
          e.number = key.number;
          e.type = press ? KeyEventType::kPress : KeyEventType::kRelease;
          const int after = press ? bits | key.bit : bits & ~key.bit;
          e.modifiers = own_bit_on_press ? after : bits;
          bits = after;
          return e;
        };
        HotKeyChord chord;
        const std::string name = std::to_string(shift.number) + "+" + std::to_string(ctrl.number) + " variant " +
                                 std::to_string(variant);
        EXPECT_FALSE(chord.OnKey(event(first, true))) << name;
        EXPECT_FALSE(chord.OnKey(event(second, true))) << name;
        EXPECT_TRUE(chord.OnKey(event(first_up, false))) << name;
        EXPECT_FALSE(chord.OnKey(event(second_up, false))) << name;
      }
    }
  }
}

// The Linux console's shift state, sampled: bit 0 Shift, 2 Ctrl, 3 Alt,
// 4/5 left/right Shift, 6/7 left/right Ctrl. -1 in a script is other input.
struct ConsoleCase {
  const char* name;
  std::vector<int> states;
  int fires_at;
};

const ConsoleCase kConsoleCases[] = {
    {"ctrl then shift, shift up first", {0x04, 0x05, 0x04, 0x00}, 2},
    {"shift then ctrl, both up at once", {0x01, 0x05, 0x00}, 2},
    {"alt held", {0x08, 0x0C, 0x0D, 0x08}, 3},
    {"left and right bits", {0x40, 0x60, 0x40}, 2},
    {"shift alone", {0x01, 0x00}, -1},
    {"ctrl alt", {0x04, 0x0C, 0x00}, -1},
    {"ctrl swapped for shift in one sample", {0x04, 0x01, 0x00}, -1},
    {"a key between", {0x04, 0x05, -1, 0x04}, -1},
    {"second release after firing", {0x04, 0x05, 0x01, 0x00}, 2},
};

TEST(HotKeyChordTest, ConsoleTable) {
  for (const ConsoleCase& c : kConsoleCases) {
    HotKeyChord chord;
    for (size_t i = 0; i < c.states.size(); ++i) {
      bool fired = false;
      if (c.states[i] < 0) {
        chord.OnOtherInput();
      } else {
        fired = chord.OnConsoleShiftState(static_cast<uint8_t>(c.states[i]));
      }
      EXPECT_EQ(fired, static_cast<int>(i) == c.fires_at) << c.name << ", step " << i;
    }
  }
}

TEST(HotKeyChordTest, X11Events) {
  HotKeyChord chord;
  EXPECT_FALSE(chord.OnChordKey(ChordKey::kRightShift, true));
  EXPECT_FALSE(chord.OnChordKey(ChordKey::kLeftCtrl, true));
  EXPECT_TRUE(chord.OnChordKey(ChordKey::kLeftCtrl, false));
  EXPECT_FALSE(chord.OnChordKey(ChordKey::kRightShift, false));

  EXPECT_FALSE(chord.OnChordKey(ChordKey::kLeftShift, true));
  EXPECT_FALSE(chord.OnChordKey(ChordKey::kRightCtrl, true));
  chord.OnOtherKey();
  EXPECT_FALSE(chord.OnChordKey(ChordKey::kLeftShift, false));
  EXPECT_FALSE(chord.OnChordKey(ChordKey::kRightCtrl, false));
}

TEST(HotKeyChordTest, ResetForgetsHeldAndSpoilt) {
  HotKeyChord chord;
  chord.OnChordKey(ChordKey::kLeftCtrl, true);
  chord.OnOtherKey();
  chord.Reset();
  chord.OnChordKey(ChordKey::kLeftCtrl, true);
  chord.OnChordKey(ChordKey::kLeftShift, true);
  EXPECT_TRUE(chord.OnChordKey(ChordKey::kLeftShift, false));
}

}  // namespace
}  // namespace dialmap
