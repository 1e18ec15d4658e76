#include "app/batch.h"

#include "data/data_tables.h"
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

// The command line may hold more words than a word list: they are split
// and answered a list at a time, in order.
void AnswerAll(Program& p, std::string_view line) {
  WordList words;
  while (!line.empty()) {
    words.fill(std::string());
    const size_t count = FillQueryWords(TakeWords(line, kWordListSize), words);
    for (size_t i = 0; i < count; ++i) Answer(p, words[i]);
  }
}

// The batch run has no editor and lasts a moment: it keeps the files open
// and lets each read take the lock for itself.
class HoldDataFiles {
 public:
  explicit HoldDataFiles(Program& p) : p_(p), tables_(p.data) { p_.held_tables = &tables_; }
  // The body runs before the members are destroyed, so the pointer is cleared while tables_ still
  // exists, also when an exception leaves RunBatch.
  ~HoldDataFiles() { p_.held_tables = nullptr; }
  HoldDataFiles(const HoldDataFiles&) = delete;
  HoldDataFiles& operator=(const HoldDataFiles&) = delete;

 private:
  Program& p_;
  HeldTables tables_;
};

}  // namespace

void RunBatch(Program& p) {
  HoldDataFiles held(p);
  PrepareScreen(p);
  ClearPane(p);
  PrintTitle(p);
  AnswerAll(p, CollapseBlanks(p.command_line));
  PagePrompt(p);
  EndScreen(p);
}

}  // namespace dialmap
