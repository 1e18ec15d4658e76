#include "query/query_words.h"

namespace dialmap {

std::string CollapseBlanks(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == ' ' && !out.empty() && out.back() == ' ') continue;
    out += c;
  }
  return out;
}

void SplitQueryWords(std::string& line, WordList& words) {
  words.fill(std::string());
  line = CollapseBlanks(line);
  size_t k = 0;  // index of the word being filled
  for (size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (c == ' ') {
      ++k;
      if (++i >= line.size()) break;
      c = line[i];
    }
    if (k >= kWordListSize) break;
    words[k] += c == '_' ? ' ' : c;
  }
}

}  // namespace dialmap
