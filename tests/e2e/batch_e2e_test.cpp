// The batch road as a user meets it: query words on the command line,
// answers page by page, the page prompt (and printing from it), and the
// shell's screen given back at the end.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "e2e/harness/pty_session.h"
#include "e2e/harness/temp_data_dir.h"

namespace dialmap::e2e {
namespace {

const std::string kTitle = "DIALMAP v4.0  Los Angeles Prefix Lookup";
// The 15 blanks centre the 50 characters of the prompt on an 80-column row.
const std::string kPagePrompt =
    std::string(15, ' ') + "Press [P] to print page, any other key to continue";
const std::string kVanNuys =
    "The number 555-1234 is assigned to VAN NUYS in the 818 area code (LOCAL)";

class BatchE2eTest : public ::testing::Test {
 protected:
  // Every test works on its own copy of the tables, so the printer cases can aim at the data files
  // without harming the samples.
  BatchE2eTest() { dir.CopySampleData(); }

  PtySession Start(std::vector<std::string> args,
                   std::map<std::string, std::optional<std::string>> env = {}, int rows = 25) {
    return PtySession({.binary = DIALMAP_BINARY,
                       .args = std::move(args),
                       .working_dir = dir.path(),
                       .env = std::move(env),
                       .rows = rows,
                       .screen_before = "$ dialmap ...\r\nearlier output\r\n"});
  }

  // Leaves the last page and checks the shell's screen is back.
  void ExpectScreenGivenBack(PtySession& session) {
    // Sends a single key, so the session must already stand at its last prompt; with more pages to
    // come the program would not exit. A failed ASSERT leaves this helper but not the test that
    // called it.
    session.Send("x");
    ASSERT_TRUE(session.WaitForExit());
    EXPECT_EQ(session.exit_status(), ExitStatus::Exited(0));
    EXPECT_FALSE(session.alt_screen());
    EXPECT_EQ(session.RowText(1), "$ dialmap ...");
    EXPECT_EQ(session.RowText(2), "earlier output");
    EXPECT_TRUE(session.cursor().visible);
  }

