/*
 * Splits a line into words, classifies each one and prints either an error line or the answer. An
 * answer is read in full by AnswerNumber and then printed as one result line per entry, followed
 * by a blank line. A word that is wrong or cannot be read does not stop the words after it.
 */
#include "lookup/number_lookup.h"

#include "data/data_tables.h"
#include "lookup/answers.h"
#include "lookup/area_codes.h"
#include "lookup/call_zones.h"
#include "lookup/read_failure.h"
#include "query/classify_query.h"
#include "query/query_words.h"
#include "screen/pane.h"
#include "text/text_rules.h"

namespace dialmap {
namespace {

void PrintResultLine(Program& p, std::string_view word, int16_t kind, const NumberAnswer& answer,
                     const NumberEntry& entry) {
  using namespace line_mode;
  const bool with_area_code = kind >= 3;
  const CityRecord& city = entry.assignment.city;
  PrintNormal(p, kind == 1 || kind == 3 ? "The prefix " : "The number ", kStay);
  // Kinds 3 and 4 carry the area code in front, so the first four characters are dropped:
  // "818-555-1234" shows as "555-1234".
  PrintHighlight(p, with_area_code ? word.substr(4) : word, kStay);
  PrintNormal(p, " is ", kStay);
  if (city.NamesACity()) {
    PrintNormal(p, "assigned to ", kStay);
    PrintHighlight(p, city.Name(), kStay);
  } else {
    PrintHighlight(p, "NOT ASSIGNED", kStay);
  }
  PrintNormal(p, " in the ", kStay);
  PrintHighlight(p, with_area_code ? DecimalDigits(answer.area_code) : AreaCodeText(entry.area_index),
                 kStay);
  PrintNormal(p, " area code", kStay);
  // An unassigned prefix has a blank record and so an empty suffix; the call is still needed,
  // because it ends the line.
  PrintHighlight(p, CallZoneSuffix(city.text(), p.home_city), kEndLine);
}

// The entries are read first, so that no file stays open while the pane
// waits at a page prompt.
void PrintAnswer(Program& p, std::string_view word, int16_t kind) {
  const std::optional<NumberAnswer> answer =
      ReadOrReport(p, word, [&] { return AnswerNumber(OperationTables(p).get(), word, kind); });
  if (!answer) return;
  for (const NumberEntry& entry : *answer) PrintResultLine(p, word, kind, *answer, entry);
  PrintBlankLine(p);
}

}  // namespace

void LookUpNumber(Program& p, std::string& line) {
  line = Trim(line);
  WordList words;
  SplitQueryWords(line, words);
  for (const std::string& word : words) {
    // The first empty word marks the end of the words in use.
    if (word.empty()) break;
    const std::string result = ClassifyQuery(word);
    if (result == "5") PrintErrorLine(p, word, " This is an area code, not a phone number!");
    if (result == "6") PrintErrorLine(p, word, " This is a city, not a phone number!");
    // A result longer than one character is itself the error text, while "5" and "6" get their
    // texts above; none of these words should reach PrintAnswer, which takes kinds 1 to 4.
    if (result.size() > 1) PrintErrorLine(p, word, result);
    const int16_t kind = QueryKind(result);
    if (kind > 0 && kind < 5) PrintAnswer(p, word, kind);
  }
}

}  // namespace dialmap
