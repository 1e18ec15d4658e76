#include "lookup/read_failure.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <string>
#include <vector>

#include "lookup/area_code_listing.h"
#include "lookup/city_list.h"
#include "lookup/city_prefix_search.h"
#include "lookup/number_lookup.h"
#include "lookup_fixture.h"
#include "support/scripted_file_calls.h"

namespace dialmap {
namespace {

using testing::LookupTest;

// Every lookup whose data file fails to read shows the error line, with
// the file and the reason, where its answer would have been: never
// "NOT ASSIGNED" or an unknown city. The run is marked as failed, and a
// word that needs no read of that file is still answered.
TEST_F(LookupTest, AFailedReadIsAnErrorLineInPlaceOfTheAnswer) {
  struct Case {
    const char* name;
    std::string failing_file;
    std::function<void(Program&)> look_up;
    std::vector<std::string> rows;  // from row 1
  };
  const Case cases[] = {
      {"number",
       "dialmap.dat",
       [](Program& q) {
         std::string line = "818-555-1234 555 150";
         LookUpNumber(q, line);
       },
       {"818-555-1234 - ERROR: Cannot read dialmap.dat: Input/output error", "",
        "555 - ERROR: Cannot read dialmap.dat: Input/output error", "",
        "150 - ERROR: Prefix too low", ""}},
      {"city of a number",
       "dmcity.dat",
       [](Program& q) {
         std::string line = "818-555-1234 714-555";
         LookUpNumber(q, line);
       },
       {"818-555-1234 - ERROR: Cannot read dmcity.dat: Input/output error", "",
        "The prefix 555 is NOT ASSIGNED in the 714 area code", ""}},
      {"listing", "dialmap.dat", [](Program& q) { ListAreaCode(q, "818"); },
       {"", "818 - ERROR: Cannot read dialmap.dat: Input/output error", ""}},
      {"cities of a listing", "dmcity.dat", [](Program& q) { ListAreaCode(q, "818"); },
       {"", "818 - ERROR: Cannot read dmcity.dat: Input/output error", ""}},
      {"city search",
       "dmcity.dat",
       [](Program& q) {
         std::string name = " van nuys";
         SearchCityPrefixes(q, name);
       },
       {"VAN NUYS - ERROR: Cannot read dmcity.dat: Input/output error", ""}},
      {"prefixes of a city",
       "dialmap.dat",
       [](Program& q) {
         std::string name = "VAN NUYS";
         SearchCityPrefixes(q, name);
       },
       {"VAN NUYS - ERROR: Cannot read dialmap.dat: Input/output error", ""}},
      {"city list", "dmcity.dat", [](Program& q) { ListCities(q); },
       {"dmcity.dat - ERROR: Input/output error", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::HeadlessProgram fresh;
    fresh.data.SetCity(16, "Van Nuys");
    fresh.data.SetEntry(1, 555, 16);
    testing::ScriptedFileCalls calls;
    calls.failing_file = c.failing_file;
    calls.read_error = EIO;
    fresh.program.data.calls = &calls;
    const std::string prefixes = fresh.data.PrefixBytes();
    const std::string cities = fresh.data.CityBytes();
    ClearPane(fresh.program);
    c.look_up(fresh.program);
    for (size_t i = 0; i < c.rows.size(); ++i) {
      EXPECT_EQ(testing::RowTrimmed(fresh.video(), static_cast<int>(i + 1)), c.rows[i]) << "row " << i + 1;
    }
    EXPECT_EQ(testing::RowTrimmed(fresh.video(), static_cast<int>(c.rows.size() + 1)), "");
    EXPECT_TRUE(fresh.program.read_failed);
    EXPECT_EQ(calls.write_calls, 0);
    EXPECT_EQ(fresh.data.PrefixBytes(), prefixes);
    EXPECT_EQ(fresh.data.CityBytes(), cities);
  }
}

}  // namespace
}  // namespace dialmap
