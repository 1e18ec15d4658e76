// The hot key chord's input written short, for the tests of the sources
// that make it, and how often a run of it fires the chord.
#pragma once

#include <vector>

#include "platform/host/keys/x11_key_decoder.h"

namespace dialmap::testing::chord_inputs {

inline ChordInput Down(ChordKey key) { return {ChordInput::Kind::kChordKey, key, true}; }
inline ChordInput Up(ChordKey key) { return {ChordInput::Kind::kChordKey, key, false}; }
inline const ChordInput kOther{};
inline constexpr ChordKey kLShift = ChordKey::kLeftShift;
inline constexpr ChordKey kRShift = ChordKey::kRightShift;
inline constexpr ChordKey kLCtrl = ChordKey::kLeftCtrl;
inline constexpr ChordKey kRCtrl = ChordKey::kRightCtrl;

// How often `inputs` fire a fresh chord.
inline int Fires(const std::vector<ChordInput>& inputs) {
  HotKeyChord chord;
  int fires = 0;
  for (const ChordInput& input : inputs) fires += FeedChord(input, chord) ? 1 : 0;
  return fires;
}

}  // namespace dialmap::testing::chord_inputs
