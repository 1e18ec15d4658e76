// dialmap among the other programs of the system: --help and --version,
// exit statuses and messages on standard error that scripts can rely on,
// output that cannot be written, and how the run fits the user's locale
// and terminal (a character set that is not UTF-8, TERM=dumb, NO_COLOR).
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "e2e/harness/menu_screen.h"
#include "e2e/harness/piped_run.h"
#include "e2e/harness/pty_session.h"
#include "e2e/harness/temp_data_dir.h"

namespace dialmap::e2e {
namespace {

const std::string kCityMessage = "The file DMCITY.DAT must be in the current directory!\n";
const std::string kAnswer = "The number 555-1234 is assigned to VAN NUYS in the 818 area code (LOCAL)";

// Binary, arguments and working directory are overwritten here, so a caller's `options` matter for
// the rest: environment, input and output.
PipedResult RunIn(const TempDataDir& dir, std::vector<std::string> args, PipedOptions options = {}) {
  options.binary = DIALMAP_BINARY;
  options.args = std::move(args);
  options.working_dir = dir.path();
  return RunPiped(options);
}

TEST(CommandLineE2eTest, HelpAndVersionAnswerBeforeTheDataFilesAreLookedFor) {
  // Without CopySampleData the directory holds no data files, so status 0 shows that they were not
  // needed.
  TempDataDir empty;
  const PipedResult help = RunIn(empty, {"--help"});
  EXPECT_EQ(help.status, ExitStatus::Exited(0));
  EXPECT_EQ(help.err, "");
  for (const char* part : {"Usage: dialmap [WORD...]", "dialmap /R", "818-555-1234", "VAN_NUYS",
                           "dialmap.dat", "dmcity.dat", "share/dialmap/sample", "dialmap-data init",
                           "| cat", "DIALMAP_LPT1", "DIALMAP_LPT2"}) {
    EXPECT_NE(help.out.find(part), std::string::npos) << part << " in\n" << help.out;
  }
  const PipedResult version = RunIn(empty, {"--version"});
  EXPECT_EQ(version.status, ExitStatus::Exited(0));
  // regex_match must cover the whole output: exactly two lines, where the second may carry more
  // text after "4.0" but no further line.
  EXPECT_TRUE(std::regex_match(version.out, std::regex("dialmap 4\\.0\nbuild 4\\.0[^\n]*\n")))
      << version.out;
}

// Only the exact lower-case words are questions; a word that cannot be
// answered is an answer all the same (status 0).
TEST(CommandLineE2eTest, OtherSpellingsStayQueryWords) {
  TempDataDir dir;
  dir.CopySampleData();
  // "--help" is a question only when it stands alone; with a second word it becomes a query word
  // and the number after it is still answered. 150 lies below 201, the lowest prefix.
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"--HELP"}, "--HELP - ERROR: City not supported by DIALMAP"},
      {{"-h"}, "-H - ERROR: Unrecognized format"},
      {{"/?"}, "/? - ERROR: Unrecognized format"},
      {{"--help", "818-555-1234"}, kAnswer},
      {{"150"}, "150 - ERROR: Prefix too low"},
  };
  for (const auto& [args, line] : cases) {
    SCOPED_TRACE(args[0]);
    const PipedResult result = RunIn(dir, args);
    EXPECT_EQ(result.status, ExitStatus::Exited(0));
    // The added line end makes sure that nothing follows the message on its line.
    EXPECT_NE(result.out.find(line + "\n"), std::string::npos) << result.out;
    EXPECT_EQ(result.err, "");
  }
}

// The message, then the line of the places looked in.
TEST(CommandLineE2eTest, AMissingDataFileIsToldOnStandardErrorAndStatusOne) {
  TempDataDir empty;
  for (const std::vector<std::string>& args : {std::vector<std::string>{}, {"818"}, {"/R"}}) {
    const PipedResult result = RunIn(empty, args);
    EXPECT_EQ(result.status, ExitStatus::Exited(1));
    EXPECT_EQ(result.out, "");
    EXPECT_TRUE(result.err.starts_with(kCityMessage + "Looked in " + empty.path() + "/; "))
        << result.err;
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 2) << result.err;
  }
}

TEST(CommandLineE2eTest, OutputThatCannotBeWrittenIsOneLineAndStatusOne) {
  TempDataDir dir;
  dir.CopySampleData();
  // /dev/full refuses every write with "no space left", while a closed output has no descriptor to
  // write to. The reason after the colon differs, so the test compares just the start of the
  // message.
  for (StandardOutput output : {StandardOutput::kFull, StandardOutput::kClosed}) {
    for (const char* word : {"818", "--help"}) {
      SCOPED_TRACE(std::string(word) + (output == StandardOutput::kFull ? " > /dev/full" : " >&-"));
      const PipedResult result = RunIn(dir, {word}, {.output = output});
      EXPECT_EQ(result.status, ExitStatus::Exited(1));
      EXPECT_TRUE(result.err.starts_with("dialmap: cannot write the output: ")) << result.err;
      // The listing of 818 runs over many lines, yet its failure is told once.
      EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    }
  }
}

