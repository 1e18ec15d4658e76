/*
 * Looks up a city by name and prints a heading, an underline and its prefixes, or an error line
 * when the table has no such city.
 */
#include "lookup/city_prefix_search.h"

#include "data/data_tables.h"
#include "lookup/answers.h"
#include "lookup/call_zones.h"
#include "lookup/read_failure.h"
#include "screen/pane.h"
#include "text/text_rules.h"

namespace dialmap {

void SearchCityPrefixes(Program& p, std::string& name) {
  using namespace line_mode;
  // The caller's string itself is trimmed, and the underline width below relies on that length.
  name = Trim(name);
  // Read before printing, so that no file stays open across a page prompt.
  const std::optional<CityAnswer> read =
      ReadOrReport(p, UpperCase(name), [&] { return AnswerCity(OperationTables(p).get(), name); });
  if (!read) return;
  const CityAnswer& answer = *read;
  if (!answer.city_number) {
    PrintHighlight(p, UpperCase(name) + " - ERROR: ", kStay);
    PrintNormal(p, "City not supported by DIALMAP", kEndLine);
    PrintBlankLine(p);
    return;
  }
  const std::string zone = CallZoneSuffix(name, p.home_city);
  PrintHighlight(p, UpperCase(name) + " (" + DecimalDigits(answer.area_code) + " area code)" + zone,
                 kEndLine);
  // The 16 is the length of " (818 area code)", so the dashes match the heading: a name of 8
  // characters with " (LOCAL)", also 8, gets 32.
  PrintHighlight(p, std::string(name.size() + zone.size() + 16, '-'), kEndLine);
  for (int16_t prefix : answer.prefixes) PrintNormal(p, DecimalForm(prefix), kStay);
  PrintBlankLine(p);
  PrintBlankLine(p);
}

}  // namespace dialmap
