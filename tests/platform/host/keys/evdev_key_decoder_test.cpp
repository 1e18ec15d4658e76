/*
 * Feeds hand-made evdev events to EvdevKeyDecoder and checks the chord inputs that come out, and
 * how often they fire the hot key chord. Each table case goes through Decode, which gives a fresh
 * decoder the events in order and plays the device when the decoder asks for its key state. The
 * result is compared input by input, then run through Fires. One test covers an unbroken stream,
 * the other a stream with a SYN_DROPPED in it.
 */
#include "platform/host/keys/evdev_key_decoder.h"

#include <gtest/gtest.h>

#include <initializer_list>

#include "platform/host/keys/chord_inputs.h"

namespace dialmap {
namespace {

using namespace testing::chord_inputs;

// The time stamp stays zero; a case is told by type, code and value alone.
input_event Event(uint16_t type, uint16_t code, int32_t value) {
  input_event event{};
  event.type = type;
  event.code = code;
  event.value = value;
  return event;
}
// evdev gives a key event the value 1 for down, 0 for up and 2 for autorepeat. The cases need all
// three, since a repeat of a held key must add no input.
input_event Press(uint16_t code) { return Event(EV_KEY, code, 1); }
input_event Release(uint16_t code) { return Event(EV_KEY, code, 0); }
input_event Repeat(uint16_t code) { return Event(EV_KEY, code, 2); }
const input_event kReport = Event(EV_SYN, SYN_REPORT, 0);
const input_event kDropped = Event(EV_SYN, SYN_DROPPED, 0);

// Lays the bits out as EVIOCGKEY does, one per key code, lowest bit first: KEY_LEFTCTRL is 29, so
// it sets bit 5 of byte 3.
std::vector<uint8_t> KeyState(std::initializer_list<uint16_t> down) {
  std::vector<uint8_t> state(kKeyStateBytes);
  for (uint16_t code : down) state[code / 8] |= static_cast<uint8_t>(1u << (code % 8));
  return state;
}

// The decoder's output for `events`; where it asks for the key state,
// `state` is what the device tells.
std::vector<ChordInput> Decode(const std::vector<input_event>& events,
                               const std::vector<uint8_t>& state = {}) {
  // A new decoder per call, so no held key or open gap carries over from one case to the next.
  EvdevKeyDecoder decoder;
  std::vector<ChordInput> out;
  for (const input_event& event : events) {
    // Resync appends to the same list, so its inputs land between those from before the gap and
    // those of later events. An empty `state` counts as no key down.
    if (decoder.OnEvent(event, out) == EvdevKeyDecoder::Step::kResync) decoder.Resync(state, out);
  }
  return out;
}

TEST(EvdevKeyDecoderTest, KeyCodesBecomeChordKeysOtherKeysOrNothing) {
  // The order of `inputs` is checked as well as the keys. While Super is held, each chord key
  // going down is followed by one more kOther, so a key held beforehand still spoils a chord begun
  // after it; the releases add none.
  const struct {
    const char* what;
    std::vector<input_event> events;
    std::vector<ChordInput> inputs;
    int fires;
  } kCases[] = {
      {"left Ctrl, left Shift",
       {Press(KEY_LEFTCTRL), kReport, Press(KEY_LEFTSHIFT), kReport, Release(KEY_LEFTSHIFT),
        kReport, Release(KEY_LEFTCTRL), kReport},
       {Down(kLCtrl), Down(kLShift), Up(kLShift), Up(kLCtrl)}, 1},
      {"right Shift, right Ctrl, repeating",
       {Press(KEY_RIGHTSHIFT), Repeat(KEY_RIGHTSHIFT), Press(KEY_RIGHTCTRL), Repeat(KEY_RIGHTCTRL),
        Repeat(KEY_RIGHTSHIFT), Release(KEY_RIGHTCTRL), Release(KEY_RIGHTSHIFT)},
       {Down(kRShift), Down(kRCtrl), Up(kRCtrl), Up(kRShift)}, 1},
      {"Alt, AltGr and the locks are not seen",
       {Press(KEY_LEFTALT), Press(KEY_CAPSLOCK), Release(KEY_CAPSLOCK), Press(KEY_LEFTSHIFT),
        Press(KEY_RIGHTALT), Press(KEY_NUMLOCK), Press(KEY_SCROLLLOCK), Press(KEY_LEFTCTRL),
        Release(KEY_LEFTCTRL), Release(KEY_LEFTSHIFT), Release(KEY_RIGHTALT), Release(KEY_LEFTALT)},
       {Down(kLShift), Down(kLCtrl), Up(kLCtrl), Up(kLShift)}, 1},
      {"Ctrl+Shift+A",
       {Press(KEY_LEFTCTRL), Press(KEY_LEFTSHIFT), Press(KEY_A), Repeat(KEY_A), Release(KEY_A),
        Release(KEY_LEFTSHIFT), Release(KEY_LEFTCTRL)},
       {Down(kLCtrl), Down(kLShift), kOther, Up(kLShift), Up(kLCtrl)}, 0},
      {"Super held first",
       {Press(KEY_LEFTMETA), Press(KEY_LEFTCTRL), Press(KEY_RIGHTSHIFT), Release(KEY_RIGHTSHIFT),
        Release(KEY_LEFTCTRL), Release(KEY_LEFTMETA)},
       {kOther, Down(kLCtrl), kOther, Down(kRShift), kOther, Up(kRShift), Up(kLCtrl)}, 0},
      {"a key seen going up only is nothing",
       {Release(KEY_ENTER), Press(KEY_LEFTCTRL), Press(KEY_LEFTSHIFT), Release(KEY_LEFTCTRL)},
       {Down(kLCtrl), Down(kLShift), Up(kLCtrl)}, 1},
      {"scan codes, lights and relative moves are no keys",
       {Event(EV_MSC, MSC_SCAN, 0x1d), Event(EV_LED, LED_CAPSL, 1), Event(EV_REL, REL_X, 3)}, {},
       0},
      {"a mouse button on a keyboard is another key",
       {Press(KEY_LEFTCTRL), Press(KEY_LEFTSHIFT), Press(BTN_LEFT), Release(BTN_LEFT),
        Release(KEY_LEFTSHIFT)},
       {Down(kLCtrl), Down(kLShift), kOther, Up(kLShift)}, 0},
  };
  for (const auto& c : kCases) {
    const std::vector<ChordInput> got = Decode(c.events);
    EXPECT_EQ(got, c.inputs) << c.what;
    // The list alone does not show its effect: one kOther between the presses and the releases
    // turns a count of 1 into 0.
    EXPECT_EQ(Fires(got), c.fires) << c.what;
  }
}

// The events up to the report after SYN_DROPPED are worthless; the key
// state then says what is down.
TEST(EvdevKeyDecoderTest, AfterLostEventsTheKeyStatePutsTheHeldKeysRightWithoutFiring) {
  // In the first case Ctrl and Shift are down before the gap and the state has Ctrl only. kOther
  // comes first to spoil the chord, then Shift's release, which would otherwise fire it. A second
  // kOther follows because Ctrl is still held, so a chord completed with it does not count. With
  // every key up that second kOther is absent, and the next chord fires.
  const struct {
    const char* what;
    std::vector<input_event> events;
    std::vector<uint8_t> state;
    std::vector<ChordInput> inputs;
    int fires;
  } kCases[] = {
      {"Shift went up in the gap: no fire on the way",
       {Press(KEY_LEFTCTRL), Press(KEY_LEFTSHIFT), kDropped, Release(KEY_LEFTSHIFT), kReport,
        Release(KEY_LEFTCTRL)},
       KeyState({KEY_LEFTCTRL}),
       {Down(kLCtrl), Down(kLShift), kOther, Up(kLShift), kOther, Up(kLCtrl)}, 0},
      {"all up, unread: the next chord fires",
       {Press(KEY_RIGHTCTRL), Press(KEY_RIGHTSHIFT), kDropped, kReport, Press(KEY_LEFTCTRL),
        Press(KEY_LEFTSHIFT), Release(KEY_LEFTSHIFT), Release(KEY_LEFTCTRL)},
       {},
       {Down(kRCtrl), Down(kRShift), kOther, Up(kRShift), Up(kRCtrl), Down(kLCtrl), Down(kLShift),
        Up(kLShift), Up(kLCtrl)},
       1},
      {"the chord pressed in the gap does not count",
       {kDropped, Press(KEY_LEFTCTRL), kReport, Release(KEY_RIGHTSHIFT), Release(KEY_LEFTCTRL)},
       KeyState({KEY_LEFTCTRL, KEY_RIGHTSHIFT}),
       {Down(kRShift), Down(kLCtrl), kOther, Up(kRShift), Up(kLCtrl)}, 0},
      {"a letter held across the gap spoils the next chord key",
       {kDropped, kReport, Press(KEY_LEFTCTRL)}, KeyState({KEY_Q}), {kOther, Down(kLCtrl), kOther},
       0},
      {"the gap's events are not read as keys",
       {kDropped, Press(KEY_A), Release(KEY_A), Press(KEY_LEFTCTRL), kReport}, {}, {}, 0},
  };
  for (const auto& c : kCases) {
    // Each case has a single gap, so `state` is the device's answer at the report that ends it.
    const std::vector<ChordInput> got = Decode(c.events, c.state);
    EXPECT_EQ(got, c.inputs) << c.what;
    EXPECT_EQ(Fires(got), c.fires) << c.what;
  }
}

}  // namespace
}  // namespace dialmap
