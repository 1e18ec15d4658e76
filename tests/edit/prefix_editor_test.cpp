/*
 * Drives EditPrefixCodes with scripted keystrokes on a headless program, then checks the screen it
 * leaves and the bytes it changes in the data files. Each scenario builds its own EditorDesk, so
 * no edit carries over into the next one. Where file contents matter, a copy is taken before Run
 * and compared once the editor has returned. A table of conversations covers successful edits,
 * rejected input and early exits; the other tests cover colours, a write that fails in
 * mid-dialogue and reads that fail with an I/O error.
 */
#include "edit/prefix_editor.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "data/data_layout.h"
#include "platform/headless/headless_display.h"
#include "screen/primitives.h"
#include "support/headless_program.h"
#include "support/scripted_file_calls.h"
#include "support/screen_text.h"

namespace dialmap {
namespace {

using testing::HeadlessProgram;
using testing::RowTrimmed;

// The prompt starts in column 28 of row 25, and its leading blanks are part of the comparison,
// since RowTrimmed keeps them.
const std::string kWaitRow = std::string(27, ' ') + "Press any key to continue";

// One conversation with the editor: the keys typed (the whole script, key
// waits included), the page left on the screen and the bytes written.
struct Conversation {
  const char* name;
  std::string keys;
  // Rows from the top down without trailing blanks: the reply " 201 " leaves "Enter prefix:  201".
  // The prompt on row 25 does not belong here; it is checked separately through waits_at_end.
  std::vector<std::string> page;
  // The offset is (block - 1) * 800 + prefix - 201, so 818-555 in block 1 is 354, 213-202 in block
  // 2 is 801 and 909-999 in block 8 is 6398. The byte is the city number, with 0 for unassigned.
  std::vector<std::pair<int32_t, uint8_t>> writes;  // offset, new byte
  bool waits_at_end = false;                        // "Press any key to continue" shown
};

// A small data directory: a few cities (one name twice) and entries,
// among them a damaged one and one pointing at a blank record.
struct EditorDesk {
  // Blocks 1, 2 and 8 belong to area codes 818, 213 and 909. GLENDALE is stored as 40 and again as
  // 90 in lower case, so the number written shows which of the two the search picks. The expected
  // offsets and bytes in the tests depend on these numbers, so change them together.
  EditorDesk() {
    h.data.SetCity(1, "BURBANK");
    h.data.SetCity(16, "Van Nuys");
    h.data.SetCity(40, "GLENDALE");
    h.data.SetCity(90, "glendale");
    h.data.SetEntry(1, 555, 16);
    h.data.SetEntry(1, 201, 1);
    h.data.SetEntry(2, 555, 40);
    h.data.SetEntry(8, 999, 1);
    h.data.SetEntry(1, 300, 250);  // damaged: past the last city
    h.data.SetEntry(1, 400, 5);    // an all-blank record
    ClearPane(h.program);
  }

  // Runs the editor on `keys` and checks it took exactly them.
  void Run(const std::string& keys) {
    h.keys().Type(keys);
    EditPrefixCodes(h.program);
    // The two counts catch opposite errors: keys left over mean the editor ended too early, and
    // waits past the end mean it asked for more than the script foresaw. That is why a script that
    // ends in an error message needs one more key, the "k", for the final wait.
    EXPECT_EQ(h.keys().remaining(), 0u);
    EXPECT_EQ(h.keys().waits_after_end(), 0);
  }

