/*
 * Checks how a query line is cut into words and how its blanks are tidied. Splitting fills a word
 * list and rewrites the line itself, so the tests look at both results; taking words from the
 * front and collapsing runs of blanks are tested on their own. Empty lines, leading and trailing
 * blanks, tabs and underscores are among the inputs.
 */
#include "query/query_words.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dialmap {
namespace {

// The words up to the first empty one.
std::vector<std::string> Words(const WordList& list) {
  std::vector<std::string> out;
  for (const std::string& w : list) {
    if (w.empty()) break;
    out.push_back(w);
  }
  return out;
}

TEST(SplitQueryWordsTest, Lines) {
  struct Case {
    std::string line;
    std::vector<std::string> words;
    std::string collapsed;
  };
  const Case cases[] = {
      {"818-555-1234 818 VAN_NUYS", {"818-555-1234", "818", "VAN NUYS"}, "818-555-1234 818 VAN_NUYS"},
      {"555-1234   555-9876", {"555-1234", "555-9876"}, "555-1234 555-9876"},
      {"LOS_ANGELES_3", {"LOS ANGELES 3"}, "LOS_ANGELES_3"},
      {"_", {" "}, "_"},
      {"", {}, ""},
      {"555 ", {"555"}, "555 "},
      {" 555", {}, " 555"},  // a leading blank leaves the first word empty
      {"a\tb  c", {"a\tb", "c"}, "a\tb c"},
      {"__ _x", {"  ", " x"}, "__ _x"},
  };
  for (const Case& c : cases) {
    std::string line = c.line;
    WordList list;
    list[5] = "stale";
    SplitQueryWords(line, list);
    // Underscores turn into blanks in the words only: VAN_NUYS is stored as VAN NUYS, while the
    // line checked next keeps its underscore.
    EXPECT_EQ(Words(list), c.words) << '"' << c.line << '"';
    EXPECT_EQ(line, c.collapsed);
  }
}

TEST(SplitQueryWordsTest, LeadingBlankStartsTheWordsAtPositionTwo) {
  std::string line = " 555 818";
  WordList list;
  SplitQueryWords(line, list);
  EXPECT_EQ(list[0], "");
  EXPECT_EQ(list[1], "555");
  EXPECT_EQ(list[2], "818");
}

TEST(SplitQueryWordsTest, OnlyTheFirst200WordsAreKept) {
  std::string line;
  // The words are their own numbers from 1, so position 199 must hold 200, and the 250 words after
  // it must not disturb it.
  for (int i = 1; i <= 450; ++i) line += std::to_string(i) + " ";
  WordList list;
  SplitQueryWords(line, list);
  EXPECT_EQ(list[0], "1");
  EXPECT_EQ(list[199], "200");
}

TEST(TakeWordsTest, TheFirstWordsAndTheRestAfterTheirBlank) {
  const struct {
    std::string_view line;
    size_t count;
    std::string_view words, rest;
  } cases[] = {
      {"a bb c", 2, "a bb", "c"},
      {"a bb", 2, "a bb", ""},
      {"a bb ", 2, "a bb", ""},
      {"a bb c ", 3, "a bb c", ""},
      {"a", 2, "a", ""},
      {"", 2, "", ""},
  };
  for (const auto& c : cases) {
    std::string_view line = c.line;
    // The call also moves `line` past the words taken and the blank after them: two words of "a bb
    // c" leave "c".
    EXPECT_EQ(TakeWords(line, c.count), c.words) << c.line;
    EXPECT_EQ(line, c.rest) << c.line;
  }
}

TEST(CollapseBlanksTest, RunsBecomeOneBlank) {
  // A run at either end shrinks to one blank but does not vanish.
  EXPECT_EQ(CollapseBlanks("   a    b   "), " a b ");
  EXPECT_EQ(CollapseBlanks(""), "");
  // A tab is not a blank here, so tabs stay and separate nothing.
  EXPECT_EQ(CollapseBlanks("\t \t"), "\t \t");
}

}  // namespace
}  // namespace dialmap
