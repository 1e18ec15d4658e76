// Start-up as seen on a terminal: a missing or unreadable data file is
// reported in plain lines (on standard error, status 1), before the screen
// is touched, whatever the command line.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "e2e/harness/pty_session.h"
#include "e2e/harness/pty_spawn.h"
#include "e2e/harness/temp_data_dir.h"
#include "support/scripted_file_calls.h"

namespace dialmap::e2e {
namespace {

using dialmap::testing::LockHeldElsewhere;

const std::string kCityMessage = "The file DMCITY.DAT must be in the current directory!";
const std::string kPrefixMessage = "The file DIALMAP.DAT must be in the current directory!";

enum class Entry { kNone, kFile, kDirectory };

void Place(TempDataDir& dir, const char* name, Entry entry) {
  if (entry == Entry::kFile) dir.CopySample(name);
  if (entry == Entry::kDirectory) dir.MakeDirectory(name);
}

// A missing file: its message, then the places looked in; a file that is
// there but cannot be read: its path and the reason. Plain lines, before
// the screen is touched, whatever the command line.
TEST(StartUpE2eTest, MissingOrUnreadableDataFileGivesPlainLinesAndStatusOne) {
  struct Case {
    const char* label;
    Entry city;
    Entry prefix;
    // With the directory's path (ending with "/") in place of each "@".
    std::string lines;
  };
  const std::string user = std::string(kTestDataHome) + "/dialmap/";
  const std::string nowhere =
      "Looked in @; dialmap-data init puts the sample data there, or set DIALMAP_DATA to a "
      "directory that holds them (dialmap-data init --user fills " + user + ").";
  const std::string only_here = "Looked in @, which holds only the other one.";
  const Case cases[] = {
      {"both missing", Entry::kNone, Entry::kNone, kCityMessage + "\r\n" + nowhere},
      {"city table missing", Entry::kNone, Entry::kFile, kCityMessage + "\r\n" + only_here},
      {"prefix table missing", Entry::kFile, Entry::kNone, kPrefixMessage + "\r\n" + only_here},
      {"city table is a directory", Entry::kDirectory, Entry::kFile,
       kCityMessage + "\r\ndialmap: @dmcity.dat: Is a directory"},
      {"prefix table is a directory", Entry::kFile, Entry::kDirectory,
       kPrefixMessage + "\r\ndialmap: @dialmap.dat: Is a directory"},
  };
  const std::vector<std::vector<std::string>> command_lines = {
      {}, {"/R"}, {"/r"}, {"818-555-1234"}, {"VAN_NUYS", "818"}};
  for (const Case& c : cases) {
    for (const auto& args : command_lines) {
      SCOPED_TRACE(std::string(c.label) + ", " + std::to_string(args.size()) + " words" +
                   (args.empty() ? "" : " starting with " + args[0]));
      TempDataDir dir;
      Place(dir, "dmcity.dat", c.city);
      Place(dir, "dialmap.dat", c.prefix);
      std::string expected = c.lines + "\r\n";
      for (size_t at = expected.find('@'); at != std::string::npos; at = expected.find('@')) {
        expected.replace(at, 1, dir.path() + "/");
      }
      PtySession session({.binary = DIALMAP_BINARY, .args = args, .working_dir = dir.path()});
      ASSERT_TRUE(session.WaitForExit());
      // Not one control sequence: the terminal's own line discipline turns
      // the line end into CR LF.
      EXPECT_EQ(session.output(), expected);
      EXPECT_EQ(session.exit_status(), ExitStatus::Exited(1));
      EXPECT_EQ(session.RowText(1), expected.substr(0, std::min(expected.find('\r'), size_t{80})));
    }
  }
}

TEST(StartUpE2eTest, AllCapitalFileNamesAreAccepted) {
  const std::pair<const char*, const char*> spellings[] = {
      {"DMCITY.DAT", "DIALMAP.DAT"}, {"DMCITY.DAT", "dialmap.dat"}, {"dmcity.dat", "DIALMAP.DAT"}};
  for (const auto& [city, prefix] : spellings) {
    SCOPED_TRACE(std::string(city) + " and " + prefix);
    TempDataDir dir;
    dir.CopySample("dmcity.dat", city);
    dir.CopySample("dialmap.dat", prefix);
    PtySession session(
        {.binary = DIALMAP_BINARY, .args = {"818-555-1234"}, .working_dir = dir.path()});
    ASSERT_TRUE(session.WaitForText("The number 555-1234 is assigned to VAN NUYS"));
    session.Press(keys::kEsc);  // the end-of-page prompt, where a terminal shows one
    ASSERT_TRUE(session.WaitForExit());
    EXPECT_EQ(session.exit_status(), ExitStatus::Exited(0));
    EXPECT_EQ(session.output().find("must be in the current directory"), std::string::npos);
  }
}

// A descriptor closed at the start is taken as /dev/null: a closed input
// is at its end (every key wait answers Esc), a closed output cannot take
// the pages (one line on standard error, status 1). Nothing the program
// opens may take their place.
TEST(StartUpE2eTest, ClosedStandardDescriptorsCountAsDevNull) {
  struct Case {
    std::vector<int> closed;
    std::vector<std::string> args;
    int status = 0;
  };
  const Case cases[] = {
      {{0}, {}},                // the menu: Esc at once
      {{0}, {"818-555-1234"}},  // the page prompt: Esc at once
      {{1}, {"818-555-1234"}, 1},
      {{0, 1, 2}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.closed.size()) + " closed from " + std::to_string(c.closed[0]) +
                 ", " + std::to_string(c.args.size()) + " words");
    TempDataDir dir;
    dir.CopySampleData();
    const std::string before = dir.ReadFile("dialmap.dat");
    PtySession session({.binary = DIALMAP_BINARY,
                        .args = c.args,
                        .working_dir = dir.path(),
                        .closed = c.closed,
                        .screen_before = "$ dialmap"});
    ASSERT_TRUE(session.WaitForExit());
    EXPECT_EQ(session.exit_status(), ExitStatus::Exited(c.status));
    EXPECT_FALSE(session.alt_screen());
    EXPECT_EQ(session.RowText(1), c.status == 0 ? "$ dialmap"
                                                : "$ dialmapdialmap: cannot write the output: Bad "
                                                  "file descriptor");
    EXPECT_EQ(dir.ReadFile("dialmap.dat"), before);
  }
}

// A lock that another program keeps on a data file is waited for about
// two seconds; then the run ends with the reason on standard error and
// status 1, the terminal as it was and nothing written.
TEST(StartUpE2eTest, ADataFileLockedElsewhereEndsTheRunWithAMessage) {
  struct Case {
    const char* locked;
    std::vector<std::string> args;
    const char* message;
  };
  const Case cases[] = {
      {"dialmap.dat", {}, "dialmap: dialmap.dat is locked by another program\r\n"},
      {"dialmap.dat", {"818-555-1234"}, "dialmap: dialmap.dat is locked by another program\r\n"},
      // Start-up reads only the settings; the batch run then meets the lock.
      {"dmcity.dat", {"818-555-1234"}, "dialmap: dmcity.dat is locked by another program\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.locked) + ", " + std::to_string(c.args.size()) + " words");
    TempDataDir dir;
    dir.CopySampleData();
    const std::string before = dir.ReadFile("dialmap.dat");
    const LockHeldElsewhere held(dir.PathOf(c.locked), F_WRLCK);
    ASSERT_TRUE(held.held());
    PtySession session({.binary = DIALMAP_BINARY,
                        .args = c.args,
                        .working_dir = dir.path(),
                        .screen_before = "$ dialmap\r\n"});
    ASSERT_TRUE(session.WaitForExit(Milliseconds(8000)));
    EXPECT_EQ(session.exit_status(), ExitStatus::Exited(1));
    const std::string& out = session.output();
    ASSERT_GE(out.size(), std::string(c.message).size());
    EXPECT_EQ(out.substr(out.size() - std::string(c.message).size()), c.message);
    EXPECT_FALSE(session.alt_screen());
    EXPECT_EQ(session.RowText(1), "$ dialmap");
    EXPECT_EQ(dir.ReadFile("dialmap.dat"), before);
  }
}

}  // namespace
}  // namespace dialmap::e2e
