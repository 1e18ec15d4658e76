/*
 * Checks the steps between the program's arguments and the first screen. CommandTail joins and
 * decodes the arguments, NormalizeCommandLine trims and upper-cases the result, and ChooseRoad
 * picks the road from that. StartUp takes a raw tail and a directory, finds both data files and
 * fills the program's state, or returns false after one message on the error console.
 */
#include "app/startup.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>

#include "support/headless_program.h"

namespace dialmap {
namespace {

using testing::HeadlessProgram;
using testing::TestDataDir;

const std::string kCityMessage = "The file DMCITY.DAT must be in the current directory!\n";
const std::string kPrefixMessage = "The file DIALMAP.DAT must be in the current directory!\n";

TEST(StartUpTest, RoadOfTheCommandLine) {
  // Blanks are trimmed on the left alone, so "  /r" becomes "/R" and goes resident, while "/R "
  // keeps its blank, is no longer exactly "/R" and counts as a batch query.
  const std::pair<std::string, Road> cases[] = {
      {"", Road::kMenu},          {"   ", Road::kMenu},        {"/R", Road::kResident},
      {"/r", Road::kResident},    {"  /r", Road::kResident},   {"/R ", Road::kBatch},
      {"/R x", Road::kBatch},     {"/r x", Road::kBatch},      {"818", Road::kBatch},
  };
  for (const auto& [tail, road] : cases) {
    EXPECT_EQ(ChooseRoad(NormalizeCommandLine(tail)), road) << '"' << tail << '"';
  }
  // Code 82 hex is the small e acute and 90 hex its capital. The underscore is still there after
  // this step, and so is the blank at the end.
  EXPECT_EQ(NormalizeCommandLine("  van_nuys \x82 "), "VAN_NUYS \x90 ");
  const char* argv[] = {"dialmap", "818-555-1234", "VAN NUYS"};
  EXPECT_EQ(CommandTail(3, argv), "818-555-1234 VAN NUYS");
  EXPECT_EQ(CommandTail(1, argv), "");
}

// Arguments arrive in UTF-8; inside, text is code page 437, one byte a
// character, and a character that code page 437 lacks becomes "?".
TEST(StartUpTest, CommandLineWordsAreDecodedFromUtf8) {
  // A malformed sequence also gives "?": the pair C0 AF becomes a single one, as does the lone C3
  // at the end of its word. The literals are split because a hex escape would otherwise swallow a
  // following "a" or "55".
  const char* argv[] = {"dialmap", "café", "é55",        "€5",
                        "日本",    "\xFF" "a", "\xC0\xAFR", "\xC3"};
  EXPECT_EQ(CommandTail(8, argv), "caf\x82 \x82" "55 ?5 ?? ?a ?R ?");
  EXPECT_EQ(NormalizeCommandLine(CommandTail(3, argv)), "CAF\x90 \x90" "55");
}

TEST(StartUpTest, LoadsSettingsAndFindsTheFiles) {
  HeadlessProgram h;
  h.data.SetSettings(14, 7, 1, 43);
  ASSERT_TRUE(StartUp(h.program, " 818 ", h.data.directory()));
  EXPECT_EQ(h.program.command_line, "818 ");
  EXPECT_EQ(h.program.home_city, "VAN NUYS");
  EXPECT_EQ(h.program.data.prefix_file, h.data.directory() + "dialmap.dat");
  EXPECT_EQ(h.program.data.city_file, h.data.directory() + "dmcity.dat");
  EXPECT_EQ(h.program.settings.rows, 43);
  EXPECT_EQ(h.headless.console.text(), "");
  EXPECT_EQ(h.headless.console.errors(), "");
}

TEST(StartUpTest, MissingFilesAreReportedCityTableFirst) {
  struct Case {
    bool city;
    bool prefix;
    std::string message;
  };
  // With both files missing just the city message appears, which is what shows the order of the
  // checks.
  const Case cases[] = {
      {false, false, kCityMessage},
      {false, true, kCityMessage},
      {true, false, kPrefixMessage},
  };
  for (const Case& c : cases) {
    // One tail for each road: the files are needed whichever is taken.
    for (const char* tail : {"", "/R", "818"}) {
      HeadlessProgram h;
      if (!c.city) std::remove(h.data.paths().city_file.c_str());
      if (!c.prefix) std::remove(h.data.paths().prefix_file.c_str());
      EXPECT_FALSE(StartUp(h.program, tail, h.data.directory()));
      EXPECT_EQ(h.headless.console.errors(), c.message) << tail;
      EXPECT_EQ(h.headless.console.text(), "") << tail;
    }
  }
}

TEST(StartUpTest, CapitalFileNamesCountDirectoriesDoNot) {
  HeadlessProgram h;
  const std::string dir = h.data.directory();
  // After the renames no lower-case name is left, so the paths found must be the capital ones.
  std::rename((dir + "dialmap.dat").c_str(), (dir + "DIALMAP.DAT").c_str());
  std::rename((dir + "dmcity.dat").c_str(), (dir + "DMCITY.DAT").c_str());
  ASSERT_TRUE(StartUp(h.program, "", dir));
  EXPECT_EQ(h.program.data.prefix_file, dir + "DIALMAP.DAT");
  EXPECT_EQ(h.program.data.city_file, dir + "DMCITY.DAT");

  HeadlessProgram other;
  const std::string other_dir = other.data.directory();
  std::remove((other_dir + "dmcity.dat").c_str());
  // The name exists again, but as a directory, and must be reported like a missing file.
  mkdir((other_dir + "dmcity.dat").c_str(), 0755);
  EXPECT_FALSE(StartUp(other.program, "", other_dir));
  EXPECT_EQ(other.headless.console.errors(), kCityMessage);
  rmdir((other_dir + "dmcity.dat").c_str());
}

TEST(StartUpTest, DataDirectoryEndsWithASlash) {
  const auto directory = CurrentDirectory();
  ASSERT_TRUE(directory.has_value());
  // File names are appended to the directory as they are, so without the last slash the paths
  // would be wrong; the first one makes it absolute.
  EXPECT_EQ(directory->back(), '/');
  EXPECT_EQ(directory->front(), '/');
}

}  // namespace
}  // namespace dialmap
