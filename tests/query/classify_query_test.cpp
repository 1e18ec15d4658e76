/*
 * Gives ClassifyQuery words as a user might type them and compares the whole result string: a
 * digit from 1 to 6 for an accepted shape, or the message for a refused one. The helpers behind
 * such results, QueryKind, HasLetter and HasNonZeroDigit, are checked on their own with boundary
 * characters and empty input.
 */
#include "query/classify_query.h"

#include <gtest/gtest.h>

#include <string>

namespace dialmap {
namespace {

struct Case {
  std::string word;
  std::string result;
};

TEST(ClassifyQueryTest, EveryShape) {
  // The limits come in pairs: 200 is too low and 201 accepted, 999 accepted and 1000 too high, ABC
  // refused and ABCD taken as a city, LOS ANGELES 14 a city and 15 not. Some words break two rules
  // and fix their order: 123-150 has a bad area code and a low prefix, and the prefix is reported.
  const Case cases[] = {
      // prefixes and area codes
      {"555", "1"}, {"818", "5"}, {"201", "1"}, {"200", "Prefix too low"}, {"999", "1"},
      {"1000", "Prefix too high"}, {"0555", "Unrecognized format"},
      {"8185551234", "Unrecognized format"}, {"5", "Prefix too low"}, {"99", "Prefix too low"},
      {"0", "Unrecognized format"}, {"00", "Unrecognized format"}, {"000", "Unrecognized format"},
      {"310", "5"}, {"909", "5"}, {"212", "1"}, {"150", "Prefix too low"},
      // local numbers
      {"555-1234", "2"}, {"155-1234", "Prefix too low"}, {"5551234", "Unrecognized format"},
      {"555 1234", "Unrecognized format"},
      // area code and prefix
      {"818-555", "3"}, {"818-150", "Prefix too low"}, {"212-555", "Bad area code"},
      {"213-818", "3"}, {"123-150", "Prefix too low"}, {"123-555", "Bad area code"},
      // full numbers
      {"818-555-1234", "4"}, {"212-555-1234", "Bad area code"},
      {"818-155-1234", "Prefix too low"}, {"818-5551234", "Unrecognized format"},
      {"818-555-123456", "Unrecognized format"},
      // cities
      {"VAN NUYS", "6"}, {"van nuys", "6"}, {"SUNLAND-TUJUNGA", "6"}, {"LOS ANGELES", "6"},
      {"LOS ANGELES 14", "6"}, {"los angeles 3", "6"}, {"LOS ANGELES 15", "Mixing numbers and letters"},
      {"LOS ANGELES 0", "6"}, {"ABC", "Unrecognized format"}, {"ABCD", "6"},
      {"A1", "Mixing numbers and letters"}, {"555-12AB", "Mixing numbers and letters"},
      {"ABCD5", "Mixing numbers and letters"}, {"/R", "Unrecognized format"},
      {"", "Unrecognized format"},
      // underscores and the characters between the capitals and the small
      // letters count as letters; tabs and code page 437 letters do not
      {"____", "6"}, {"A_B_", "6"}, {"[]^`", "6"}, {"\t\t\t\t", "Unrecognized format"},
      {"\x82\x82\x82\x82", "Unrecognized format"}, {"CAF\x82", "6"}, {"\t555", "Unrecognized format"}, {"1500", "Prefix too high"},
      // numbers that overflow 16 bits never reach a rule that reads them
      {"99999", "Unrecognized format"}, {"99999-1234", "Unrecognized format"},
      {"1E10", "Mixing numbers and letters"}, {"&H7FFFFF", "Mixing numbers and letters"},
      {"-99999999", "Unrecognized format"}, {"555.5", "Unrecognized format"},
  };
  for (const Case& c : cases) {
    // The quotes make an empty word or stray blanks visible in a failure.
    EXPECT_EQ(ClassifyQuery(c.word), c.result) << '"' << c.word << '"';
  }
}

TEST(ClassifyQueryTest, QueryKindIsTheNumericValueOfTheResult) {
  EXPECT_EQ(QueryKind("4"), 4);
  // A message does not begin with a number, so its value is 0, which no accepted shape has.
  EXPECT_EQ(QueryKind("Bad area code"), 0);
}

TEST(ClassifyQueryTest, LetterAndDigitTests) {
  // The letters are one range from 'A' to 'z', including what lies between 'Z' and 'a', such as
  // '_'. '@' comes just before 'A' and '{' just after 'z', so both ends are tested.
  EXPECT_EQ(HasLetter("A"), 1);
  EXPECT_EQ(HasLetter("z"), 1);
  EXPECT_EQ(HasLetter("_"), 1);
  EXPECT_EQ(HasLetter("{"), 0);
  EXPECT_EQ(HasLetter("@"), 0);
  EXPECT_EQ(HasLetter("- 9"), 0);
  EXPECT_EQ(HasLetter(""), 0);
  EXPECT_EQ(HasNonZeroDigit("000"), 0);
  EXPECT_EQ(HasNonZeroDigit("x0y9"), 1);
  EXPECT_EQ(HasNonZeroDigit(""), 0);
}

}  // namespace
}  // namespace dialmap
