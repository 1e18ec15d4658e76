/*
 * Drives ListAreaCode and checks its output in two ways: finished pages as the headless display
 * recorded them, and the live screen for the last page and for colours. The listing runs from
 * prefix 201 to 999, three to a line, and stops for a key at full pages. An unserved area code
 * gives one error line instead.
 */
#include "lookup/area_code_listing.h"

#include <gtest/gtest.h>

#include "lookup_fixture.h"

namespace dialmap {
namespace {

using testing::LookupTest;
using testing::TextAt;

TEST_F(LookupTest, ListingOfAnAreaCode) {
  h.keys().Type(std::string(20, 'x'));
  ListAreaCode(p, "818");
  const auto& pages = h.headless.display.pages();
  // 201 to 999 is 799 entries, or 267 lines; three heading lines and the closing blank make 271.
  // Ten full pages take 230, the eleventh ends at 253, and 18 lines stay on screen, leaving the
  // pane at row 19.
  ASSERT_EQ(pages.size(), 11u);  // 271 lines, 23 to a page
  EXPECT_EQ(pages[0][0], "");
  EXPECT_EQ(pages[0][1], "AREA CODE 818");
  EXPECT_EQ(pages[0][2], "-------------");
  EXPECT_EQ(pages[0][3], testing::Columns(" 201 - BURBANK", " 202 - NOT ASSIGNED", " 203 - NOT ASSIGNED"));
  // The last line holds 999 alone, then one blank line.
  EXPECT_EQ(Line(16), testing::Columns(" 996 - NOT ASSIGNED", " 997 - NOT ASSIGNED", " 998 - NOT ASSIGNED"));
  EXPECT_EQ(Line(17), " 999 - BURBANK");
  EXPECT_EQ(Line(18), "");
  EXPECT_EQ(p.pane.row, 19);
}

TEST_F(LookupTest, ListingColumnsAndColours) {
  data().SetCity(2, "sun valley");
  data().SetEntry(1, 203, 2);
  data().SetEntry(1, 202, 5);  // all-blank record
  // The first page, as the user sees it at its prompt.
  bool checked = false;
  h.keys().OnWait([&] {
    // Later pages put other entries on row 4, so only the first wait is checked.
    if (checked) return;
    checked = true;
    EXPECT_EQ(TextAt(h.video(), 4, 1, 23), " 201 - BURBANK         ");
    EXPECT_EQ(TextAt(h.video(), 4, 27, 19), " 202 - NOT ASSIGNED");
    EXPECT_EQ(TextAt(h.video(), 4, 55, 23), " 203 - SUN VALLEY      ");
    // An assigned entry is bright from its number on; an unassigned one is normal throughout.
    EXPECT_EQ(Attr(4, 2), kBright);
    EXPECT_EQ(Attr(4, 30), kNormal);
    EXPECT_EQ(Attr(4, 33), kNormal);
    EXPECT_EQ(Attr(4, 62), kBright);
    EXPECT_EQ(Attr(2, 1), kBright);  // heading
    EXPECT_EQ(Attr(3, 1), kNormal);  // underline
  });
  ListAreaCode(p, "818");
  EXPECT_TRUE(checked);
}

TEST_F(LookupTest, ListingHeadingRepeatsTheTextAsGiven) {
  ListAreaCode(p, "909x");
  const auto& page = h.headless.display.pages().at(0);
  EXPECT_EQ(page[1], "AREA CODE 909x");
  // The underline stays 13 characters long although this heading has 14.
  EXPECT_EQ(page[2], "-------------");
}

TEST_F(LookupTest, ListingOfAnUnservedAreaCode) {
  const std::string texts[] = {"212", "99999", ""};
  for (const std::string& text : texts) {
    testing::HeadlessProgram fresh;
    ClearPane(fresh.program);
    ListAreaCode(fresh.program, text);
    EXPECT_EQ(testing::RowTrimmed(fresh.video(), 1), "");
    EXPECT_EQ(testing::RowTrimmed(fresh.video(), 2), text + " - ERROR: Not a valid area code!");
    EXPECT_EQ(fresh.program.pane.row, 4);
  }
}

}  // namespace
}  // namespace dialmap
