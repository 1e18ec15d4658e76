#include "query/query_words.h"

#include <algorithm>
#include <utility>

namespace dialmap {

std::string CollapseBlanks(std::string_view text) {
  if (text.find("  ") == std::string_view::npos) return std::string(text);
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == ' ' && !out.empty() && out.back() == ' ') continue;
    out += c;
  }
  return out;
}

// With the blanks collapsed, the words are the pieces between single
// blanks: a leading blank leaves the first one empty, a trailing blank the
// one after the last.
size_t FillQueryWords(std::string_view line, WordList& words) {
  size_t count = 0;  // words 0 .. count - 1 have characters
  bool gap = false;  // an empty word came before
  size_t start = 0;
  for (size_t k = 0; k < kWordListSize; ++k) {
    const size_t blank = line.find(' ', start);
    const std::string_view piece = line.substr(start, blank == std::string_view::npos ? blank : blank - start);
    if (piece.empty()) {
      gap = true;
    } else {
      std::string& word = words[k];
      word.assign(piece);
      std::replace(word.begin(), word.end(), '_', ' ');
      if (!gap) count = k + 1;
    }
    if (blank == std::string_view::npos) break;
    start = blank + 1;
  }
  return count;
}

std::string_view TakeWords(std::string_view& line, size_t count) {
  size_t start = 0;
  for (size_t k = 1; k <= count; ++k) {
    const size_t blank = line.find(' ', start);
    if (blank == std::string_view::npos) break;
    if (k == count) {
      const std::string_view words = line.substr(0, blank);
      line.remove_prefix(blank + 1);
      return words;
    }
    start = blank + 1;
  }
  return std::exchange(line, std::string_view());
}

void SplitQueryWords(std::string& line, WordList& words) {
  words.fill(std::string());
  line = CollapseBlanks(line);
  FillQueryWords(line, words);
}

}  // namespace dialmap
