#include "lookup/number_lookup.h"

#include <vector>

#include "data/data_access.h"
#include "lookup/area_codes.h"
#include "lookup/call_zones.h"
#include "query/classify_query.h"
#include "query/query_words.h"
#include "screen/pane.h"
#include "text/numeric_value.h"
#include "text/text_rules.h"

namespace dialmap {
namespace {

struct Entry {
  int16_t area_index;
  std::string city;  // the 16-byte record, or empty when unassigned
};

// The prefix as typed: a bare prefix or local number (kinds 1, 2) starts
// the word; with an area code in front (kinds 3, 4) it follows it.
int16_t PrefixOf(std::string_view word, int16_t kind) {
  const std::string_view part = kind == 1 ? word : kind == 2 ? word.substr(0, 3) : word.substr(4, 3);
  return RoundToInt16(NumericValue(part));
}

int16_t AreaCodeOf(std::string_view word) { return IntegerValue(word.substr(0, 3)); }

// Reads the entries first, so that no file stays open while the pane waits
// at a page prompt.
std::vector<Entry> ReadEntries(const Program& p, std::string_view word, int16_t kind) {
  const int16_t prefix = PrefixOf(word, kind);
  std::vector<int16_t> indexes;
  if (kind <= 2) {
    for (int16_t a = 1; a <= 8; ++a) indexes.push_back(a);
  } else {
    indexes.push_back(AreaCodeIndex(AreaCodeOf(word)));
  }
  const PrefixTableFile prefixes(p.data);
  const CityTableFile cities(p.data);
  std::vector<Entry> entries;
  for (int16_t a : indexes) {
    const uint8_t city_number = prefixes.ReadEntry(a, prefix);
    entries.push_back({a, cities.ReadAssigned(city_number)});
  }
  return entries;
}

void PrintResultLine(Program& p, std::string_view word, int16_t kind, const Entry& entry) {
  using namespace line_mode;
  const bool with_area_code = kind >= 3;
  PrintNormal(p, kind == 1 || kind == 3 ? "The prefix " : "The number ", kStay);
  PrintHighlight(p, with_area_code ? word.substr(4) : word, kStay);
  PrintNormal(p, " is ", kStay);
  if (!TrimRight(entry.city).empty()) {
    PrintNormal(p, "assigned to ", kStay);
    PrintHighlight(p, CityRecordName(entry.city), kStay);
  } else {
    PrintHighlight(p, "NOT ASSIGNED", kStay);
  }
  PrintNormal(p, " in the ", kStay);
  PrintHighlight(p, with_area_code ? DecimalDigits(AreaCodeOf(word)) : AreaCodeText(entry.area_index),
                 kStay);
  PrintNormal(p, " area code", kStay);
  PrintHighlight(p, CallZoneSuffix(entry.city, p.home_city), kEndLine);
}

void AnswerNumber(Program& p, std::string_view word, int16_t kind) {
  for (const Entry& entry : ReadEntries(p, word, kind)) PrintResultLine(p, word, kind, entry);
  PrintBlankLine(p);
}

}  // namespace

void LookUpNumber(Program& p, std::string& line) {
  line = Trim(line);
  WordList words;
  SplitQueryWords(line, words);
  for (const std::string& word : words) {
    if (word.empty()) break;
    const std::string result = ClassifyQuery(word);
    if (result == "5") PrintErrorLine(p, word, " This is an area code, not a phone number!");
    if (result == "6") PrintErrorLine(p, word, " This is a city, not a phone number!");
    if (result.size() > 1) PrintErrorLine(p, word, result);
    const int16_t kind = QueryKind(result);
    if (kind > 0 && kind < 5) AnswerNumber(p, word, kind);
  }
}

}  // namespace dialmap
