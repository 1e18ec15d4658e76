/*
 * Reads and sorts the whole city table before printing any name; the empty word makes a read
 * failure appear under the file's name.
 */
#include "lookup/city_list.h"

#include "data/data_tables.h"
#include "lookup/answers.h"
#include "lookup/read_failure.h"
#include "screen/pane.h"
#include "text/text_rules.h"

namespace dialmap {

void ListCities(Program& p) {
  const auto cities = ReadOrReport(p, "", [&] { return SortedCities(OperationTables(p).get()); });
  if (!cities) return;
  for (const CityRecord& record : *cities) {
    PrintNormal(p, UpperCase(record.text()), line_mode::kNextStop);
  }
}

}  // namespace dialmap
