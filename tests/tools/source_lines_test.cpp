/*
 * Checks how source text is cut into numbered lines of fields, and that QuoteField writes fields
 * the splitter reads back.
 */
#include "tools/source_lines.h"

#include <gtest/gtest.h>

namespace dialmap {
namespace {

using Fields = std::vector<std::string>;

// Blanks around a field are dropped, while those inside quotes or between words are kept; a
// doubled quote stands for one.
TEST(SourceLinesTest, SplitsFieldsAsWritten) {
  const struct {
    std::string line;
    Fields fields;
  } kCases[] = {
      {"1,BURBANK", {"1", "BURBANK"}},
      {"  818 , 555 ,\t25 ", {"818", "555", "25"}},
      {"5,", {"5", ""}},
      {"5,LOS  ANGELES 1", {"5", "LOS  ANGELES 1"}},  // inner blanks stay
      {"7,\" LEADING\"", {"7", " LEADING"}},
      {"8, \"A, B\" ", {"8", "A, B"}},
      {"9,\"SAY \"\"HI\"\"\"", {"9", "SAY \"HI\""}},
      {"10,\"\"", {"10", ""}},
      {"11,NAME # not a comment", {"11", "NAME # not a comment"}},
  };
  for (const auto& c : kCases) {
    std::vector<SourceError> errors;
    const std::vector<SourceLine> lines = SplitSourceLines(c.line, "x.csv", errors);
    // Fatal, because lines[0] is read next.
    ASSERT_EQ(lines.size(), 1u) << c.line;
    EXPECT_EQ(lines[0].fields, c.fields) << c.line;
    EXPECT_TRUE(errors.empty()) << c.line;
  }
}

TEST(SourceLinesTest, SkipsCommentsAndBlankLinesButCountsThem) {
  std::vector<SourceError> errors;
  const std::string text = "\xEF\xBB\xBF# header\r\n1,A\r\n\n   \n  # indented comment\n2,B\n3,C";
  const std::vector<SourceLine> lines = SplitSourceLines(text, "x.csv", errors);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].number, 2);
  EXPECT_EQ(lines[0].fields, (Fields{"1", "A"}));  // no CR left behind
  EXPECT_EQ(lines[1].number, 6);
  EXPECT_EQ(lines[2].number, 7);  // last line without a line end
  EXPECT_TRUE(errors.empty());
}

TEST(SourceLinesTest, BrokenQuotesAreFaultsOfTheirLine) {
  std::vector<SourceError> errors;
  const std::vector<SourceLine> lines =
      SplitSourceLines("1,\"OPEN\n2,\"CLOSED\" AFTER\n3,FINE\n", "cities.csv", errors);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].number, 3);
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(Describe(errors[0]), "cities.csv:1: unbalanced quotes");
  EXPECT_EQ(Describe(errors[1], "src"), "src/cities.csv:2: unbalanced quotes");
}

TEST(SourceLinesTest, QuotedFieldsComeBackUnchanged) {
  for (const std::string field : {"PLAIN", " LEADING", "TRAILING ", "A,B", "\"Q\"", "#HASH", ""}) {
    std::vector<SourceError> errors;
    const std::vector<SourceLine> lines = SplitSourceLines("1," + QuoteField(field), "x.csv", errors);
    ASSERT_EQ(lines.size(), 1u) << field;
    EXPECT_EQ(lines[0].fields[1], field);
  }
  // The round trip alone would also pass if every field were quoted; this pins that a plain name
  // stays bare.
  EXPECT_EQ(QuoteField("VAN NUYS"), "VAN NUYS");
}

}  // namespace
}  // namespace dialmap
