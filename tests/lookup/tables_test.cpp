/*
 * Checks the fixed tables behind the lookups: area code to block index and back, city name to call
 * zone suffix, and city number to area code. They are plain functions, tested without a program or
 * data files. Unknown codes and city numbers give 0, and indexes outside 1 to 8 give an empty
 * text.
 */
#include <gtest/gtest.h>

#include "lookup/area_codes.h"
#include "lookup/call_zones.h"
#include "lookup/city_area_codes.h"

namespace dialmap {
namespace {

TEST(AreaCodeTableTest, IndexesAndTexts) {
  const std::pair<int16_t, int16_t> indexes[] = {
      {818, 1}, {213, 2}, {714, 3}, {619, 4}, {805, 5}, {602, 6}, {310, 7}, {909, 8},
      {212, 0}, {0, 0},   {999, 0}, {-818, 0},
  };
  for (auto [code, index] : indexes) {
    EXPECT_EQ(AreaCodeIndex(code), index) << code;
    // Index 0 is shared by all unknown codes, so only served codes can be turned back into their
    // text.
    if (index != 0) {
      EXPECT_EQ(AreaCodeText(index), std::to_string(code));
    }
  }
  EXPECT_EQ(AreaCodeText(0), "");
  EXPECT_EQ(AreaCodeText(9), "");
  EXPECT_EQ(AreaCodeText(-1), "");
}

// Case and trailing blanks do not matter, but leading blanks do: "  BURBANK" falls through to LD
// like any unlisted name. An all-blank name gets no suffix, while sixteen zero bytes count as an
// unlisted name.
TEST(CallZoneTest, Suffixes) {
  const std::pair<std::string, std::string> cases[] = {
      {"BURBANK", " (LOCAL)"},        {"burbank", " (LOCAL)"},
      {"Burbank         ", " (LOCAL)"}, {"  BURBANK", " (LD)"},
      {"VAN NUYS", " (LOCAL)"},       {"van nuys        ", " (LOCAL)"},
      {"LOS ANGELES 2", " (LOCAL)"},  {"LOS ANGELES 1", " (ZONE2)"},
      {"LOS ANGELES 5", " (ZONE3)"},  {"LOS ANGELES", " (LD)"},
      {"LOS ANGELES 15", " (LD)"},    {"PASADENA", " (ZONE3)"},
      {"MALIBU", " (ZONE2)"},         {"SUNLAND-TUJUNGA", " (LOCAL)"},
      {"WEST LOS ANGELES", " (LOCAL)"}, {"CASTAIC", " (ZONE3)"},
      {"", ""},                       {"    ", ""},
      {"RIVERSIDE", " (LD)"},         {std::string(16, '\0'), " (LD)"},
  };
  for (const auto& [name, suffix] : cases) {
    EXPECT_EQ(CallZoneSuffix(name, "VAN NUYS"), suffix) << '"' << name << '"';
  }
  EXPECT_EQ(CallZoneSuffix("RESEDA", "PASADENA"), " (LOCAL)");  // zones do not move
}

TEST(CityAreaCodeTest, EveryCityNumberHasOneAreaCode) {
  // Most samples sit at the edges of number ranges, such as 26 and 27, where 818 changes to 310.
  const std::pair<int16_t, int16_t> cases[] = {
      {1, 818},   {26, 818},  {27, 310},  {34, 213},  {35, 310},  {38, 213},  {51, 213},
      {52, 310},  {65, 213},  {66, 310},  {67, 714},  {73, 909},  {76, 714},  {80, 714},
      {100, 714}, {117, 714}, {124, 909}, {125, 619}, {166, 619}, {167, 805}, {191, 805},
      {192, 602}, {198, 602}, {199, 805}, {200, 909}, {203, 909}, {0, 0},     {204, 0},
      {-1, 0},
  };
  for (auto [city, code] : cases) EXPECT_EQ(CityAreaCode(city), code) << city;
  // The sweep finds a gap between ranges that the samples above would miss.
  for (int16_t n = 1; n <= 203; ++n) EXPECT_NE(CityAreaCode(n), 0) << n;
}

}  // namespace
}  // namespace dialmap
