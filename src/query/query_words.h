// Cutting a line into query words. Words are separated by blanks (only
// code 32); an underscore stands for a blank inside a word, so VAN_NUYS is
// the one word "VAN NUYS".
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace dialmap {

// Positions 1 to 200 are elements 0 to 199; the words are packed from the
// first, and the first empty word ends the list.
constexpr size_t kWordListSize = 200;
using WordList = std::array<std::string, kWordListSize>;

// Every run of blanks shortened to one blank; nothing else removed.
std::string CollapseBlanks(std::string_view text);

// Replaces `line` by CollapseBlanks(line) and fills `words` from it. A
// leading blank leaves the first word empty (callers trim first). Words
// beyond the 200th are dropped.
void SplitQueryWords(std::string& line, WordList& words);

// The first `count` words of `line` (blanks already collapsed, no leading
// blank); `line` goes on after them and the blank that follows. For a line
// of more words than a word list holds, taken a list at a time.
std::string_view TakeWords(std::string_view& line, size_t count);

// The splitting itself, for a caller that keeps its list from line to
// line: fills words 0 .. n - 1 of `words` from `line` (blanks already
// collapsed) and returns n, the number of words before the first empty one.
// Nothing else of `words` is cleared.
size_t FillQueryWords(std::string_view line, WordList& words);

}  // namespace dialmap
