#include "lookup/city_list.h"

#include <algorithm>
#include <vector>

#include "data/data_access.h"
#include "data/data_layout.h"
#include "screen/pane.h"
#include "text/text_rules.h"

namespace dialmap {

void ListCities(Program& p) {
  std::vector<std::string> records;
  {
    const CityTableFile cities(p.data);
    for (int n = 1; n <= kCityCount; ++n) records.push_back(cities.ReadRecord(n));
  }
  // By character codes (std::string compares bytes as unsigned), case not
  // folded: lower-case records sort after all capitals.
  std::sort(records.begin(), records.end());
  for (const std::string& record : records) PrintNormal(p, UpperCase(record), line_mode::kNextStop);
}

}  // namespace dialmap
