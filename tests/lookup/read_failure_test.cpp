/*
 * Runs the number lookup, area code listing, city search and city list while one data file fails
 * to read with EIO, and checks the rows printed. The lookups share one function signature, so a
 * single table drives them all. Each case sets up its own program and files, installs the failing
 * calls, runs the lookup and then checks the screen, the failure flag and that both files are
 * unchanged.
 */
#include "lookup/read_failure.h"

#include <gtest/gtest.h>

#include <cerrno>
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
  using LookUp = void (*)(Program&, std::string&);
  // These wrappers capture nothing, which lets them convert to the plain function pointer type;
  // the second drops the text because ListCities takes none.
  const LookUp listing = [](Program& q, std::string& code) { ListAreaCode(q, code); };
  const LookUp city_list = [](Program& q, std::string&) { ListCities(q); };
  struct Case {
    const char* name;
    std::string failing_file;
    LookUp look_up;
    std::string typed;
    std::vector<std::string> rows;  // from row 1
  };
  // 150 is refused as too low before any read, and 714-555 has no entry, so its answer never needs
  // dmcity.dat. Both keep their normal answers beside a failed word.
  const Case cases[] = {
      {"number", "dialmap.dat", LookUpNumber, "818-555-1234 555 150",
       {"818-555-1234 - ERROR: Cannot read dialmap.dat: Input/output error", "",
        "555 - ERROR: Cannot read dialmap.dat: Input/output error", "",
        "150 - ERROR: Prefix too low", ""}},
      {"city of a number", "dmcity.dat", LookUpNumber, "818-555-1234 714-555",
       {"818-555-1234 - ERROR: Cannot read dmcity.dat: Input/output error", "",
        "The prefix 555 is NOT ASSIGNED in the 714 area code", ""}},
      {"listing", "dialmap.dat", listing, "818",
       {"", "818 - ERROR: Cannot read dialmap.dat: Input/output error", ""}},
      {"cities of a listing", "dmcity.dat", listing, "818",
       {"", "818 - ERROR: Cannot read dmcity.dat: Input/output error", ""}},
      {"city search", "dmcity.dat", SearchCityPrefixes, " van nuys",
       {"VAN NUYS - ERROR: Cannot read dmcity.dat: Input/output error", ""}},
      {"prefixes of a city", "dialmap.dat", SearchCityPrefixes, "VAN NUYS",
       {"VAN NUYS - ERROR: Cannot read dialmap.dat: Input/output error", ""}},
      {"city list", "dmcity.dat", city_list, "", {"dmcity.dat - ERROR: Input/output error", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::HeadlessProgram fresh;
    fresh.data.SetCity(16, "Van Nuys");
    // Without this entry 818-555 would be unassigned and the failing city file would not be
    // reached.
    fresh.data.SetEntry(1, 555, 16);
    testing::ScriptedFileCalls calls;
    calls.failing_file = c.failing_file;
    calls.read_error = EIO;
    fresh.program.data.calls = &calls;
    const std::string prefixes = fresh.data.PrefixBytes();
    const std::string cities = fresh.data.CityBytes();
    ClearPane(fresh.program);
    // The lookups take a non-const reference, so they get a copy and not the text of the const
    // case.
    std::string typed = c.typed;
    c.look_up(fresh.program, typed);
    for (size_t i = 0; i < c.rows.size(); ++i) {
      EXPECT_EQ(testing::RowTrimmed(fresh.video(), static_cast<int>(i + 1)), c.rows[i]) << "row " << i + 1;
    }
    // The row after the expected ones must be blank, which catches output that continues past the
    // error.
    EXPECT_EQ(testing::RowTrimmed(fresh.video(), static_cast<int>(c.rows.size() + 1)), "");
    EXPECT_TRUE(fresh.program.read_failed);
    EXPECT_EQ(calls.write_calls, 0);
    EXPECT_EQ(fresh.data.PrefixBytes(), prefixes);
    EXPECT_EQ(fresh.data.CityBytes(), cities);
  }
}

}  // namespace
}  // namespace dialmap
