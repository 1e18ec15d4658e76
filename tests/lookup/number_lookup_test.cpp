/*
 * Feeds typed lines to LookUpNumber and reads the answers from the screen. The line is trimmed in
 * place and split into words at blanks; each word is answered or refused by itself, with a blank
 * line after its result. A word with an area code gives one answer, while a bare number or prefix
 * gives one for each of the eight area codes.
 */
#include "lookup/number_lookup.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

#include "lookup_fixture.h"

namespace dialmap {
namespace {

using testing::LookupTest;

TEST_F(LookupTest, FullNumber) {
  std::string line = "818-555-1234";
  LookUpNumber(p, line);
  EXPECT_EQ(Line(1), "The number 555-1234 is assigned to VAN NUYS in the 818 area code (LOCAL)");
  EXPECT_EQ(Line(2), "");
  EXPECT_EQ(p.pane.row, 3);
  // "The number " normal, the number bright, " is assigned to " normal, the
  // city, " in the ", "818", " area code", the zone.
  const std::pair<int, uint8_t> colours[] = {
      {1, kNormal}, {12, kBright}, {20, kNormal}, {36, kBright}, {44, kNormal},
      {52, kBright}, {55, kNormal}, {65, kBright}, {72, kBright},
  };
  for (auto [col, attr] : colours) EXPECT_EQ(Attr(1, col), attr) << col;
}

// The 310 entry does point to a city, record 5, but that record is blank and so reads as NOT
// ASSIGNED.
TEST_F(LookupTest, LocalNumberAsksEveryAreaCodeInTableOrder) {
  std::string line = "  555-1234  ";
  LookUpNumber(p, line);
  EXPECT_EQ(line, "555-1234");
  const char* expected[] = {
      "The number 555-1234 is assigned to VAN NUYS in the 818 area code (LOCAL)",
      "The number 555-1234 is assigned to LOS ANGELES 2 in the 213 area code (LOCAL)",
      "The number 555-1234 is NOT ASSIGNED in the 714 area code",
      "The number 555-1234 is assigned to SAN DIEGO in the 619 area code (LD)",
      "The number 555-1234 is NOT ASSIGNED in the 805 area code",
      "The number 555-1234 is NOT ASSIGNED in the 602 area code",
      "The number 555-1234 is NOT ASSIGNED in the 310 area code",
      "The number 555-1234 is NOT ASSIGNED in the 909 area code",
      "",
  };
  for (int i = 0; i < 9; ++i) EXPECT_EQ(Line(i + 1), expected[i]) << i;
  EXPECT_EQ(Attr(3, 26), kBright);  // NOT ASSIGNED is emphasised
}

TEST_F(LookupTest, PrefixesAndErrorsOfATypedLine) {
  // The second word, 555, fills rows 3 to 10 with eight answers and row 11 with its blank line.
  // The five errors then start on rows 12, 14, 16, 18 and 20.
  std::string line = "818-555 555 818 VAN NUYS 150 212-555-1234";
  LookUpNumber(p, line);
  EXPECT_EQ(Line(1), "The prefix 555 is assigned to VAN NUYS in the 818 area code (LOCAL)");
  EXPECT_EQ(Line(2), "");
  EXPECT_EQ(Line(3), "The prefix 555 is assigned to VAN NUYS in the 818 area code (LOCAL)");
  EXPECT_EQ(Line(11), "");
  EXPECT_EQ(Line(12), "818 - ERROR:  This is an area code, not a phone number!");
  EXPECT_EQ(Attr(12, 1), kBright);
  EXPECT_EQ(Attr(12, 16), kNormal);
  EXPECT_EQ(Line(14), "VAN - ERROR: Unrecognized format");
  EXPECT_EQ(Line(16), "NUYS - ERROR:  This is a city, not a phone number!");
  EXPECT_EQ(Line(18), "150 - ERROR: Prefix too low");
  EXPECT_EQ(Line(20), "212-555-1234 - ERROR: Bad area code");
  EXPECT_EQ(Line(21), "");
}

TEST_F(LookupTest, AreaCodeOfTheWordIsShownAsItsValue) {
  // After a hyphen 818 is taken as a prefix, although as a word of its own it is refused as an
  // area code.
  std::string line = "213-818";
  LookUpNumber(p, line);
  EXPECT_EQ(Line(1), "The prefix 818 is NOT ASSIGNED in the 213 area code");
}

TEST_F(LookupTest, UnassignedEntriesNeverReadTheCityTableFile) {
  // Without a city table file every read of it would give zeros, which are
  // not blank: "NOT ASSIGNED" proves no record was read.
  std::remove(data().paths().city_file.c_str());
  // The 714 entry has no city and needs no read; the 310 entry points to record 5, so its zeros
  // show that a read does happen there.
  std::string line = "714-555 310-555";
  LookUpNumber(p, line);
  EXPECT_EQ(Line(1), "The prefix 555 is NOT ASSIGNED in the 714 area code");
  EXPECT_EQ(Line(3), "The prefix 555 is assigned to " + std::string(16, '\0') +
                        " in the 310 area code (LD)");
}

TEST_F(LookupTest, WordsBeyondThePageArePaged) {
  std::string line;
  // Twelve answers of two lines make 24, one more than a page holds, so one prompt takes one of
  // the two keys.
  for (int i = 0; i < 12; ++i) line += "818-555-1234 ";
  h.keys().Type("xx");
  LookUpNumber(p, line);
  EXPECT_EQ(h.headless.display.pages().size(), 1u);
  EXPECT_EQ(h.keys().remaining(), 1u);
}

}  // namespace
}  // namespace dialmap
