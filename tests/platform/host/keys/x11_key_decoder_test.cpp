/*
 * Feeds X11 keycodes and a keyboard mapping to the key decoder and compares the chord inputs that
 * come out. The mapping is a flat table of keysyms, a fixed number for each keycode, so a case
 * depends on the first keycode and on that width. The decoder remembers the mapping and the keys
 * held, hence a new decoder for each case, while one test goes on with the same decoder across
 * several calls. The last test passes the inputs on to the chord itself to see when it fires.
 */
#include "platform/host/keys/x11_key_decoder.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include "platform/host/keys/chord_inputs.h"

namespace dialmap {
namespace {

using namespace testing::chord_inputs;

// Two keysyms a keycode, from keycode 10: 10 Shift_L, 11 Shift_R,
// 12 Control_L, 13 Control_R, 14 Alt_L, 15 Super_L, 16 a, 17 Caps_Lock,
// 18 Shift_L behind NoSymbol, 19 nothing, 20 AltGr; keycodes after 20 are
// not in the mapping.
constexpr uint32_t kMapping[] = {
    XK_Shift_L, 0, XK_Shift_R, 0, XK_Control_L, 0, XK_Control_R, 0, XK_Alt_L, XK_Meta_L,
    XK_Super_L, 0, XK_a, XK_A, XK_Caps_Lock, 0, 0, XK_Shift_L, 0, 0, XK_ISO_Level3_Shift, 0,
};

struct Key {
  uint32_t keycode;
  bool pressed;
};

// The decoder appends to `out`, and one key may add no input, one or two. Held keys stay in the
// decoder, so a second call continues where the first ended.
std::vector<ChordInput> Decode(X11KeyDecoder& decoder, const std::vector<Key>& keys) {
  std::vector<ChordInput> out;
  for (const Key& key : keys) decoder.OnKey(key.keycode, key.pressed, out);
  return out;
}

TEST(X11KeyDecoderTest, KeycodesBecomeChordKeysOtherKeysOrNothingByTheMapping) {
  const struct {
    const char* what;
    std::vector<Key> keys;
    std::vector<ChordInput> inputs;
  } kCases[] = {
      {"the four keys", {{10, true}, {11, true}, {12, true}, {13, true}, {13, false}, {10, false}},
       {Down(ChordKey::kLeftShift), Down(ChordKey::kRightShift), Down(ChordKey::kLeftCtrl),
        Down(ChordKey::kRightCtrl), Up(ChordKey::kRightCtrl), Up(ChordKey::kLeftShift)}},
      {"Alt, Caps Lock and AltGr are not seen", {{14, true}, {17, true}, {20, true}, {20, false}},
       {}},
      {"other keys count when they go down", {{16, true}, {16, false}, {15, true}, {15, false}},
       {kOther, kOther}},
      {"a key is its first keysym", {{18, true}}, {Down(ChordKey::kLeftShift)}},
      {"keys without a keysym, or unmapped, are other keys",
       {{19, true}, {21, true}, {255, true}, {300, true}, {5, true}},
       {kOther, kOther, kOther, kOther, kOther}},
      {"another key held spoils each chord key going down",
       {{16, true}, {12, true}, {10, true}, {16, false}, {11, true}},
       {kOther, Down(ChordKey::kLeftCtrl), kOther, Down(ChordKey::kLeftShift), kOther,
        Down(ChordKey::kRightShift)}},
      {"an unseen key going up is nothing", {{16, false}, {12, true}}, {Down(ChordKey::kLeftCtrl)}},
  };
  // In the spoiled case, a goes down (other), then left Ctrl and left Shift each add their own
  // input and one more other, because a is still held. Once a is up, right Shift adds just its
  // own.
  for (const auto& c : kCases) {
    X11KeyDecoder decoder;
    // Keycodes start at 10 with two keysyms each: keycode 16 is found at (16 - 10) * 2 = 12, which
    // is XK_a.
    decoder.SetMapping(10, 2, kMapping);
    EXPECT_EQ(Decode(decoder, c.keys), c.inputs) << c.what;
  }
}

TEST(X11KeyDecoderTest, ANewMappingReplacesTheOld) {
  X11KeyDecoder decoder;
  decoder.SetMapping(10, 2, kMapping);
  // Caps Lock and the left Ctrl swapped, the rest gone.
  const uint32_t swapped[] = {XK_Caps_Lock, XK_Control_L};
  // One keysym a keycode now, from 12: 12 is Caps Lock and gives nothing, 13 is the left Ctrl, and
  // 10 lies below the first keycode, so it counts as another key.
  decoder.SetMapping(12, 1, std::span<const uint32_t>(swapped, 2));
  EXPECT_EQ(Decode(decoder, {{12, true}, {13, true}, {10, true}}),
            (std::vector<ChordInput>{Down(ChordKey::kLeftCtrl), kOther}));
}

TEST(X11KeyDecoderTest, AClickIsAnotherKeyAndTheInputFeedsTheChord) {
  X11KeyDecoder decoder;
  decoder.SetMapping(10, 2, kMapping);
  HotKeyChord chord;
  std::vector<ChordInput> clicked = Decode(decoder, {{12, true}, {10, true}});
  decoder.OnButton(clicked);
  const std::vector<ChordInput> rest = Decode(decoder, {{10, false}, {12, false}, {12, true},
                                                        {11, true}, {11, false}});
  clicked.insert(clicked.end(), rest.begin(), rest.end());
  std::vector<bool> fired;
  for (const ChordInput& input : clicked) fired.push_back(FeedChord(input, chord));
  // Eight inputs: Ctrl down, Shift down, the click, Shift up, Ctrl up, then Ctrl down, right Shift
  // down, right Shift up. The click spoils the first chord; the second, begun after all keys were
  // up, fires at its first release, with Ctrl still held.
  EXPECT_EQ(fired, (std::vector<bool>{false, false, false, false, false, false, false, true}));
}

}  // namespace
}  // namespace dialmap
