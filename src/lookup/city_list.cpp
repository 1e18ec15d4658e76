/*
 * Prints the city records in capitals; reading and sorting are finished before the first one is
 * printed.
 */
#include "lookup/city_list.h"

#include "data/data_tables.h"
#include "lookup/answers.h"
#include "screen/pane.h"
#include "text/text_rules.h"

namespace dialmap {

void ListCities(Program& p) {
  for (const CityRecord& record : SortedCities(OperationTables(p).get())) {
    PrintNormal(p, UpperCase(record.text()), line_mode::kNextStop);
  }
}

}  // namespace dialmap
