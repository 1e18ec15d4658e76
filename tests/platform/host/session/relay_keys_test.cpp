#include "platform/host/session/relay_keys.h"

#include <gtest/gtest.h>

#include <string>

namespace dialmap {
namespace {

const HotKeyPlan kKitty = PlanHotKey({HotKeySource::kKitty, HotKeyGate::kNone, {}});
const HotKeyPlan kX11 = PlanHotKey({HotKeySource::kX11, HotKeyGate::kFocusReports, {}});

// Left Ctrl down, left Shift down and up: the chord fires on the release.
const std::string kChord = "\x1b[57442u\x1b[57441;5u\x1b[57441;6:3u";

TEST(RelayKeysTest, KittyEventsReachTheChildAsLegacyKeysUntilTheChordWhoseRestIsTheMenus) {
  OutputFilter filter(kKitty.kitty_flags);
  RelayKeys keys(kKitty, filter);
  std::string to_child;
  EXPECT_TRUE(keys.Take("\x1b[97u\x1b[97;1:3u" + kChord + "\x1b[98u", to_child));
  EXPECT_EQ(to_child, "a");
  EXPECT_EQ(keys.TakeAfterChord(), "\x1b[98u");
  EXPECT_EQ(keys.TakeAfterChord(), "");

  // Uninstalled: what was typed after the menu still in kitty's encoding,
  // then the terminal's bytes as they come, and no chord.
  to_child.clear();
  keys.Release("\x1b[99u", to_child);
  EXPECT_FALSE(keys.Take(kChord, to_child));
  EXPECT_EQ(to_child, "c" + kChord);
}

TEST(RelayKeysTest, FocusReportsFeedTheGateAndReachTheChildOnlyWhenItAskedForThem) {
  OutputFilter filter(0, true);
  RelayKeys keys(kX11, filter);
  std::string to_child;
  const ChordInput ctrl{ChordInput::Kind::kChordKey, ChordKey::kLeftCtrl, true};
  const ChordInput shift{ChordInput::Kind::kChordKey, ChordKey::kLeftShift, true};
  const ChordInput shift_up{ChordInput::Kind::kChordKey, ChordKey::kLeftShift, false};
  keys.BeginRound();
  EXPECT_FALSE(keys.Take("x\x1b[Oy", to_child));
  EXPECT_EQ(to_child, "xy");
  for (const ChordInput& input : {ctrl, shift, shift_up}) EXPECT_FALSE(keys.OnOutsideKey(input));

  std::string to_terminal;
  std::string replies;
  filter.Feed("\x1b[?1004h", to_terminal, replies);
  to_child.clear();
  keys.BeginRound();
  EXPECT_FALSE(keys.Take("\x1b[I", to_child));
  EXPECT_EQ(to_child, "\x1b[I");
  keys.BeginRound();
  bool fired = false;
  for (const ChordInput& input : {ctrl, shift, shift_up}) fired = keys.OnOutsideKey(input);
  EXPECT_TRUE(fired);
}

}  // namespace
}  // namespace dialmap
