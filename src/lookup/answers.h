// The answers of the lookups, apart from their printing: what the screen
// program prints and what the data tool writes as records come from here.
// Each reads through the tables it is given and keeps nothing.
//
//   AnswerNumber   a word of kinds 1 to 4: the prefix entries it asks about
//   ListingOf      an area code block: the city of every prefix
//   AnswerCity     a city name: its number, area code and prefixes
//   SortedCities   every city record, in character code order
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "data/data_tables.h"

namespace dialmap {

struct PrefixCity {
  uint8_t city_number = 0;  // 0: not assigned
  CityRecord city;          // blank when not assigned
};

struct NumberEntry {
  int16_t area_index = 0;
  PrefixCity assignment;
};

struct NumberAnswer {
  int16_t prefix = 0;
  // Kinds 3 and 4: the area code as read from the word; 0 for kinds 1, 2.
  int16_t area_code = 0;
  // One entry per area code asked about, in area code table order.
  std::array<NumberEntry, kAreaCodeCount> entries;
  size_t count = 0;
  const NumberEntry* begin() const { return entries.data(); }
  const NumberEntry* end() const { return entries.data() + count; }
};

// `kind` is the word's query kind, 1 to 4.
NumberAnswer AnswerNumber(const DataTables& tables, std::string_view word, int16_t kind);

// Prefixes 201 to 999 of area code index 1..8, in order: one read of the
// block, and one of the city table when some prefix is assigned.
std::array<PrefixCity, kPrefixCount> ListingOf(const DataTables& tables, int16_t area_index);

struct CityAnswer {
  std::optional<int16_t> city_number;  // none: not a city of the table
  int16_t area_code = 0;
  std::vector<int16_t> prefixes;  // of the city's own area code, ascending
};

// Blanks around `name` do not count.
CityAnswer AnswerCity(const DataTables& tables, std::string_view name);

std::vector<CityRecord> SortedCities(const DataTables& tables);

}  // namespace dialmap
