/*
 * Checks SearchCityPrefixes, which finds a city by name, prints a heading with area code and zone,
 * and lists the prefixes assigned to it. The city's record number decides the area code, and only
 * that area code's block of entries is searched. Output continues from the pane's current row, so
 * later searches in a test depend on the rows used by earlier ones.
 */
#include "lookup/city_prefix_search.h"

#include <gtest/gtest.h>

#include "lookup_fixture.h"

namespace dialmap {
namespace {

using testing::LookupTest;

TEST_F(LookupTest, CityWithItsPrefixes) {
  data().SetEntry(1, 300, 16);
  data().SetEntry(2, 301, 16);  // in another area code's block: not listed
  std::string name = "  van nuys ";
  SearchCityPrefixes(p, name);
  // The caller's string is trimmed in place but keeps its case; only the heading is upper-cased.
  EXPECT_EQ(name, "van nuys");
  EXPECT_EQ(Line(1), "VAN NUYS (818 area code) (LOCAL)");
  // Name 8, zone " (LOCAL)" 8 and " (818 area code)" 16 give an underline of 32.
  EXPECT_EQ(Line(2), std::string(8 + 8 + 16, '-'));
  EXPECT_EQ(Line(3), " 300 555");
  EXPECT_EQ(Line(4), "");
  EXPECT_EQ(Line(5), "");
  EXPECT_EQ(p.pane.row, 5);
  EXPECT_EQ(Attr(1, 1), kBright);
  EXPECT_EQ(Attr(2, 1), kBright);
  EXPECT_EQ(Attr(3, 2), kNormal);
}

TEST_F(LookupTest, CityWithoutPrefixesAndUnknownCities) {
  std::string glendale = "Glendale";
  SearchCityPrefixes(p, glendale);
  EXPECT_EQ(Line(1), "GLENDALE (818 area code) (LOCAL)");
  // A known city without prefixes still gets its heading, followed by blank lines instead of an
  // error.
  EXPECT_EQ(Line(3), "");
  EXPECT_EQ(Line(4), "");
  EXPECT_EQ(p.pane.row, 5);

  std::string unknown = "pasadena";
  SearchCityPrefixes(p, unknown);
  EXPECT_EQ(Line(5), "PASADENA - ERROR: City not supported by DIALMAP");
  EXPECT_EQ(Line(6), "");
}

TEST_F(LookupTest, BlankNameMatchesTheFirstBlankRecord) {
  // Record 2 is the first one the fixture leaves blank. A blank name has no zone suffix, so the
  // underline is 16 long.
  data().SetEntry(1, 777, 2);
  std::string blank = "   ";
  SearchCityPrefixes(p, blank);
  EXPECT_EQ(Line(1), " (818 area code)");
  EXPECT_EQ(Line(2), std::string(16, '-'));
  EXPECT_EQ(Line(3), " 777");

  // With no blank record at all the error starts the line.
  testing::HeadlessProgram full;
  for (int n = 1; n <= 203; ++n) full.data.SetCity(n, "C" + std::to_string(n));
  ClearPane(full.program);
  std::string again = " ";
  SearchCityPrefixes(full.program, again);
  EXPECT_EQ(testing::RowTrimmed(full.video(), 1), " - ERROR: City not supported by DIALMAP");
}

// Cities 130, 199 and 200 lead to blocks 4, 5 and 8. Each result takes four rows, hence headings
// on rows 1, 5 and 9.
TEST_F(LookupTest, CitySearchesTheBlockOfItsOwnAreaCode) {
  data().SetEntry(4, 400, 130);  // 619 block
  data().SetCity(199, "OJAI");
  data().SetEntry(5, 640, 199);  // 805 block
  data().SetCity(200, "ONTARIO");
  data().SetEntry(8, 987, 200);  // 909 block
  std::string san_diego = "SAN DIEGO";
  SearchCityPrefixes(p, san_diego);
  EXPECT_EQ(Line(1), "SAN DIEGO (619 area code) (LD)");
  EXPECT_EQ(Line(2), std::string(9 + 5 + 16, '-'));
  EXPECT_EQ(Line(3), " 400 555");
  std::string ojai = "ojai";
  SearchCityPrefixes(p, ojai);
  EXPECT_EQ(Line(5), "OJAI (805 area code) (LD)");
  EXPECT_EQ(Line(7), " 640");
  std::string ontario = "ONTARIO";
  SearchCityPrefixes(p, ontario);
  EXPECT_EQ(Line(9), "ONTARIO (909 area code) (LD)");
  EXPECT_EQ(Line(11), " 987");
}

}  // namespace
}  // namespace dialmap
