// Arbitrary bytes as a typed line: reading its number, splitting it into
// words and classifying every word must never crash or be undefined, and
// every word gets one of the known results.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

#include "query/classify_query.h"
#include "query/query_words.h"
#include "text/numeric_value.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace dialmap;
  static const std::set<std::string> kResults = {
      "1", "2", "3", "4", "5", "6", kPrefixTooLow, kMixing, kPrefixTooHigh, kBadAreaCode,
      kUnrecognized};
  std::string line(reinterpret_cast<const char*>(data), size);
  const double value = NumericValue(line);
  if (value != value) std::abort();  // never NaN
  (void)IntegerValue(line);
  WordList words;
  SplitQueryWords(line, words);
  for (const std::string& word : words) {
    if (kResults.count(ClassifyQuery(word)) == 0) std::abort();
  }
  if (kResults.count(ClassifyQuery(line)) == 0) std::abort();
  return 0;
}
