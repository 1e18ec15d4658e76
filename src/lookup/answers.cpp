/*
 * Answers lookups as plain data by combining the prefix blocks, which hold a city number for each
 * prefix, with the city table. A number query goes from prefix to city, and a listing does so for
 * a whole block. A city query runs the other way: it finds the city's number first, then scans the
 * block of its area code for it.
 */
#include "lookup/answers.h"

#include <algorithm>

#include "lookup/area_codes.h"
#include "lookup/city_area_codes.h"
#include "text/numeric_value.h"

namespace dialmap {
namespace {

// The prefix as typed: a bare prefix or local number (kinds 1, 2) starts
// the word; with an area code in front (kinds 3, 4) it follows it.
int16_t PrefixOf(std::string_view word, int16_t kind) {
  // Kinds 3 and 4 skip the area code and the separator after it: 818-345 gives 345. Such a word
  // must have at least 4 characters, or substr throws.
  const std::string_view part = kind == 1 ? word : kind == 2 ? word.substr(0, 3) : word.substr(4, 3);
  return IntegerValue(part);
}

PrefixCity Assignment(const DataTables& tables, int16_t area_index, int16_t prefix) {
  const uint8_t city_number = tables.Entry(area_index, prefix);
  return {city_number, tables.Assigned(city_number)};
}

}  // namespace

NumberAnswer AnswerNumber(const DataTables& tables, std::string_view word, int16_t kind) {
  NumberAnswer answer;
  answer.prefix = PrefixOf(word, kind);
  if (kind >= 3) {
    answer.area_code = IntegerValue(word.substr(0, 3));
    const int16_t a = AreaCodeIndex(answer.area_code);
    answer.entries[answer.count++] = {a, Assignment(tables, a, answer.prefix)};
    return answer;
  }
  // No area code was typed, so the prefix is looked up in each one.
  for (int16_t a = 1; a <= kAreaCodeCount; ++a) {
    answer.entries[answer.count++] = {a, Assignment(tables, a, answer.prefix)};
  }
  return answer;
}

std::array<PrefixCity, kPrefixCount> ListingOf(const DataTables& tables, int16_t area_index) {
  const PrefixBlock block = tables.Block(area_index);
  std::array<PrefixCity, kPrefixCount> listing{};
  // A block of zeros has no city to name, so the city table is not read.
  const bool any_assigned = std::any_of(block.begin(), block.end(), [](uint8_t c) { return c != 0; });
  if (!any_assigned) return listing;
  const CityTable cities = tables.Cities();
  for (size_t i = 0; i < block.size(); ++i) {
    if (block[i] != 0) listing[i] = {block[i], cities.Record(block[i])};
  }
  return listing;
}

CityAnswer AnswerCity(const DataTables& tables, std::string_view name) {
  CityAnswer answer;
  answer.city_number = tables.Cities().Find(name);
  if (!answer.city_number) return answer;
  answer.area_code = CityAreaCode(*answer.city_number);
  const PrefixBlock block = tables.Block(AreaCodeIndex(answer.area_code));
  // Position 0 is prefix kFirstPrefix, so the scan yields the prefixes in ascending order.
  for (size_t i = 0; i < block.size(); ++i) {
    if (block[i] == *answer.city_number) answer.prefixes.push_back(static_cast<int16_t>(kFirstPrefix + i));
  }
  return answer;
}

std::vector<CityRecord> SortedCities(const DataTables& tables) {
  const CityTable cities = tables.Cities();
  std::vector<CityRecord> records;
  records.reserve(kCityCount);
  // City numbers start at 1; 0 marks an unassigned prefix.
  for (int n = 1; n <= kCityCount; ++n) records.push_back(cities.Record(n));
  // By character codes (compared as unsigned bytes), case not folded:
  // lower-case records sort after all capitals.
  std::sort(records.begin(), records.end(),
            [](const CityRecord& a, const CityRecord& b) { return a.text() < b.text(); });
  return records;
}

}  // namespace dialmap
