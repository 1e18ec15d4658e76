#include "lookup/area_code_listing.h"

#include <vector>

#include "data/data_access.h"
#include "data/data_layout.h"
#include "lookup/area_codes.h"
#include "screen/pane.h"
#include "text/numeric_value.h"
#include "text/text_rules.h"

namespace dialmap {
namespace {

// The city records of all 799 prefixes (empty when unassigned), read before
// printing so that no file stays open across a page prompt.
std::vector<std::string> ReadBlock(const Program& p, int16_t area_index) {
  const PrefixTableFile prefixes(p.data);
  const CityTableFile cities(p.data);
  std::vector<std::string> records;
  records.reserve(kPrefixCount);
  for (int prefix = kFirstPrefix; prefix <= kLastPrefix; ++prefix) {
    const uint8_t city_number = prefixes.ReadEntry(area_index, prefix);
    records.push_back(cities.ReadAssigned(city_number));
  }
  return records;
}

void PrintEntry(Program& p, int prefix, const std::string& record) {
  const bool assigned = !TrimRight(record).empty();
  const int16_t color = assigned ? p.settings.highlight : p.settings.foreground;
  const int16_t bg = p.settings.background;
  PanePrint(p, DecimalForm(prefix) + " - ", color, bg, line_mode::kStay);
  PanePrint(p, assigned ? UpperCase(record) : "NOT ASSIGNED", color, bg, line_mode::kNextStop);
}

}  // namespace

void ListAreaCode(Program& p, std::string_view area_code) {
  const int16_t area_index = AreaCodeIndex(IntegerValue(area_code));
  if (area_index == 0) {
    PrintBlankLine(p);
    PrintErrorLine(p, area_code, "Not a valid area code!");
    return;
  }
  PrintBlankLine(p);
  PrintHighlight(p, "AREA CODE " + std::string(area_code), line_mode::kEndLine);
  PrintNormal(p, "-------------", line_mode::kEndLine);
  const std::vector<std::string> records = ReadBlock(p, area_index);
  for (size_t i = 0; i < records.size(); ++i) {
    PrintEntry(p, kFirstPrefix + static_cast<int>(i), records[i]);
  }
  PrintBlankLine(p);
  PrintBlankLine(p);
}

}  // namespace dialmap
