// The committed sample: its sources and binaries agree, and it holds the
// cities and assignments the program's fixed tables expect.
#include <gtest/gtest.h>

#include <map>

#include "data/data_layout.h"
#include "lookup/area_codes.h"
#include "lookup/city_area_codes.h"
#include "text/text_rules.h"
#include "tools/data_sources.h"
#include "tools/data_tool_files.h"

namespace dialmap {
namespace {

// VAN NUYS and every city of the call-zone table, with the area code it
// lies in.
const std::map<std::string, int> kKnownCities = {
    {"VAN NUYS", 818},        {"AGOURA", 818},          {"ALHAMBRA", 818},
    {"ARCADIA", 818},         {"BEVERLY HILLS", 310},   {"BURBANK", 818},
    {"CANOGA PARK", 818},     {"CONEJO", 805},          {"CULVER CITY", 310},
    {"DOWNEY", 310},          {"EL MONTE", 818},        {"EL SEGUNDO", 310},
    {"GLENDALE", 818},        {"GRANADA HILLS", 818},   {"INGLEWOOD", 310},
    {"LA CANADA", 818},       {"LA CRESCENTA", 818},    {"LOS ANGELES 1", 213},
    {"LOS ANGELES 2", 213},   {"LOS ANGELES 3", 213},   {"LOS ANGELES 4", 213},
    {"LOS ANGELES 5", 213},   {"LOS ANGELES 6", 213},   {"LOS ANGELES 7", 213},
    {"LOS ANGELES 8", 213},   {"LOS ANGELES 9", 213},   {"LOS ANGELES 10", 213},
    {"LOS ANGELES 11", 213},  {"LOS ANGELES 12", 213},  {"LOS ANGELES 13", 213},
    {"LOS ANGELES 14", 213},  {"MALIBU", 310},          {"MAR VISTA", 310},
    {"MONROVIA", 818},        {"MONTEBELLO", 213},      {"MOORPARK", 805},
    {"NEWBURY PARK", 805},    {"NEWHALL", 805},         {"CASTAIC", 805},
    {"NORTH HOLLYWOOD", 818}, {"NORTHRIDGE", 818},      {"PACOIMA", 818},
    {"PASADENA", 818},        {"PICO RIVERA", 310},     {"RESEDA", 818},
    {"SAN FERNANDO", 818},    {"SANTA MONICA", 310},    {"SAUGUS CANYON", 805},
    {"SEPULVEDA", 818},       {"SIERRA MADRE", 818},    {"SIMI VALLEY", 805},
    {"SUNLAND-TUJUNGA", 818}, {"SUN VALLEY", 818},      {"THOUSAND OAKS", 805},
    {"WEST LOS ANGELES", 310},
};

// Loads the committed sources and the committed binaries side by side for each test. A fatal
// failure in SetUp keeps the test body from running, so the tests may index the image without
// checking its size again.
class SampleDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(ReadSourceTexts(DIALMAP_SAMPLE_DIR, sources_).ok());
    ASSERT_TRUE(ReadDataImage(DIALMAP_SAMPLE_DIR, image_).ok());
    ASSERT_EQ(image_.prefix_file.size(), 6404u);
    ASSERT_EQ(image_.city_file.size(), 3248u);
  }

  // City numbers start at 1, and the record's blank padding is trimmed, so an all-blank record
  // gives an empty name.
  std::string Name(int city) const {
    return TrimRight(image_.city_file.substr(static_cast<size_t>(CityRecordOffset(city)), kCityRecordSize));
  }
  int Entry(int area_index, int prefix) const {
    // The byte is widened as unsigned; where char is signed, an entry of 200 would otherwise read
    // as -56.
    return static_cast<uint8_t>(image_.prefix_file[static_cast<size_t>(PrefixEntryOffset(area_index, prefix))]);
  }

  SourceTexts sources_;
  DataImage image_;
};

