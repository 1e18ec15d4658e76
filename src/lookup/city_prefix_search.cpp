#include "lookup/city_prefix_search.h"

#include <vector>

#include "data/data_access.h"
#include "data/data_layout.h"
#include "lookup/area_codes.h"
#include "lookup/call_zones.h"
#include "screen/pane.h"
#include "text/text_rules.h"

namespace dialmap {
namespace {

// The prefixes of the city's own block that hold its number, read before
// printing so that no file stays open across a page prompt.
std::vector<int> CityPrefixes(const Program& p, int16_t area_code, int16_t city_number) {
  const int16_t area_index = AreaCodeIndex(area_code);
  const PrefixTableFile prefixes(p.data);
  std::vector<int> found;
  for (int prefix = kFirstPrefix; prefix <= kLastPrefix; ++prefix) {
    if (prefixes.ReadEntry(area_index, prefix) == city_number) found.push_back(prefix);
  }
  return found;
}

}  // namespace

void SearchCityPrefixes(Program& p, std::string& name) {
  using namespace line_mode;
  name = Trim(name);
  const std::optional<int16_t> city_number = FindCityNumber(p.data, name);
  if (!city_number) {
    PrintHighlight(p, UpperCase(name) + " - ERROR: ", kStay);
    PrintNormal(p, "City not supported by DIALMAP", kEndLine);
    PrintBlankLine(p);
    return;
  }
  const int16_t area_code = CityAreaCode(*city_number);
  const std::string zone = CallZoneSuffix(name, p.home_city);
  PrintHighlight(p, UpperCase(name) + " (" + DecimalDigits(area_code) + " area code)" + zone,
                 kEndLine);
  PrintHighlight(p, std::string(name.size() + zone.size() + 16, '-'), kEndLine);
  for (int prefix : CityPrefixes(p, area_code, *city_number)) {
    PrintNormal(p, DecimalForm(prefix), kStay);
  }
  PrintBlankLine(p);
  PrintBlankLine(p);
}

}  // namespace dialmap