  TempDataDir dir;
};

TEST_F(BatchE2eTest, ThreeWordsAnsweredInOrderAcrossPages) {
  PtySession session = Start({"818-555-1234", "818", "VAN_NUYS"});
  ASSERT_TRUE(session.WaitForRow(25, kPagePrompt));
  EXPECT_TRUE(session.alt_screen());
  EXPECT_EQ(session.RowText(1), kTitle);
  EXPECT_EQ(session.RowText(2), "");
  EXPECT_EQ(session.RowText(3), kVanNuys);
  EXPECT_EQ(session.RowText(6), "AREA CODE 818");
  EXPECT_EQ(session.RowText(7), "-------------");
  // Title in the highlight colour (yellow) on blue, the rest light grey.
  EXPECT_EQ(session.DosColorsAt(1, 1), (DosColors{14, 1}));
  EXPECT_EQ(session.DosColorsAt(1, 20), (DosColors{7, 1}));
  EXPECT_EQ(session.DosColorsAt(3, 1), (DosColors{7, 1}));
  EXPECT_EQ(session.DosColorsAt(3, 36), (DosColors{14, 1}));

  // Page on through the listing and the city search until the run ends.
  bool listing_ended = false;
  bool city_answered = false;
  int prompts = 1;
  for (; prompts < 30; ++prompts) {
    listing_ended = listing_ended || session.screen().Contains(" 999 - ");
    city_answered = city_answered || session.screen().Contains("VAN NUYS (818 area code) (LOCAL)");
    if (session.screen().Contains(" 555 ") && city_answered) break;
    // A page is one write, taken in whole: once the screen differs, the
    // next page is there.
    const std::string page = session.screen().Dump();
    session.Send(" ");
    ASSERT_TRUE(session.WaitFor([&](const TerminalEmulator& t) { return t.Dump() != page; },
                                "the next page"));
  }
  EXPECT_TRUE(listing_ended);
  EXPECT_TRUE(city_answered);
  ExpectScreenGivenBack(session);
}

// On a terminal of 24 rows: each page's 23 lines, its prompt in the last
// row, and the page printed as on 25 rows.
TEST_F(BatchE2eTest, TwoPagesOnTwentyFourRows) {
  // The title and 11 answers fill the page; the 12th is on the next.
  std::vector<std::string> words(11, "818-555-1234");
  words.push_back("818-555");
  PtySession session = Start(words, {}, 24);
  ASSERT_TRUE(session.WaitForRow(24, kPagePrompt));
  EXPECT_EQ(session.RowText(1), kTitle);
  EXPECT_EQ(session.RowText(23), kVanNuys);
  session.Send(" ");
  const std::string prefix_answer =
      "The prefix 555 is assigned to VAN NUYS in the 818 area code (LOCAL)";
  ASSERT_TRUE(session.WaitForRow(2, prefix_answer));
  EXPECT_EQ(session.RowText(24), kPagePrompt);

  session.Send("p2");
  ASSERT_TRUE(session.WaitForRow(24, std::string(27, ' ') + "Press any key to continue"));
  const std::string printed = dir.ReadFile("lpt2.prn");
  EXPECT_EQ(printed.substr(0, prefix_answer.size() + 2), "\n" + prefix_answer + "\n");
  EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 24);
  ExpectScreenGivenBack(session);
}

TEST_F(BatchE2eTest, RejectedWordsGetErrorLinesAndTheRunGoesOn) {
  PtySession session = Start({"ABCD5", "818-555", "/R", "x"});
  ASSERT_TRUE(session.WaitForRow(25, kPagePrompt));
  EXPECT_EQ(session.RowText(3), "ABCD5 - ERROR: Mixing numbers and letters");
  EXPECT_EQ(session.RowText(4), "");
  // Each answer here takes its line and a blank one, so the four words stand in rows 3, 5, 7 and
  // 9.
  EXPECT_EQ(session.RowText(5), "The prefix 555 is assigned to VAN NUYS in the 818 area code (LOCAL)");
  EXPECT_EQ(session.RowText(7), "/R - ERROR: Unrecognized format");
  EXPECT_EQ(session.RowText(9), "X - ERROR: Unrecognized format");
  EXPECT_EQ(session.DosColorsAt(3, 1), (DosColors{14, 1}));
  // "ABCD5 - ERROR: " is 15 characters long, so column 16 is the first of the explanation, in the
  // normal colour.
  EXPECT_EQ(session.DosColorsAt(3, 16), (DosColors{7, 1}));
  ExpectScreenGivenBack(session);
}

// The words arrive in UTF-8 and are upper-cased and counted as characters.
TEST_F(BatchE2eTest, WordsInUtf8AreTakenAsTheirCharacters) {
  PtySession session = Start({"café", "é55", "x€"});
  ASSERT_TRUE(session.WaitForRow(25, kPagePrompt));
  EXPECT_EQ(session.RowText(3), "CAFÉ - ERROR: City not supported by DIALMAP");
  // É55 is judged as a prefix because it counts as three characters; its UTF-8 form has four
  // bytes. The euro sign has no code page 437 form and shows as "?".
  EXPECT_EQ(session.RowText(5), "É55 - ERROR: Prefix too low");
  EXPECT_EQ(session.RowText(7), "X? - ERROR: Unrecognized format");
  ExpectScreenGivenBack(session);
}

TEST_F(BatchE2eTest, PrintingThePageOnLpt2) {
  PtySession session = Start({"818-555-1234"});
  ASSERT_TRUE(session.WaitForRow(25, kPagePrompt));
  session.Send("p");
  ASSERT_TRUE(session.WaitForText("Choose [1] - LPT1 or [2] - LPT2"));
  session.Send("7");  // not a choice: nothing happens
  session.Send("2");
  // The prompt no longer offers printing; 27 blanks centre its 25 characters.
  ASSERT_TRUE(session.WaitForRow(25, std::string(27, ' ') + "Press any key to continue"));
  const std::string printed = dir.ReadFile("lpt2.prn");
  // The length adds 2 for the line ends after the title and 1 for the one after the answer.
  EXPECT_EQ(printed.substr(0, kTitle.size() + 2 + kVanNuys.size() + 1),
            kTitle + "\n\n" + kVanNuys + "\n");
  // A printed page has 24 line ends, one fewer than the screen has rows.
  EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 24);
  ExpectScreenGivenBack(session);
}

TEST_F(BatchE2eTest, APrinterFaultIsShownAndTheRunGoesOn) {
  const struct {
    const char* port;
    const char* destination;
    const char* keys;
    // A destination that starts with "|" is a command to run, and `false` always exits with status
    // 1. "./dmcity.dat" shows that a data file is recognised under another spelling too, while the
    // message gives its plain name.
    const char* message;
  } kCases[] = {
      {"DIALMAP_LPT1", "|false", "P1", "Printer error: false exited with status 1"},
      // The data file is not written to: no page appended, the size kept.
      {"DIALMAP_LPT2", "dialmap.dat", "P2",
       "Printer error: dialmap.dat is a data file, not a printer"},
      {"DIALMAP_LPT2", "./dmcity.dat", "P2",
       "Printer error: dmcity.dat is a data file, not a printer"},
  };
  // Taken before the first case and compared after the last, so a byte changed by any of the cases
  // is noticed.
  const std::string prefix_table = dir.ReadFile("dialmap.dat");
  const std::string city_table = dir.ReadFile("dmcity.dat");
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.destination);
    PtySession session = Start({"818-555-1234"}, {{c.port, c.destination}});
    ASSERT_TRUE(session.WaitForRow(25, kPagePrompt));
    session.Send(c.keys);
    ASSERT_TRUE(session.WaitForText(c.message));
    EXPECT_EQ(session.RowText(3), kVanNuys);
    // One key still ends the run with status 0, although the page was not printed.
    ExpectScreenGivenBack(session);
  }
  EXPECT_EQ(dir.ReadFile("dialmap.dat"), prefix_table);
  EXPECT_EQ(dir.ReadFile("dmcity.dat"), city_table);
}

}  // namespace
}  // namespace dialmap::e2e
