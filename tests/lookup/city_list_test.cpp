/*
 * Fills the whole city table, lists it and checks order, columns and final pane position. Sorting
 * uses the stored bytes and upper-casing comes afterwards, so "burbank" is listed behind the ZZ
 * names.
 */
#include "lookup/city_list.h"

#include <gtest/gtest.h>

#include "lookup_fixture.h"

namespace dialmap {
namespace {

using testing::LookupTest;

TEST_F(LookupTest, CitiesSortedByCharacterCodes) {
  testing::HeadlessProgram fresh;
  const char* names[] = {"LOS ANGELES 2", "LOS ANGELES 10", "LOS ANGELES 1", "SUNLAND-TUJUNGA",
                         "SUN VALLEY",    "burbank",        "LOS ANGELES 14"};
  // Adding 1000 gives each number four digits, so text order equals number order; eight of these
  // records are then overwritten.
  for (int n = 1; n <= 203; ++n) fresh.data.SetCity(n, "ZZ" + std::to_string(1000 + n));
  for (int i = 0; i < 7; ++i) fresh.data.SetCity(10 + i, names[i]);
  fresh.data.SetCity(100, "");  // an all-blank record sorts first
  ClearPane(fresh.program);
  fresh.keys().Type(std::string(5, 'x'));
  ListCities(fresh.program);
  const auto& page = fresh.headless.display.pages().at(0);
  EXPECT_EQ(page[0], testing::Columns("", "LOS ANGELES 1", "LOS ANGELES 10"));
  EXPECT_EQ(page[1], testing::Columns("LOS ANGELES 14", "LOS ANGELES 2", "SUN VALLEY"));
  EXPECT_EQ(page[2], testing::Columns("SUNLAND-TUJUNGA", "ZZ1001", "ZZ1002"));
  // 203 entries: 67 full lines and two entries on the last; the lower-case
  // record comes last, upper-cased.
  EXPECT_EQ(fresh.program.pane.row, 68 - 2 * 23);
  EXPECT_EQ(testing::Row(fresh.video(), 22), testing::Columns("ZZ1203", "BURBANK         ", "") + std::string(26, ' '));
  EXPECT_EQ(fresh.program.pane.col, 55);
}

}  // namespace
}  // namespace dialmap