  HeadlessProgram h;
};

// Lists the differences as offset and new value: moving 818-555 from city 16 to city 1 gives {354,
// 1}. Writing a byte's old value again leaves no trace here.
std::vector<std::pair<int32_t, uint8_t>> ChangedBytes(const std::string& before,
                                                      const std::string& after) {
  EXPECT_EQ(before.size(), after.size());
  std::vector<std::pair<int32_t, uint8_t>> changed;
  // A size mismatch above fails the test without stopping it, so the loop must stay within the
  // shorter of the two.
  for (size_t i = 0; i < before.size() && i < after.size(); ++i) {
    if (before[i] != after[i]) changed.emplace_back(i, static_cast<uint8_t>(after[i]));
  }
  return changed;
}

TEST(PrefixEditorTest, Conversations) {
  // The length is given explicitly because a string built from a plain literal would stop at its
  // first zero byte. Sixteen is the width of the name shown for entry 250.
  const std::string nul16(16, '\0');
  // Typed numbers are rounded, with halves going to the even neighbour: 200.5 becomes 200 and is
  // refused, while 555.5 becomes 556 and is written at 556 - 201 = 355. The messages still show
  // the text as typed. City names match regardless of case and outer blanks. A blank reply differs
  // from a bare Enter: it matches the first blank record, number 2, whereas Enter skips the
  // change. In the two-pass case the last page holds a single line because a new pass starts on a
  // cleared page.
  const Conversation cases[] = {
      {"assigns a city",
       "818\r555\rburbank\rn\r",
       {"Enter area code: 818", "Enter prefix: 555", "", "City currently assigned is: VAN NUYS",
        "Change to [CR skips]: burbank", "",
        "Area code 818, prefix code 555 now assigned to BURBANK", "Edit another [N]? n"},
       {{354, 1}}},
      {"first entry of the file, texts shown as typed",
       "0818\r 201 \r Van nuys \r\r",
       {"Enter area code: 0818", "Enter prefix:  201", "", "City currently assigned is: BURBANK",
        "Change to [CR skips]:  Van nuys", "",
        "Area code 0818, prefix code 201 now assigned to VAN NUYS", "Edit another [N]?"},
       {{0, 16}}},
      {"last entry of the last block",
       "909\r999\rNone\r\r",
       {"Enter area code: 909", "Enter prefix: 999", "", "City currently assigned is: BURBANK",
        "Change to [CR skips]: None", "", "Area code 909, prefix code 999 now assigned to NONE",
        "Edit another [N]?"},
       {{7 * 800 + 798, 0}}},
      {"decimal area code, duplicate names give the lower number",
       "213.4\r202\rglendale\ryes\r",
       {"Enter area code: 213.4", "Enter prefix: 202", "", "City currently assigned is: UNASSIGNED",
        "Change to [CR skips]: glendale", "",
        "Area code 213.4, prefix code 202 now assigned to GLENDALE", "Edit another [N]? yes"},
       {{801, 40}}},
      {"a blank reply is the empty name: the first blank record",
       "818\r555.5\r  \r y\r",
       {"Enter area code: 818", "Enter prefix: 555.5", "", "City currently assigned is: UNASSIGNED",
        "Change to [CR skips]:", "", "Area code 818, prefix code 555.5 now assigned to",
        "Edit another [N]?  y"},
       {{355, 2}}},
      {"two passes, y in either case",
       "818\r555\rnone\ry\r213\r555\rburbank\rY\r\x1b",
       {"Enter area code:"},
       {{354, 0}, {1154, 1}}},
      {"entry above the last city shows its record of zero bytes",
       "818\r300\r\r",
       {"Enter area code: 818", "Enter prefix: 300", "", "City currently assigned is: " + nul16,
        "Change to [CR skips]:"},
       {}},
      {"entry of a blank record",
       "818\r400\r\x1b",
       {"Enter area code: 818", "Enter prefix: 400", "", "City currently assigned is: UNASSIGNED",
        "Change to [CR skips]:"},
       {}},
      {"area code not served",
       "81x\rk",
       {"Enter area code: 81x", "", "81x is not a valid area code!"},
       {},
       true},
      {"blanks only for the area code",
       "   \rk",
       {"Enter area code:", "", " is not a valid area code!"},
       {},
       true},
      {"prefix 200",
       "818\r200\rk",
       {"Enter area code: 818", "Enter prefix: 200", "", "200 is not a valid prefix!"},
       {},
       true},
      {"prefix 200.5 rounds to 200",
       "818\r200.5\rk",
       {"Enter area code: 818", "Enter prefix: 200.5", "", "200.5 is not a valid prefix!"},
       {},
       true},
      {"prefix 1000",
       "818\r1000 \rk",
       {"Enter area code: 818", "Enter prefix: 1000", "", "1000 is not a valid prefix!"},
       {},
       true},
      {"blanks only for the prefix",
       "818\r \rk",
       {"Enter area code: 818", "Enter prefix:", "", " is not a valid prefix!"},
       {},
       true},
      {"unknown city",
       "818\r555\r atlantis \rk",
       {"Enter area code: 818", "Enter prefix: 555", "", "City currently assigned is: VAN NUYS",
        "Change to [CR skips]:  atlantis", "", "The city of ATLANTIS is not supported by DIALMAP!"},
       {},
       true},
      {"Enter at the area code", "\r", {"Enter area code:"}, {}},
      {"Esc at the area code", "81\x1b", {"Enter area code: 81"}, {}},
      {"Esc at the prefix", "818\r5\x1b", {"Enter area code: 818", "Enter prefix: 5"}, {}},
      {"Esc at the city",
       "818\r555\rbur\x1b",
       {"Enter area code: 818", "Enter prefix: 555", "", "City currently assigned is: VAN NUYS",
        "Change to [CR skips]: bur"},
       {}},
  };
  for (const Conversation& c : cases) {
    SCOPED_TRACE(c.name);
    EditorDesk desk;
    // Both copies must be taken before the run, as they are the baseline for the byte comparison.
    const std::string prefix_file = desk.h.data.PrefixBytes();
    const std::string city_file = desk.h.data.CityBytes();

    desk.Run(c.keys);

    EXPECT_EQ(PageLines(desk.h.video()), c.page);
    EXPECT_EQ(RowTrimmed(desk.h.video(), 25), c.waits_at_end ? kWaitRow : "");
    EXPECT_EQ(ChangedBytes(prefix_file, desk.h.data.PrefixBytes()), c.writes);
    // Assigning a city changes a number in the prefix file; the names themselves must stay
    // untouched, even in conversations that do write.
    EXPECT_EQ(ChangedBytes(city_file, desk.h.data.CityBytes()),
              (std::vector<std::pair<int32_t, uint8_t>>{}));
  }
}

TEST(PrefixEditorTest, NamesAndTypedTextsInTheHighlightColour) {
  EditorDesk desk;
  desk.Run("818\r555\rburbank\r\r");
  // The high digit is the background and the low digit the text colour: 1 is blue, 7 grey and E
  // yellow.
  const uint8_t normal = 0x17;
  const uint8_t bright = 0x1E;
  const VideoMemory& v = desk.h.video();
  EXPECT_EQ(v.At(4, 1).attr, normal);   // City currently assigned is:
  // The label "City currently assigned is: " takes 28 cells, so the name starts in column 29. The
  // columns in row 7 add up the same way: 10 cells of "Area code " put 818 at column 11.
  EXPECT_EQ(v.At(4, 29).attr, bright);  // VAN NUYS
  EXPECT_EQ(v.At(7, 1).attr, normal);   // Area code
  EXPECT_EQ(v.At(7, 11).attr, bright);  // 818
  EXPECT_EQ(v.At(7, 14).attr, normal);  // , prefix code
  EXPECT_EQ(v.At(7, 28).attr, bright);  // 555
  EXPECT_EQ(v.At(7, 31).attr, normal);  // now assigned to
  EXPECT_EQ(v.At(7, 48).attr, bright);  // BURBANK
}

// A write that fails is reported in place of the confirmation, and the
// editor ends: it never claims a change it did not make.
TEST(PrefixEditorTest, FailedWriteIsReportedNotConfirmed) {
  struct Damage {
    const char* name;
    void (*apply)(const DataPaths&);
    std::string message;
  };
  // Both faults hit the entry for 909-999: its offset 6398 lies beyond a file cut to 5000 bytes.
  const Damage damages[] = {
      {"file vanished", [](const DataPaths& d) { std::filesystem::remove(d.prefix_file); },
       "Cannot write dialmap.dat: the file is no longer there"},
      {"file cut short",
       [](const DataPaths& d) { std::filesystem::resize_file(d.prefix_file, 5000); },
       "Cannot write dialmap.dat: the file is too short (damaged)"},
  };
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.name);
    EditorDesk desk;
    HeadlessProgram& fresh = desk.h;
    // The damage happens while the user types the new city.
    fresh.keys().OnWait([&, done = false]() mutable {
      // Row 5 shows this text in full just before Enter is taken, when the current city has
      // already been read, so the fault meets the write and not the earlier read. The flag limits
      // the damage to one time, as the row can still read the same at the closing key wait.
      if (!done && RowTrimmed(fresh.video(), 5) == "Change to [CR skips]: burbank") {
        d.apply(fresh.data.paths());
        done = true;
      }
    });
    // The first 5000 bytes are what the cut leaves, so they serve as the expected content
    // afterwards.
    const std::string before = fresh.data.PrefixBytes().substr(0, 5000);
    desk.Run("909\r999\rburbank\rk");
    const std::vector<std::string> page = PageLines(fresh.video());
    // This has to be an ASSERT because the next lines index rows 5 and 6. Seven rows also show
    // that "Edit another" was not asked after the failure.
    ASSERT_EQ(page.size(), 7u);
    EXPECT_EQ(page[5], "");
    EXPECT_EQ(page[6], d.message);
    EXPECT_EQ(fresh.video().At(7, 1).attr, 0x1E);
    EXPECT_EQ(RowTrimmed(fresh.video(), 25), kWaitRow);
    // The failed write must neither recreate the removed file nor extend or alter the shortened
    // one.
    EXPECT_EQ(fresh.data.PrefixBytes(),
              std::filesystem::exists(fresh.data.paths().prefix_file) ? before : "");
  }
}

