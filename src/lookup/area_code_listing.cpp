/*
 * Prints one line entry for each prefix of an area code, after checking the code and reading the
 * whole block. An unserved code or a failed read leaves through an error line, so the heading
 * appears only when there is a complete listing to follow it.
 */
#include "lookup/area_code_listing.h"

#include "data/data_tables.h"
#include "lookup/answers.h"
#include "lookup/area_codes.h"
#include "lookup/read_failure.h"
#include "screen/pane.h"
#include "text/numeric_value.h"
#include "text/text_rules.h"

namespace dialmap {
namespace {

// An assigned city shows as its whole record, trailing blanks included.
void PrintEntry(Program& p, int prefix, const CityRecord& city) {
  const bool assigned = city.NamesACity();
  const int16_t color = assigned ? p.settings.highlight : p.settings.foreground;
  const int16_t bg = p.settings.background;
  PanePrint(p, DecimalForm(prefix) + " - ", color, bg, line_mode::kStay);
  // kNextStop leaves the following entry to start at the next column stop, which is how entries
  // come to share a line.
  PanePrint(p, assigned ? UpperCase(city.text()) : "NOT ASSIGNED", color, bg, line_mode::kNextStop);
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
  // Read before printing, so that no file stays open across a page prompt.
  const auto listing =
      ReadOrReport(p, area_code, [&] { return ListingOf(OperationTables(p).get(), area_index); });
  if (!listing) return;
  PrintHighlight(p, "AREA CODE " + std::string(area_code), line_mode::kEndLine);
  PrintNormal(p, "-------------", line_mode::kEndLine);
  for (size_t i = 0; i < listing->size(); ++i) {
    // The array position stands for the prefix: with prefixes starting at 201, i = 0 prints 201
    // and i = 798 prints 999.
    PrintEntry(p, kFirstPrefix + static_cast<int>(i), (*listing)[i].city);
  }
  PrintBlankLine(p);
  PrintBlankLine(p);
}

}  // namespace dialmap