TEST(CommandLineE2eTest, APrinterFaultInAPipeRunIsToldOnStandardError) {
  TempDataDir dir;
  dir.CopySampleData();
  // In a pipe run the keys come from standard input: "p" asks for printing and "1" picks LPT1,
  // whose command fails. The answer still goes out and the status stays 0.
  const PipedResult result =
      RunIn(dir, {"818-555-1234"}, {.env = {{"DIALMAP_LPT1", "|false"}}, .input = "p1"});
  EXPECT_EQ(result.status, ExitStatus::Exited(0));
  EXPECT_NE(result.out.find(kAnswer), std::string::npos) << result.out;
  EXPECT_EQ(result.err, "dialmap: printer error: false exited with status 1\n");
}

// A city whose name has a letter outside ASCII: Ñ.
TEST(CommandLineE2eTest, PipeOutputFollowsTheLocale) {
  TempDataDir dir;
  dir.CopySampleData();
  std::string cities = dir.ReadFile("dmcity.dat");
  // Records are 16 bytes long and numbered from 1, so city 22 starts at byte 21 * 16 = 336.
  const size_t sierra_madre = (22 - 1) * 16;  // the city of 818-556
  // A5 hex is Ñ in code page 437. The literal is split because the A and D after it are hex digits
  // too. Six characters and ten blanks fill the record exactly, so the records behind it keep
  // their places.
  cities.replace(sierra_madre, 16, std::string("CA\xA5" "ADA") + std::string(10, ' '));
  dir.WriteFile("dmcity.dat", cities);
  // LC_ALL goes before LC_CTYPE, and LC_CTYPE before LANG: in the last case the C character set
  // wins although LANG names UTF-8.
  const std::pair<EnvironmentChanges, std::string> cases[] = {
      {{}, "CAÑADA"},
      {{{"LC_ALL", "C"}}, "CA?ADA"},
      {{{"LANG", "POSIX"}}, "CA?ADA"},
      {{{"LC_CTYPE", "C"}, {"LANG", "C.UTF-8"}}, "CA?ADA"},
  };
  for (const auto& [env, name] : cases) {
    SCOPED_TRACE(name);
    const PipedResult result = RunIn(dir, {"818-556"}, {.env = env});
    // The blank after the name shows that it ends there, with its padding trimmed and one
    // character in place of Ñ.
    EXPECT_NE(result.out.find("The prefix 556 is assigned to " + name + " "), std::string::npos)
        << result.out;
  }
}

PtySession StartMenu(const TempDataDir& dir, std::vector<std::string> args, EnvironmentChanges env) {
  return PtySession(
      {.binary = DIALMAP_BINARY, .args = std::move(args), .working_dir = dir.path(), .env = env});
}

TEST(CommandLineE2eTest, ATerminalThatCannotPlaceItsCursorRefusesTheMenu) {
  TempDataDir dir;
  dir.CopySampleData();
  // The menu and /R both place the cursor and are refused; query words need plain lines alone and
  // still run below.
  for (const std::vector<std::string>& args : {std::vector<std::string>{}, {"/R"}}) {
    PtySession session = StartMenu(dir, args, {{"TERM", "dumb"}});
    ASSERT_TRUE(session.WaitForExit());
    EXPECT_EQ(session.exit_status(), ExitStatus::Exited(1));
    // This is the whole output, so no control sequence may come before the refusal. The terminal
    // turns each line end into "\r\n".
    EXPECT_EQ(session.output(),
              "dialmap: the menu needs a cursor-addressable terminal; TERM=dumb cannot place the "
              "cursor\r\n");
  }
  PtySession words = StartMenu(dir, {"818-555-1234"}, {{"TERM", "dumb"}});
  ASSERT_TRUE(words.WaitForExit());
  EXPECT_EQ(words.exit_status(), ExitStatus::Exited(0));
  EXPECT_NE(words.output().find(kAnswer + "\r\n"), std::string::npos) << Printable(words.output());
}

