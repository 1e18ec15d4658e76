// dialmap-data query as a program: words or standard input in, records
// out; bad lines never stop the stream; output that cannot be written and
// missing or unreadable data end with status 1 and a message.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/harness/child_process.h"
#include "e2e/harness/piped_run.h"
#include "support/test_data_dir.h"

namespace dialmap {
namespace {

using e2e::ExitStatus;
using e2e::PipedOptions;
using e2e::PipedResult;
using e2e::StandardOutput;

// A run that takes longer has hung.
constexpr std::chrono::seconds kLimit{10};

const std::string kHeader = "query,kind,area_code,prefix,city,zone,error\r\n";
const std::string kVanNuys = "818-555-1234,number,818,555,VAN NUYS,LOCAL,\r\n";

PipedResult Tool(std::vector<std::string> args, PipedOptions options = {}) {
  options.binary = DIALMAP_DATA_TOOL;
  options.args = std::move(args);
  options.limit = kLimit;
  return e2e::RunPiped(options);
}

PipedResult Query(std::vector<std::string> args, PipedOptions options = {}) {
  args.insert(args.begin(), {"query", "--data", DIALMAP_SAMPLE_DIR});
  return Tool(std::move(args), std::move(options));
}

PipedResult QueryInput(const std::string& input, std::vector<std::string> args = {}) {
  return Query(std::move(args), {.input = input});
}

TEST(QueryCommandTest, WordsOfTheCommandLineAreSplitAsTheBatchRunSplitsThem) {
  const PipedResult run = Query({"818-555-1234", "150 VAN_NUYS"});
  EXPECT_EQ(run.status, ExitStatus::Exited(0)) << run.err;
  EXPECT_EQ(run.out.substr(0, kHeader.size() + kVanNuys.size()), kHeader + kVanNuys);
  EXPECT_NE(run.out.find("\r\n150,error,,,,,Prefix too low\r\nVAN NUYS,city,818,"), std::string::npos);
  EXPECT_EQ(run.err, "");
  // Each word comes into code page 437 on its own: a character cut off at
  // its end is a "?" for each of its bytes, as the batch run has it.
  const PipedResult cut = Query({"\xE2\x82", "818-555-1234"});
  EXPECT_EQ(cut.out, kHeader + "??,error,,,,,Unrecognized format\r\n" + kVanNuys);
}

TEST(QueryCommandTest, OutputForms) {
  const std::string json =
      "{\"query\":\"818-555-1234\",\"kind\":\"number\",\"area_code\":\"818\",\"prefix\":\"555\","
      "\"city\":\"VAN NUYS\",\"zone\":\"LOCAL\",\"error\":\"\"}\n";
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"--format=jsonl"}, json},
      {{"--format", "jsonl", "--no-header"}, json},
      {{"--no-header"}, kVanNuys},
      {{"--format=csv", "--no-header"}, kVanNuys},
      {{"--no-header", "--format=csv"}, kVanNuys},
  };
  for (auto [args, out] : cases) {
    args.push_back("818-555-1234");
    const PipedResult run = Query(args);
    EXPECT_EQ(run.status, ExitStatus::Exited(0)) << run.err;
    EXPECT_EQ(run.out, out) << ::testing::PrintToString(args);
  }
}

TEST(QueryCommandTest, LinesOfStandardInputWhateverTheyHold) {
  const std::string input = "818-555-1234\n\n   \r\n818-555-1234 \xff 818-555-1234\r\n"
                            "  818-555-1234  \n818-555-1234";
  const PipedResult run = QueryInput(input);
  EXPECT_EQ(run.status, ExitStatus::Exited(0)) << run.err;
  EXPECT_EQ(run.out, kHeader + kVanNuys +
                         "818-555-1234 ? 818-555-1234,error,,,,,line 4 is not valid UTF-8\r\n" +
                         kVanNuys + kVanNuys);
}

TEST(QueryCommandTest, LongLines) {
  // A megabyte of words: the first 200 answered, then one record for the
  // rest; a line past the limit is one error record and the next is read.
  std::string words;
  while (words.size() < 1000000) words += "818-555-1234 ";
  const std::string too_long(3 << 20, '5');
  const PipedResult run = QueryInput(words + "\n" + too_long + "\n818-555-1234\n");
  EXPECT_EQ(run.status, ExitStatus::Exited(0)) << run.err;
  std::string expected = kHeader;
  for (int i = 0; i < 200; ++i) expected += kVanNuys;
  expected += ",error,,,,,line 1 has more than 200 words; the rest are not answered\r\n";
  expected += ",error,,,,,line 2 is longer than 1048576 bytes\r\n" + kVanNuys;
  EXPECT_EQ(run.out, expected);
  // One word of a megabyte comes back whole.
  const std::string word(1000000, 'A');
  EXPECT_EQ(QueryInput(word + "\n").out, kHeader + word + ",city,,,,,City not supported by DIALMAP\r\n");
}

TEST(QueryCommandTest, OutputThatCannotBeWrittenEndsWithStatusOne) {
  for (const PipedOptions& options : {PipedOptions{.output = StandardOutput::kClosed},
                                      PipedOptions{.output = StandardOutput::kFull}}) {
    const PipedResult run = Query({"818"}, options);
    EXPECT_EQ(run.status, ExitStatus::Exited(1));
    EXPECT_EQ(run.err.rfind("dialmap-data: cannot write the answers: ", 0), 0u) << run.err;
  }
}

