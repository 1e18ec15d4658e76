/*
 * Checks the conversion between the CSV source texts and the bytes of the two data files, in both
 * directions. BuildImage turns three texts into an image with warnings, or into errors and no
 * image; DumpImage turns an image back into texts, or refuses it. The tests pin the byte offsets
 * and the exact messages, and then run dump and build in a circle over random and unusual bytes to
 * show that nothing is lost. Helpers reduce texts to their record lines and errors to strings, so
 * whole lists can be compared at once.
 */
#include "tools/data_sources.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "data/data_layout.h"

namespace dialmap {
namespace {

const std::string kSettings = "highlight,14\nforeground,7\nbackground,1\nrows,43\n";

// The record lines of a source text, its comments left out.
std::vector<std::string> Records(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    // Empty lines go too, so the comparisons depend neither on the comments nor on the spacing of
    // a dump.
    if (!line.empty() && line[0] != '#') lines.push_back(line);
  }
  return lines;
}

std::vector<std::string> Messages(const std::vector<SourceError>& errors) {
  std::vector<std::string> messages;
  for (const SourceError& error : errors) messages.push_back(Describe(error));
  return messages;
}

// A city record as stored, filled with blanks to 16 bytes. The name must have at most 16 bytes:
// with 17 the unsigned subtraction would wrap and the string constructor would throw.
std::string Record(const std::string& name) { return name + std::string(16 - name.size(), ' '); }

// Any pair of files of the right sizes: every byte drawn at random, a
// quarter of the city bytes blanks (so that names have blanks inside, in
// front and behind).
DataImage ArbitraryImage(unsigned seed) {
  // The standard fixes this generator's sequence, so a seed that fails gives the same bytes again
  // on any platform.
  std::mt19937 random(seed);
  DataImage image{std::string(kPrefixFileSize, '\0'), std::string(kCityFileSize, ' ')};
  for (char& byte : image.prefix_file) byte = static_cast<char>(random() % 256);
  for (char& byte : image.city_file) {
    // One draw decides whether the byte is replaced and a second gives its value; the bytes passed
    // over keep the blank they were filled with.
    if (random() % 4 != 0) byte = static_cast<char>(random() % 256);
  }
  return image;
}

TEST(DataSourcesTest, BuildsEveryFieldAtItsOffsetAndDumpsItBack) {
  const SourceTexts sources{
      "# cities\n1,Van Nuys\n25,BURBANK\n38,LOS ANGELES 1\n40,\" LEADING, ODD\"\n"
      "150,LA CAÑADA ─ TEST\n203,ABCDEFGHIJKLMNOP\n",
      "818,201,1\n818,555,1\n213,555,38\n909,999,203\n619,300,150\n", kSettings};
  const BuildResult built = BuildImage(sources);
  // An assertion, not an expectation, because the image is dereferenced right after; the errors
  // are printed to say why there is none.
  ASSERT_TRUE(built.image) << ::testing::PrintToString(Messages(built.errors));
  EXPECT_TRUE(built.warnings.empty());
  const DataImage& image = *built.image;
  // 8 area code blocks of 800 bytes and 4 settings bytes make 6404; 203 city records of 16 bytes
  // make 3248.
  ASSERT_EQ(image.prefix_file.size(), 6404u);
  ASSERT_EQ(image.city_file.size(), 3248u);
  // An entry lies at block * 800 + prefix - 201. The 818 block is block 0, so 818-201 is byte 0
  // and 818-555 is byte 354; 213 is block 1, which puts 213-555 at 800 + 354 = 1154.
  EXPECT_EQ(image.prefix_file[0], 1);
  EXPECT_EQ(image.prefix_file[354], 1);
  EXPECT_EQ(image.prefix_file[1154], 38);
  // 909 is block 7, and 999 - 201 = 798. The cast is needed because 203 does not fit a signed char
  // and would compare as a negative number.
  EXPECT_EQ(static_cast<uint8_t>(image.prefix_file[7 * 800 + 798]), 203);
  EXPECT_EQ(image.prefix_file.substr(6400), std::string({14, 7, 1, 43}));
  // Apart from the five prefixes given, the blocks are zero, their spare last bytes included.
  EXPECT_EQ(std::count(image.prefix_file.begin(), image.prefix_file.begin() + 6400, '\0'), 6400 - 5);
  EXPECT_EQ(image.city_file.substr(0, 16), Record("Van Nuys"));
  // City 2 is not in the source, so its record is all blanks.
  EXPECT_EQ(image.city_file.substr(16, 16), Record(""));
  // City n starts at (n - 1) * 16. The quotes of the source are gone, while the blank and the
  // comma they protected are kept.
  EXPECT_EQ(image.city_file.substr(39 * 16, 16), Record(" LEADING, ODD"));
  // The limit of 16 counts characters, not UTF-8 bytes: this name is longer in the source but
  // fills its record exactly. The literal is split after A5 because the A that follows is a hex
  // digit.
  EXPECT_EQ(image.city_file.substr(149 * 16, 16), "LA CA\xA5""ADA \xC4 TEST");
  // The last record, at 202 * 16 = 3232. A name of the full 16 characters has no blank or
  // terminator behind it.
  EXPECT_EQ(image.city_file.substr(3232), "ABCDEFGHIJKLMNOP");

  const DumpResult dumped = DumpImage(image);
  ASSERT_TRUE(dumped.sources) << ::testing::PrintToString(Messages(dumped.errors));
  // Only the name with a comma and a leading blank comes back in quotes, and the blanks that fill
  // a record are cut.
  EXPECT_EQ(Records(dumped.sources->cities),
            (std::vector<std::string>{"1,Van Nuys", "25,BURBANK", "38,LOS ANGELES 1", "40,\" LEADING, ODD\"",
                                      "150,LA CAÑADA ─ TEST", "203,ABCDEFGHIJKLMNOP"}));
  // File order: the 818 block first, then 213, 619 ... 909.
  EXPECT_EQ(Records(dumped.sources->prefixes),
            (std::vector<std::string>{"818,201,1", "818,555,1", "213,555,38", "619,300,150", "909,999,203"}));
  EXPECT_EQ(Records(dumped.sources->settings), Records(kSettings));
}

TEST(DataSourcesTest, DumpedSourcesBuildTheSameBytesAndDumpTheSameText) {
  for (unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
    // Random bytes bring in city numbers past 203, settings out of range and nonzero spare bytes,
    // so the dump must find a form for each that the build accepts.
    const DataImage image = ArbitraryImage(seed);
    const DumpResult dumped = DumpImage(image);
    ASSERT_TRUE(dumped.sources) << ::testing::PrintToString(Messages(dumped.errors));
    const BuildResult built = BuildImage(*dumped.sources);
    ASSERT_TRUE(built.image) << ::testing::PrintToString(Messages(built.errors));
    EXPECT_EQ(built.image->prefix_file, image.prefix_file) << seed;
    EXPECT_EQ(built.image->city_file, image.city_file) << seed;
    const DumpResult again = DumpImage(*built.image);
    ASSERT_TRUE(again.sources);
    // The whole texts are compared here, comments included, not just their records.
    EXPECT_EQ(again.sources->cities, dumped.sources->cities);
    EXPECT_EQ(again.sources->prefixes, dumped.sources->prefixes);
    EXPECT_EQ(again.sources->settings, dumped.sources->settings);
  }
}

TEST(DataSourcesTest, EveryFaultNamesItsFileAndLineAndStopsTheBuild) {
  enum Source { kCities, kPrefixes, kSettingsFile };
  const struct {
    Source source;
    // Takes the place of the whole text of that source.
    std::string text;
    std::string fault;
  } kCases[] = {
      {kCities, "1,A,B\n", "cities.csv:1: expected city number,name, found 3 field(s)"},
      {kCities, "# c\n\nx,A\n", "cities.csv:3: city number \"x\" is not a number"},
      {kCities, "-1,A\n", "cities.csv:1: city number \"-1\" is not a number"},
      {kCities, "0,A\n", "cities.csv:1: city number 0 is outside 1 to 203"},
      {kCities, "204,A\n", "cities.csv:1: city number 204 is outside 1 to 203"},
      {kCities, "99999999999,A\n", "cities.csv:1: city number 99999999999 is outside 1 to 203"},
      {kCities, "7,A\n8,B\n7,C\n", "cities.csv:3: city number 7 already given on line 1"},
      {kCities, "1,ABCDEFGHIJKLMNOPQ\n", "cities.csv:1: name \"ABCDEFGHIJKLMNOPQ\" has 17 characters, at most 16"},
      {kCities, "1,EURO €\n", "cities.csv:1: name holds €, which has no code page 437 form"},
      {kCities, "1,BAD \xFF\n", "cities.csv:1: name is not valid UTF-8"},
      {kCities, "1,TAB\tIN\n", "cities.csv:1: name holds a control character"},
      {kCities, "1,\"OPEN\n", "cities.csv:1: unbalanced quotes"},
      {kPrefixes, "212,555,1\n", "prefixes.csv:1: unknown area code 212"},
      {kPrefixes, "818,200,1\n", "prefixes.csv:1: prefix 200 is outside 201 to 999"},
      {kPrefixes, "818,1000,1\n", "prefixes.csv:1: prefix 1000 is outside 201 to 999"},
      {kPrefixes, "818,555,256\n", "prefixes.csv:1: city number 256 is outside 0 to 255"},
      {kPrefixes, "818,5x5,1\n", "prefixes.csv:1: prefix \"5x5\" is not a number"},
      {kPrefixes, "818,555\n", "prefixes.csv:1: expected area code,prefix,city number, found 2 field(s)"},
      {kPrefixes, "818,555,1\n213,555,1\n818,555,0\n", "prefixes.csv:3: 818-555 already assigned on line 1"},
      {kSettingsFile, kSettings + "colour,1\n",
       "settings.csv:5: unknown setting \"colour\" (highlight, foreground, background, rows, <setting> byte or "
       "spare <area code>)"},
      {kSettingsFile, kSettings + "spare 212,1\n",
       "settings.csv:5: unknown setting \"spare 212\" (highlight, foreground, background, rows, <setting> byte or "
       "spare <area code>)"},
      {kSettingsFile, kSettings + "spare 818,256\n", "settings.csv:5: spare 818 must be 0 to 255, not 256"},
      {kSettingsFile, kSettings + "spare 818,0\nspare 818,1\n", "settings.csv:6: spare 818 already given on line 5"},
      {kSettingsFile, kSettings + "rows byte,24\n", "settings.csv:5: rows already given on line 4"},
      {kSettingsFile, kSettings + "spare 909,x\n", "settings.csv:5: spare 909 \"x\" is not a number"},
      {kSettingsFile, "highlight,16\n" + kSettings, "settings.csv:1: highlight must be 0 to 15, not 16"},
      {kSettingsFile, "rows,30\n" + kSettings, "settings.csv:1: rows must be 25, 43 or 50, not 30"},
      {kSettingsFile, kSettings + "rows,50\n", "settings.csv:5: rows already given on line 4"},
      {kSettingsFile, "highlight,14\nforeground,7\nbackground,1\n", "settings.csv: missing setting rows"},
      {kSettingsFile, kSettings + "rows\n", "settings.csv:5: expected setting,value, found 1 field(s)"},
  };
  for (const auto& c : kCases) {
    // Sound texts to start from, an empty prefix list being allowed, so that the replaced one is
    // the only cause of an error.
    SourceTexts sources{"1,A\n", "", kSettings};
    (c.source == kCities ? sources.cities : c.source == kPrefixes ? sources.prefixes : sources.settings) = c.text;
    const BuildResult built = BuildImage(sources);
    EXPECT_FALSE(built.image) << c.fault;
    // Comparing the full list also shows that one fault does not bring further messages with it.
    EXPECT_EQ(Messages(built.errors), std::vector<std::string>{c.fault});
  }
}

TEST(DataSourcesTest, ReportsTheFaultsOfAllFilesTogether) {
  // A fault in one text does not keep the others from being checked. Errors come in the order
  // cities, prefixes, settings; a missing setting has no line to name, so its message gives the
  // file alone.
  const BuildResult built = BuildImage({"1,A\n300,B\n", "818,201,1\n999,201,1\n", "rows,25\n"});
  EXPECT_FALSE(built.image);
  EXPECT_EQ(Messages(built.errors),
            (std::vector<std::string>{"cities.csv:2: city number 300 is outside 1 to 203",
                                      "prefixes.csv:2: unknown area code 999",
                                      "settings.csv: missing setting highlight",
                                      "settings.csv: missing setting foreground",
                                      "settings.csv: missing setting background"}));
}

TEST(DataSourcesTest, WarnsOfEntriesTheProgramWillNotShowAsWritten) {
  const BuildResult built =
      BuildImage({"1,BURBANK\n", "213,201,1\n818,202,2\n818,203,1\n818,204,230\n", kSettings});
  ASSERT_TRUE(built.image);
  EXPECT_EQ(Messages(built.warnings),
            (std::vector<std::string>{
                "prefixes.csv:1: city 1 belongs to area code 818, not 213",
                "prefixes.csv:2: city 2 is an all-blank record, so the prefix reads as unassigned",
                "prefixes.csv:4: city 230 is past the 203 records, so the prefix reads as a city of 16 code 0 characters"}));
}

TEST(DataSourcesTest, RefusesToDumpFilesOfOtherSizes) {
  const DataImage good = ArbitraryImage(4);
  // Both sizes are wrong, one too short and one a byte too long, and both are reported.
  const DumpResult dumped = DumpImage({good.prefix_file.substr(0, 6000), good.city_file + "x"});
  EXPECT_FALSE(dumped.sources);
  EXPECT_EQ(Messages(dumped.errors),
            (std::vector<std::string>{"dialmap.dat: 6000 bytes, expected 6404", "dmcity.dat: 3249 bytes, expected 3248"}));
}

// Bytes dialmap never writes, or gives no meaning to, are dumped as they
// are, each on a line of its own, and build back.
TEST(DataSourcesTest, BytesOutsideTheUsualValuesAreDumpedAsTheyAre) {
  const std::vector<std::string> usual_settings = Records(kSettings);
  const BuildResult sound = BuildImage({"1,A\n203,ABC\n", "213,555,1\n", kSettings});
  ASSERT_TRUE(sound.image);
  enum Source { kCities, kPrefixes, kSettingsFile };
  const struct {
    // The -1 keeps the two files apart at offset 0, which for the city file is written as -1.
    int32_t offset;  // of the prefix file, or of the city file when negative (-1 - offset)
    char byte;
    // The text in which the byte must show up. It need not follow from the file: byte 1599 = 800 +
    // 799 lies in the 213 block of the prefix file, past prefix 999, and is dumped among the
    // settings as "spare 213".
    Source source;
    // All the records of that text after the change. A setting out of range moves behind the usual
    // ones under its "byte" name. Offset 3234 is the third character of city 203, so ABC becomes
    // AB and a code 0, written as U+2400 to keep it apart from a blank.
    std::vector<std::string> records;
  } kCases[] = {
      {1599, 7, kSettingsFile, {"highlight,14", "foreground,7", "background,1", "rows,43", "spare 213,7"}},
      {1154, '\xCC', kPrefixes, {"213,555,204"}},
      {6401, 16, kSettingsFile, {"highlight,14", "background,1", "rows,43", "foreground byte,16"}},
      {6403, 24, kSettingsFile, {"highlight,14", "foreground,7", "background,1", "rows byte,24"}},
      {-1 - 3234, '\0', kCities, {"1,A", "203,AB\u2400"}},
  };
  for (const auto& c : kCases) {
    // A new copy for each case, so that just one byte differs from the sound image.
    DataImage image = *sound.image;
    (c.offset >= 0 ? image.prefix_file[static_cast<size_t>(c.offset)]
                   : image.city_file[static_cast<size_t>(-1 - c.offset)]) = c.byte;
    const DumpResult dumped = DumpImage(image);
    ASSERT_TRUE(dumped.sources) << c.offset;
    const SourceTexts& s = *dumped.sources;
    EXPECT_EQ(Records(c.source == kCities ? s.cities : c.source == kPrefixes ? s.prefixes : s.settings), c.records);
    const BuildResult built = BuildImage(s);
    ASSERT_TRUE(built.image) << ::testing::PrintToString(Messages(built.errors));
    // Both files are compared, so a changed byte that spilled into the other file would be noticed
    // too.
    EXPECT_EQ(built.image->prefix_file, image.prefix_file) << c.offset;
    EXPECT_EQ(built.image->city_file, image.city_file) << c.offset;
  }
}

}  // namespace
}  // namespace dialmap