// Checks both directions. The dump must reproduce the source texts exactly, so these have to be
// kept in the very form DumpImage writes, down to order, quoting and line ends.
TEST_F(SampleDataTest, SourcesAndBinariesAgreeByteForByte) {
  const BuildResult built = BuildImage(sources_);
  ASSERT_TRUE(built.image);
  // No warnings means that no prefix points to a blank record or to a city of another area code.
  EXPECT_TRUE(built.warnings.empty());
  EXPECT_EQ(built.image->prefix_file, image_.prefix_file);
  EXPECT_EQ(built.image->city_file, image_.city_file);
  const DumpResult dumped = DumpImage(image_);
  ASSERT_TRUE(dumped.sources);
  EXPECT_EQ(dumped.sources->cities, sources_.cities);
  EXPECT_EQ(dumped.sources->prefixes, sources_.prefixes);
  EXPECT_EQ(dumped.sources->settings, sources_.settings);
}

TEST_F(SampleDataTest, KnownCitiesLieInTheirAreaCodes) {
  std::map<std::string, int> found;
  int blank_records = 0;
  for (int city = 1; city <= kCityCount; ++city) {
    const std::string name = Name(city);
    if (name.empty()) ++blank_records;
    // Two records may not share a name, except the blank ones: emplace refuses the second empty
    // name, and the right-hand side lets that pass.
    EXPECT_TRUE(found.emplace(name, city).second || name.empty()) << name << " twice";
  }
  EXPECT_GE(blank_records, 1);
  for (const auto& [name, area_code] : kKnownCities) {
    // Must stay fatal and come first: found[name] below would insert city 0 for a missing name.
    ASSERT_TRUE(found.count(name)) << name;
    EXPECT_EQ(CityAreaCode(static_cast<int16_t>(found[name])), area_code) << name;
  }
  // Goes through the whole lookup chain once: area code to block, prefix to entry, entry to city
  // name.
  EXPECT_EQ(Name(Entry(AreaCodeIndex(818), 555)), "VAN NUYS");
}

// Most prefixes of a block belong to cities of its own area code, a few
// are unassigned, and every named city has some.
TEST_F(SampleDataTest, EveryBlockIsMostlyAssignedToItsOwnCities) {
  // Indexed by city number, so slot 0 stays unused. The counts run across all blocks and are
  // judged only after the last one.
  std::vector<int> prefixes_of(kCityCount + 1, 0);
  for (int area_index = 1; area_index <= kAreaCodeCount; ++area_index) {
    const int area_code = std::stoi(AreaCodeText(static_cast<int16_t>(area_index)));
    int own = 0;
    int unassigned = 0;
    for (int prefix = kFirstPrefix; prefix <= kLastPrefix; ++prefix) {
      const int city = Entry(area_index, prefix);
      if (city == 0) {
        ++unassigned;
        // Entry 0 means unassigned and has no city record, so it must not reach Name or
        // CityAreaCode.
        continue;
      }
      ++prefixes_of[static_cast<size_t>(city)];
      if (CityAreaCode(static_cast<int16_t>(city)) == area_code && !Name(city).empty()) ++own;
    }
    // Integer division rounds the limit down: a block of 150 prefixes would need 142, not 142.5.
    EXPECT_GE(own, kPrefixCount * 95 / 100) << area_code;
    EXPECT_GE(unassigned, 1) << area_code;
  }
  for (int city = 1; city <= kCityCount; ++city) {
    // The equality works both ways: a named city without prefixes fails, and so does a blank
    // record that some prefix uses.
    EXPECT_EQ(Name(city).empty(), prefixes_of[static_cast<size_t>(city)] == 0) << city << " " << Name(city);
  }
}

TEST_F(SampleDataTest, SettingsAreTheUsualOnes) {
  // The settings are the last four bytes of the prefix file, from 6400 in a file of 6404. Since
  // substr runs to the end, the comparison also shows that nothing follows them.
  EXPECT_EQ(image_.prefix_file.substr(kSettingsOffset), std::string({14, 7, 1, 25}));
}

}  // namespace
}  // namespace dialmap