// Whatever the files hold is answered (another test compares those
// answers with the batch run's); only files that cannot be read stop it.
TEST(QueryCommandTest, MissingOrUnreadableDataGivesOneMessageBeforeAnyOutput) {
  testing::TestDataDir no_city_file;
  std::remove(no_city_file.paths().city_file.c_str());
  testing::TestDataDir not_a_file;
  std::remove(not_a_file.paths().prefix_file.c_str());
  std::filesystem::create_directory(not_a_file.paths().prefix_file);
  const std::pair<std::string, std::string> cases[] = {
      {no_city_file.directory(), "dmcity.dat: No such file or directory\n"},
      {not_a_file.directory(), "dialmap.dat: not a regular file\n"},
  };
  for (const auto& [directory, message] : cases) {
    const PipedResult run = Tool({"query", "--data", directory, "818"});
    EXPECT_EQ(run.status, ExitStatus::Exited(1));
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_NE(run.err.find(message), std::string::npos) << run.err;
  }
  std::filesystem::remove(not_a_file.paths().prefix_file);
}

TEST(QueryCommandTest, BadOptionsAreUsageErrors) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"query", "--format", "xml"}, {"query", "--frmat=csv"}}) {
    const PipedResult run = Tool(args);
    EXPECT_EQ(run.status, ExitStatus::Exited(2));
    EXPECT_NE(run.err.find("Usage: dialmap-data query"), std::string::npos);
  }
  // After "--" every argument is a word.
  EXPECT_EQ(Query({"--", "--x"}).out, kHeader + "--x,error,,,,,Unrecognized format\r\n");
}

TEST(QueryCommandTest, HelpTellsTheOptionsAndReadsNoData) {
  for (const char* help : {"--help", "-h"}) {
    const PipedResult run = Tool({"query", "--data", "/nowhere", help});
    EXPECT_EQ(run.status, ExitStatus::Exited(0)) << run.err;
    EXPECT_EQ(run.out.rfind("Usage: dialmap-data query [--format csv|jsonl] [--no-header] [--data <data-dir>]", 0), 0u)
        << run.out;
    for (const char* option : {"--format", "--no-header", "--data", "-- ", "-h, --help"}) {
      EXPECT_NE(run.out.find("\n  " + std::string(option)), std::string::npos) << option;
    }
  }
}

// A program that writes a line and then waits for its answer gets it:
// the answers are written out before the query waits for more input.
TEST(QueryCommandTest, AnswersEachLineBeforeWaitingForTheNext) {
  e2e::PipedCoProcess query(
      {.binary = DIALMAP_DATA_TOOL, .args = {"query", "--data", DIALMAP_SAMPLE_DIR}, .limit = kLimit});
  const std::pair<std::string, std::string> exchanges[] = {
      {"818-555-1234\n", kHeader + kVanNuys},
      {"150\n", "150,error,,,,,Prefix too low\r\n"},
  };
  for (const auto& [line, answer] : exchanges) {
    ASSERT_TRUE(query.Write(line));
    EXPECT_EQ(query.Read(answer.size(), kLimit), answer);
  }
  const PipedResult end = query.Finish();
  EXPECT_EQ(end.status, ExitStatus::Exited(0)) << end.err;
  EXPECT_EQ(end.out, "");
}

// The first line in which two outputs differ, or the empty text (a diff
// of the whole outputs would take long).
std::string FirstDifference(const std::string& a, const std::string& b) {
  std::istringstream a_lines(a);
  std::istringstream b_lines(b);
  std::string a_line, b_line;
  for (int number = 1;; ++number) {
    const bool a_more = static_cast<bool>(std::getline(a_lines, a_line));
    const bool b_more = static_cast<bool>(std::getline(b_lines, b_line));
    if (!a_more && !b_more) return "";
    if (a_more != b_more || a_line != b_line) {
      return "line " + std::to_string(number) + ": " + (a_more ? a_line : "(none)") + " | " +
             (b_more ? b_line : "(none)");
    }
  }
}

// Lines of every kind of word but those whose records name their line,
// which count lines within a chunk.
std::string CallRecordLines() {
  const char* const kWords[] = {"818-555-1234", "555-1234 818-555", "VAN_NUYS", "150", "", "213-818\r", "909", "café"};
  std::string lines;
  for (int i = 0; i < 3000; ++i) {
    lines += i % 7 == 0 ? kWords[(i / 7) % std::size(kWords)] : "310-" + std::to_string(201 + i % 799) + "-0000";
    lines += "\n";
  }
  return lines;
}

// The form docs/pipelines.md shows: one header, then chunks of the input
// answered by jobs of their own, in input order.
TEST(QueryCommandTest, ChunksUnderGnuParallelGiveTheRecordsOfOneRun) {
  if (!e2e::FindProgram("parallel")) GTEST_SKIP() << "GNU parallel is not installed (Debian package parallel)";
  const std::string input = CallRecordLines();
  const PipedResult one_run = QueryInput(input);
  ASSERT_EQ(one_run.status, ExitStatus::Exited(0)) << one_run.err;
  const PipedResult chunked = e2e::RunPiped(
      {.binary = "/bin/sh",
       .args = {"-c",
                "{ \"$0\" query --data \"$1\" </dev/null;"
                "  parallel --pipe --keep-order --block 20k -j 4 \"$0\" query --data \"$1\" --no-header; }",
                DIALMAP_DATA_TOOL, DIALMAP_SAMPLE_DIR},
       .input = input,
       .limit = std::chrono::seconds(60)});
  ASSERT_EQ(chunked.status, ExitStatus::Exited(0)) << chunked.err;
  EXPECT_EQ(FirstDifference(chunked.out, one_run.out), "");
}

}  // namespace
}  // namespace dialmap