// A read that fails (the current city, or the city typed) ends the editing
// with the file and the reason as its message, and nothing is written.
TEST(PrefixEditorTest, FailedReadIsReportedAndNothingIsWritten) {
  struct Case {
    const char* name;
    std::string failing_file;
    std::string keys;
    std::vector<std::string> page;
  };
  // The third case uses 818-777 because it has no entry: UNASSIGNED is shown without reading
  // dmcity.dat, so the failure first appears when the typed name is searched. With 818-555 the
  // same fault strikes earlier, at the name of city 16.
  const Case cases[] = {
      {"the entry", "dialmap.dat", "818\r555\rk",
       {"Enter area code: 818", "Enter prefix: 555", "", "",
        "Cannot read dialmap.dat: Input/output error"}},
      {"the current city", "dmcity.dat", "818\r555\rk",
       {"Enter area code: 818", "Enter prefix: 555", "", "",
        "Cannot read dmcity.dat: Input/output error"}},
      {"the new city", "dmcity.dat", "818\r777\rburbank\rk",
       {"Enter area code: 818", "Enter prefix: 777", "", "City currently assigned is: UNASSIGNED",
        "Change to [CR skips]: burbank", "", "Cannot read dmcity.dat: Input/output error"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditorDesk desk;
    testing::ScriptedFileCalls calls;
    calls.failing_file = c.failing_file;
    calls.read_error = EIO;
    // The failing calls go in after the desk has filled its files, so the setup itself is not
    // affected.
    desk.h.program.data.calls = &calls;
    const std::string before = desk.h.data.PrefixBytes();
    desk.Run(c.keys);
    EXPECT_EQ(PageLines(desk.h.video()), c.page);
    EXPECT_EQ(RowTrimmed(desk.h.video(), 25), kWaitRow);
    // Comparing bytes alone would miss a write that stores the same value, so the write calls are
    // counted as well.
    EXPECT_EQ(calls.write_calls, 0);
    EXPECT_EQ(desk.h.data.PrefixBytes(), before);
    EXPECT_TRUE(desk.h.program.read_failed);
  }
}

}  // namespace
}  // namespace dialmap
