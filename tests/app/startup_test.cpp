#include "app/startup.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <functional>

#include "support/headless_program.h"
#include "support/scripted_file_calls.h"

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

// As the data directory rule gives it for a place without the files.
DataDirectory Place(const std::string& path) { return {path, "Looked in " + path}; }

TEST(StartUpTest, LoadsSettingsAndFindsTheFiles) {
  HeadlessProgram h;
  h.data.SetSettings(14, 7, 1, 43);
  ASSERT_TRUE(StartUp(h.program, " 818 ", Place(h.data.directory())));
  EXPECT_EQ(h.program.command_line, "818 ");
  EXPECT_EQ(h.program.home_city, "VAN NUYS");
  EXPECT_EQ(h.program.data.directory, h.data.directory());
  EXPECT_EQ(h.program.data.prefix_file, h.data.directory() + "dialmap.dat");
  EXPECT_EQ(h.program.data.city_file, h.data.directory() + "dmcity.dat");
  EXPECT_EQ(h.program.settings.rows, 43);
  EXPECT_EQ(h.headless.console.text(), "");
  EXPECT_EQ(h.headless.console.errors(), "");
}

// The message of the missing file, then the places looked in.
TEST(StartUpTest, MissingFilesAreReportedCityTableFirst) {
  struct Case {
    bool city;
    bool prefix;
    std::string message;
  };
  const Case cases[] = {
      {false, false, kCityMessage},
      {false, true, kCityMessage},
      {true, false, kPrefixMessage},
  };
  for (const Case& c : cases) {
    for (const char* tail : {"", "/R", "818"}) {
      HeadlessProgram h;
      if (!c.city) std::remove(h.data.paths().city_file.c_str());
      if (!c.prefix) std::remove(h.data.paths().prefix_file.c_str());
      EXPECT_FALSE(StartUp(h.program, tail, Place(h.data.directory())));
      EXPECT_EQ(h.headless.console.errors(), c.message + "Looked in " + h.data.directory() + "\n")
          << tail;
      EXPECT_EQ(h.headless.console.text(), "") << tail;
    }
  }
}

TEST(StartUpTest, CapitalFileNamesCount) {
  HeadlessProgram h;
  const std::string dir = h.data.directory();
  std::rename((dir + "dialmap.dat").c_str(), (dir + "DIALMAP.DAT").c_str());
  std::rename((dir + "dmcity.dat").c_str(), (dir + "DMCITY.DAT").c_str());
  ASSERT_TRUE(StartUp(h.program, "", Place(dir)));
  EXPECT_EQ(h.program.data.prefix_file, dir + "DIALMAP.DAT");
  EXPECT_EQ(h.program.data.city_file, dir + "DMCITY.DAT");

  // A directory of one spelling gives way to a file of the other.
  mkdir((dir + "dmcity.dat").c_str(), 0755);
  ASSERT_TRUE(StartUp(h.program, "", Place(dir)));
  EXPECT_EQ(h.program.data.city_file, dir + "DMCITY.DAT");
  rmdir((dir + "dmcity.dat").c_str());
}

// A data file that is there but cannot be read is named with the reason;
// one that is no regular file (a directory, a fifo) is no data file: the
// missing file's message comes first. The city table file is still
// checked first.
// The open that fails is injected: these tests run as root, whom a mode
// of 000 does not stop.
TEST(StartUpTest, UnreadableFilesAreNamedWithTheReason) {
  struct Case {
    const char* name;
    std::function<void(TestDataDir&, testing::ScriptedFileCalls&)> spoil;
    std::string file;
    std::string reason;
    std::string missing = {};  // the missing file's message, for what is no regular file
  };
  const Case cases[] = {
      {"a directory",
       [](TestDataDir& d, testing::ScriptedFileCalls&) {
         std::remove(d.paths().city_file.c_str());
         mkdir(d.paths().city_file.c_str(), 0755);
       },
       "dmcity.dat", "Is a directory", "The file DMCITY.DAT must be in the current directory!"},
      {"a fifo",
       [](TestDataDir& d, testing::ScriptedFileCalls&) {
         std::remove(d.paths().prefix_file.c_str());
         mkfifo(d.paths().prefix_file.c_str(), 0644);
       },
       "dialmap.dat", "not a regular file", "The file DIALMAP.DAT must be in the current directory!"},
      {"an open refused",
       [](TestDataDir&, testing::ScriptedFileCalls& calls) {
         calls.failing_file = "dialmap.dat";
         calls.open_error = EACCES;
       },
       "dialmap.dat", "Permission denied"},
      {"both refused",
       [](TestDataDir&, testing::ScriptedFileCalls& calls) { calls.open_error = EIO; },
       "dmcity.dat", "Input/output error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HeadlessProgram h;
    testing::ScriptedFileCalls calls;
    h.program.data.calls = &calls;
    c.spoil(h.data, calls);
    EXPECT_FALSE(StartUp(h.program, "818", Place(h.data.directory())));
    const std::string path = h.data.directory() + c.file;
    EXPECT_EQ(h.headless.console.errors(),
              c.missing.empty() ? "dialmap: Cannot read " + path + ": " + c.reason + "\n"
                                : c.missing + "\ndialmap: " + path + ": " + c.reason + "\n");
  }
}

}  // namespace
}  // namespace dialmap
