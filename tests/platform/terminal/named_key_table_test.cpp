/*
 * Holds the table of named keys, the encoder that writes keys for the child and the decoders that
 * read them back to one another. Small helpers list the keys, build events from wire forms and
 * turn bytes into keys. One test looks each row's forms up in reverse; the other sends events
 * through the encoder and compares what the parser or the kitty decoder makes of the bytes.
 */
#include "platform/named_key_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host/keys/child_key_encoder.h"
#include "platform/key_parser.h"
#include "platform/kitty_keys.h"

namespace dialmap {
namespace {

std::vector<NamedKey> AllNamedKeys() {
  std::vector<NamedKey> keys;
  // The walk needs the enumerators to be consecutive; a key declared before kEscape or after kMenu
  // would go untested.
  for (int k = static_cast<int>(NamedKey::kEscape); k <= static_cast<int>(NamedKey::kMenu); ++k) {
    keys.push_back(static_cast<NamedKey>(k));
  }
  return keys;
}

KittyKeyEvent Event(WireForm form, int modifiers = 0) {
  KittyKeyEvent event;
  event.number = form.number;
  event.final_byte = form.final_byte;
  event.modifiers = modifiers;
  return event;
}

std::vector<Key> Parsed(const std::string& bytes) {
  KeyParser parser(KeySource::kTerminal);
  std::vector<Key> keys = parser.Feed(bytes);
  // A lone ESC may be the start of a longer sequence until nothing follows, so the keys given at
  // the timeout count as well.
  for (Key& k : parser.Timeout()) keys.push_back(k);
  return keys;
}

std::vector<Key> ProgramKeys(const KittyKeyEvent& event) {
  const std::optional<Key> k = ProgramKeyOf(event);
  // An event the program has no key for gives an empty list, so its encoded bytes must then parse
  // to no key at all.
  return k ? std::vector<Key>{*k} : std::vector<Key>{};
}

// A form that belonged to two keys would name the first of them only.
TEST(NamedKeyTableTest, EveryFormNamesItsOwnKey) {
  for (NamedKey named : AllNamedKeys()) {
    const NamedKeyRow* row = RowOf(named);
    ASSERT_NE(row, nullptr) << static_cast<int>(named);
    EXPECT_EQ(NamedKeyOfForm(row->kitty), named) << static_cast<int>(named);
    for (WireForm also : row->also) {
      // A final byte of 0 marks an unfilled place in `also`, which has no key to name.
      EXPECT_TRUE(also.final_byte == 0 || NamedKeyOfForm(also) == named) << static_cast<int>(named);
    }
    if (row->xterm.style != XtermStyle::kControl) {
      EXPECT_EQ(NamedKeyOfForm(row->xterm.wire), named) << static_cast<int>(named);
    }
  }
}

// The bytes a key goes to the child as read back as the key the program
// takes the event for: xterm's bytes through the key parser, the kitty
// protocol's through the event decoder.
TEST(NamedKeyTableTest, TheEncodersAndTheDecodersAgree) {
  // These keypad events are added by hand, because the loop below builds events from each row's
  // `kitty` form alone.
  const KittyKeyEvent keypad_five = Event({kitty::kKeypad0 + 5, 'u'});
  std::vector<KittyKeyEvent> events = {keypad_five, Event({kitty::kKeypadEnter, 'u'}),
                                       Event({kitty::kKeypadLeft, 'u'}), Event({kitty::kKeypadBegin, 'u'})};
  for (NamedKey named : AllNamedKeys()) {
    for (int modifiers : {0, kitty::kShift, kitty::kCtrl}) events.push_back(Event(RowOf(named)->kitty, modifiers));
  }
  for (const KittyKeyEvent& event : events) {
    const std::string what = std::to_string(event.number) + event.final_byte + " with " +
                             std::to_string(event.modifiers);
    for (const ChildKeyModes modes : {ChildKeyModes{}, ChildKeyModes{true, true, 0}}) {
      EXPECT_EQ(Parsed(EncodeForChild(event, modes)), ProgramKeys(event)) << what;
    }
    const std::optional<KittyKeyEvent> back = DecodeKittyKey(EncodeForChild(event, {false, false, kitty::kAllFlags}));
    ASSERT_TRUE(back) << what;
    // Names and modifiers are compared, not numbers, so a key may come back in another form that
    // has the same name.
    EXPECT_EQ(NamedKeyOf(*back), NamedKeyOf(event)) << what;
    EXPECT_EQ(back->modifiers, event.modifiers) << what;
  }
}

}  // namespace
}  // namespace dialmap