// The keys on the terminal, the screen in a file: the menu would be seen by
// nobody; query words go into the file as ever.
TEST(CommandLineE2eTest, TheMenuIsRefusedWhenItsScreenGoesElsewhere) {
  TempDataDir dir;
  dir.CopySampleData();
  const struct {
    const char* words;
    ExitStatus status;
    std::string shown;
    std::string saved;
  } cases[] = {
      {"", ExitStatus::Exited(1), "dialmap: the menu cannot be shown: standard output is not a terminal\r\n", ""},
      {"818-555-1234", ExitStatus::Exited(0), "", kAnswer},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.words);
    PtySession session({.binary = "/bin/sh",
                        .args = {"-c", "exec \"$0\" $1 > screen.txt", DIALMAP_BINARY, c.words},
                        .working_dir = dir.path()});
    ASSERT_TRUE(session.WaitForExit());
    EXPECT_EQ(session.exit_status(), c.status);
    EXPECT_EQ(session.output(), c.shown);
    EXPECT_NE(dir.ReadFile("screen.txt").find(c.saved), std::string::npos);
  }
}

// The menu's double frame and shaded backdrop under the C locale: DEC line
// drawing (single lines), not one byte outside ASCII.
TEST(CommandLineE2eTest, FramesAndShadesGoThroughTheLineDrawingSetOutsideUtf8) {
  TempDataDir dir;
  dir.CopySampleData();
  PtySession session = StartMenu(dir, {}, {{"LC_ALL", "C"}});
  ASSERT_TRUE(session.WaitForText("9) Exit to DOS"));
  ASSERT_TRUE(WaitForWholeMenu(session));
  EXPECT_EQ(session.TextAt(6, 18, 3), "┌──");
  EXPECT_EQ(session.TextAt(7, 18, 1), "│");
  EXPECT_EQ(session.TextAt(1, 1, 3), "▒▒▒");
  EXPECT_NE(session.output().find("\x1b(0"), std::string::npos);
  const std::string& bytes = session.output();
  EXPECT_TRUE(std::all_of(bytes.begin(), bytes.end(), [](char c) { return (c & 0x80) == 0; }));
  session.Press(keys::kEsc);
  ASSERT_TRUE(session.WaitForExit());
  EXPECT_EQ(session.exit_status(), ExitStatus::Exited(0));
  // The terminal is not left in the line-drawing set.
  EXPECT_NE(bytes.find("\x1b(B", bytes.rfind("\x1b(0")), std::string::npos);
}

// No colour at all, only the renditions of a monochrome screen, which still
// tell the bar (row 10) from the other items and show the colour screen's
// marker.
TEST(CommandLineE2eTest, NoColorGivesMonochromePens) {
  TempDataDir dir;
  dir.CopySampleData();
  for (const char* no_color : {"1", ""}) {
    SCOPED_TRACE(std::string("NO_COLOR=") + no_color);
    PtySession session = StartMenu(dir, {}, {{"NO_COLOR", no_color}});
    ASSERT_TRUE(session.WaitForText("9) Exit to DOS"));
    ASSERT_TRUE(WaitForWholeMenu(session));
    const std::string& bytes = session.output();
    const std::regex sgr("\x1b\\[([0-9;]*)m");
    bool coloured = false;
    for (auto it = std::sregex_iterator(bytes.begin(), bytes.end(), sgr); it != std::sregex_iterator(); ++it) {
      const std::string params = (*it)[1];
      coloured = coloured || std::regex_search(params, std::regex("(^|;)(3|4|9|10)[0-9]"));
    }
    EXPECT_EQ(coloured, *no_color == '\0');
    const auto rendition = [&session](int row, int col) {
      const VTermScreenCell cell = session.terminal().CellAt(row, col);
      return std::pair<int, int>(cell.attrs.bold, cell.attrs.reverse);
    };
    const bool monochrome = *no_color != '\0';
    if (monochrome) {
      EXPECT_NE(rendition(10, 30), rendition(11, 30));
    }
    session.Type("4");
    ASSERT_TRUE(session.WaitForText("Current foreground color:"));
    // Drawn row by row over the menu: whole once its last row has lost the
    // menu's backdrop.
    const auto whole = [](const TerminalEmulator& t) {
      return t.Contains("to save") && t.TextAt(25, 80, 1) == " ";
    };
    ASSERT_TRUE(session.WaitFor(whole, "the whole colour screen"));
    EXPECT_EQ(session.TextAt(4, 38, 1), "▲");  // under light grey's sample
    if (monochrome) {
      EXPECT_NE(rendition(4, 38), std::pair(0, 0));
    }
    session.Press(keys::kEsc);
    ASSERT_TRUE(session.WaitForText("9) Exit to DOS"));
    session.Press(keys::kEsc);
    ASSERT_TRUE(session.WaitForExit());
  }
}

}  // namespace
}  // namespace dialmap::e2e
