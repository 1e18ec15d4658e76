#include "app/batch.h"

#include "lookup/area_code_listing.h"
#include "lookup/city_prefix_search.h"
#include "lookup/number_lookup.h"
#include "query/classify_query.h"
#include "query/query_words.h"
#include "screen/pane.h"
#include "screen/primitives.h"
#include "screen/screen_setup.h"
#include "screen/titles.h"

namespace dialmap {
namespace {

void PrintTitle(Program& p) {
  PrintHighlight(p, std::string(kTitle) + "  ", line_mode::kStay);
  PrintNormal(p, kSubtitle, line_mode::kEndLine);
  PrintBlankLine(p);
}

void Answer(Program& p, std::string word) {
  const std::string result = ClassifyQuery(word);
  switch (QueryKind(result)) {
    case 0: PrintErrorLine(p, word, result); break;
    case 1: case 2: case 3: case 4: LookUpNumber(p, word); break;
    case 5: ListAreaCode(p, word); break;
    case 6: SearchCityPrefixes(p, word); break;
  }
}

}  // namespace

void RunBatch(Program& p) {
  PrepareScreen(p);
  ClearPane(p);
  std::string line = p.command_line;
  WordList words;
  SplitQueryWords(line, words);
  PrintTitle(p);
  for (const std::string& word : words) {
    if (word.empty()) break;
    Answer(p, word);
  }
  PagePrompt(p);
  ExitProgram(p);
}

}  // namespace dialmap
