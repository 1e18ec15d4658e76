/*
 * Maps a city number to its area code through ranges of consecutive numbers, so the table depends
 * on how the cities are numbered.
 */
#include "lookup/city_area_codes.h"

#include <array>

namespace dialmap {
namespace {

struct CityRange {
  int16_t first;
  int16_t last;
  int16_t area_code;
};

// Every city number 1..203 lies in exactly one range.
constexpr std::array<CityRange, 31> kCityAreaCodes = {{
    {1, 26, 818},    {27, 33, 310},   {34, 34, 213},   {35, 37, 310},   {38, 51, 213},
    {52, 64, 310},   {65, 65, 213},   {66, 66, 310},   {67, 72, 714},   {73, 75, 909},
    {76, 76, 714},   {77, 79, 909},   {80, 80, 714},   {81, 84, 909},   {85, 86, 714},
    {87, 89, 909},   {90, 91, 714},   {92, 99, 909},   {100, 100, 714}, {101, 103, 909},
    {104, 108, 714}, {109, 109, 909}, {110, 111, 714}, {112, 115, 909}, {116, 117, 714},
    {118, 124, 909}, {125, 166, 619}, {167, 191, 805}, {192, 198, 602}, {199, 199, 805},
    {200, 203, 909},
}};

}  // namespace

int16_t CityAreaCode(int16_t city_number) {
  // Both ends count: 34 passes over 27 to 33 and stops at 34 to 34, giving 213.
  for (const CityRange& range : kCityAreaCodes) {
    if (city_number >= range.first && city_number <= range.last) {
      return range.area_code;
    }
  }
  // Reached by 0, negative numbers and anything above 203.
  return 0;
}

}  // namespace dialmap
