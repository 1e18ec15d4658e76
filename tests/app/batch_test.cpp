#include "app/batch.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "app/roads.h"
#include "support/headless_program.h"
#include "support/scripted_file_calls.h"
#include "support/screen_text.h"

namespace dialmap {
namespace {

using testing::HeadlessProgram;

class BatchTest : public ::testing::Test {
 protected:
  BatchTest() {
    h.data.SetCity(16, "VAN NUYS");
    h.data.SetEntry(1, 555, 16);
    h.data.SetEntry(1, 300, 16);
    h.keys().OnWait([this] { screens.push_back(h.video().cells()); });
  }

  // Runs the batch road; `screens` keeps the screen of every wait.
  void Run(const std::string& command_line) {
    h.program.command_line = command_line;
    EXPECT_NO_THROW(RunBatch(h.program));
  }
  std::string Row(size_t screen, int row) {
    // RowTrimmed takes a VideoMemory, so the saved cells go into a fresh one; at() throws when the
    // run made fewer screens than the test asks for.
    VideoMemory v;
    for (int i = 0; i < VideoMemory::kCells; ++i) v.SetCell(i, screens.at(screen)[static_cast<size_t>(i)]);
    return testing::RowTrimmed(v, row);
  }

  HeadlessProgram h;
  std::vector<std::array<Cell, VideoMemory::kCells>> screens;
};

TEST_F(BatchTest, AnswersEveryWordInOrder) {
  Run("818-555-1234 ABCD5 /R VAN_NUYS");
  ASSERT_EQ(screens.size(), 1u);
  EXPECT_EQ(Row(0, 1), "DIALMAP v4.0  Los Angeles Prefix Lookup");
  EXPECT_EQ(Row(0, 2), "");
  EXPECT_EQ(Row(0, 3), "The number 555-1234 is assigned to VAN NUYS in the 818 area code (LOCAL)");
  EXPECT_EQ(Row(0, 5), "ABCD5 - ERROR: Mixing numbers and letters");
  EXPECT_EQ(Row(0, 7), "/R - ERROR: Unrecognized format");
  EXPECT_EQ(Row(0, 9), "VAN NUYS (818 area code) (LOCAL)");
  // The fixture stores 555 before 300, yet the prefixes come out in rising order.
  EXPECT_EQ(Row(0, 11), " 300 555");
  EXPECT_EQ(Row(0, 25), std::string(15, ' ') + "Press [P] to print page, any other key to continue");
  // The screen from before the run is back.
  EXPECT_EQ(testing::RowTrimmed(h.video(), 1), "");
  EXPECT_EQ(h.video().rows(), 25);
}

TEST_F(BatchTest, AnAreaCodeIsListedAcrossPages) {
  h.keys().Type(std::string(20, 'x'));
  Run("818");
  EXPECT_EQ(h.headless.display.pages().size(), 12u);  // 11 full pages and the last
  EXPECT_EQ(Row(0, 4), "AREA CODE 818");
}

TEST_F(BatchTest, OnePageExactlyAsksTwice) {
  // Title 2 lines, a local number 9, six error words 12: 23 lines.
  Run("555-1234 X X X X X X");
  // The 23 lines end with the blank one in row 23, which fills the page and brings the first
  // prompt; the end of the run asks again on an empty page.
  ASSERT_EQ(screens.size(), 2u);
  EXPECT_EQ(Row(0, 23), "");
  EXPECT_EQ(Row(0, 22), "X - ERROR: Unrecognized format");
  EXPECT_EQ(Row(1, 1), "");
  EXPECT_EQ(Row(1, 25), std::string(15, ' ') + "Press [P] to print page, any other key to continue");
}

TEST_F(BatchTest, ThePagePromptCanPrint) {
  // P opens the printer choice, 2 takes LPT2 and x answers the prompt that follows.
  h.keys().Type("P2x");
  Run("818-555-1234");
  const auto& pages = h.headless.printers.port(2).pages;
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0][2], "The number 555-1234 is assigned to VAN NUYS in the 818 area code (LOCAL)");
}

// A data file that fails to read gives each word that needs it its error
// line, the other words their answers, and the road then ends with status
// 1, after the page prompt; nothing is written.
TEST_F(BatchTest, AFailedReadIsAnErrorLineAndEndsTheRoadWithStatusOne) {
  struct HeadlessBackEnd : BackEnd {
    explicit HeadlessBackEnd(Platform& platform) : platform_(platform) {}
    Platform& platform() override { return platform_; }
    Platform& platform_;
  } back_end(h.headless.platform);
  testing::ScriptedFileCalls calls;
  calls.failing_file = "dmcity.dat";
  calls.read_error = EIO;
  h.program.data.calls = &calls;
  h.program.command_line = "818-555-1234 ABCD5 213-555";
  EXPECT_EQ(RunRoad(h.program, back_end), 1);
  ASSERT_EQ(screens.size(), 1u);
  EXPECT_EQ(Row(0, 3), "818-555-1234 - ERROR: Cannot read dmcity.dat: Input/output error");
  EXPECT_EQ(Row(0, 5), "ABCD5 - ERROR: Mixing numbers and letters");
  EXPECT_EQ(Row(0, 7), "The prefix 555 is NOT ASSIGNED in the 213 area code");
  EXPECT_EQ(calls.write_calls, 0);

  calls.read_error = 0;
  h.program.read_failed = false;
  EXPECT_EQ(RunRoad(h.program, back_end), 0);
}

// More words than a word list holds: every one answered, in order.
TEST_F(BatchTest, MoreThanTwoHundredWordsAreAllAnswered) {
  constexpr int kWords = 450;
  std::string line;
  for (int i = 1; i <= kWords; ++i) line += "A" + std::to_string(i) + " ";
  Run(line);
  std::vector<std::string> answered;
  for (const auto& page : h.headless.display.pages()) {
    for (const std::string& row : page) {
      if (row.find(" - ERROR: ") != std::string::npos) answered.push_back(row);
    }
  }
  ASSERT_EQ(answered.size(), size_t{kWords});
  for (int i = 1; i <= kWords; ++i) {
    EXPECT_EQ(answered[size_t(i - 1)], "A" + std::to_string(i) + " - ERROR: Mixing numbers and letters");
  }
}

}  // namespace
}  // namespace dialmap
