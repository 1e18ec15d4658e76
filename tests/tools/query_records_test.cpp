// The records of the query command: which records each kind of word gives
// and their fields, over a small image; CSV quoting and JSON escaping; the
// lines of its input.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "data/data_layout.h"
#include "data/data_tables.h"
#include "tools/line_reader.h"
#include "tools/query_records.h"
#include "tools/record_writer.h"

namespace dialmap {
namespace {

// A record as one text, fields joined by "|".
std::string Joined(const QueryRecord& r) {
  // Empty fields leave bars side by side: an unassigned prefix ends in "|||", for an empty city,
  // zone and error. Each field is copied, so the text stays valid after the record is gone.
  return std::string(r.query) + "|" + std::string(r.kind) + "|" + std::string(r.area_code) + "|" +
         std::string(r.prefix) + "|" + std::string(r.city) + "|" + std::string(r.zone) + "|" +
         std::string(r.error);
}

// Holds the two data files as raw bytes in memory. A test may change them with SetCity and
// SetEntry before it calls Records.
class QueryRecordsTest : public ::testing::Test {
 protected:
  // Starts with each prefix unassigned and each city blank. SetEntry takes the index of an area
  // code, not the code itself: 1 is 818 and 2 is 213.
  QueryRecordsTest() : prefixes_(kPrefixFileSize, '\0'), cities_(kCityFileSize, ' ') {
    SetCity(1, "Burbank");
    SetCity(16, "VAN NUYS");
    SetCity(20, "ST. \"JOE\", N");  // no lookup rule forbids a quote or a comma
    SetCity(40, "LOS ANGELES 2");
    SetCity(41, "EMPTYVILLE");  // of area code 213, no prefix
    SetEntry(1, 555, 16);
    SetEntry(2, 555, 40);
    SetEntry(1, 201, 1);
    SetEntry(1, 999, 1);
    SetEntry(1, 300, 20);
    SetEntry(2, 201, 1);  // in another area code's block: not the city's
  }

  void SetCity(int n, std::string name) {
    // Pads or cuts the name to exactly 16 bytes, so the replacement keeps the file's length and
    // later records stay at their offsets.
    name.resize(kCityRecordSize, ' ');
    cities_.replace(static_cast<size_t>(CityRecordOffset(n)), kCityRecordSize, name);
  }
  void SetEntry(int a, int p, uint8_t city) {
    prefixes_[static_cast<size_t>(PrefixEntryOffset(a, p))] = static_cast<char>(city);
  }

  std::vector<std::string> Records(std::string_view word) {
    // Tables and answerer are made anew for each word, so earlier changes to the bytes are seen
    // and no state passes from one word to the next.
    const ImageTables tables(prefixes_, cities_);
    QueryAnswerer answerer(tables);
    std::vector<std::string> records;
    // The answerer hands over records one at a time through the callback, which turns each into
    // text at once.
    answerer.Answer(word, [&](const QueryRecord& r) { records.push_back(Joined(r)); });
    return records;
  }

  std::string prefixes_;
  std::string cities_;
};

TEST_F(QueryRecordsTest, NumbersGiveOneRecordPerAreaCodeTheyName) {
  EXPECT_EQ(Records("818-555-1234"),
            std::vector<std::string>{"818-555-1234|number|818|555|VAN NUYS|LOCAL|"});
  EXPECT_EQ(Records("213-555"),
            std::vector<std::string>{"213-555|area code and prefix|213|555|LOS ANGELES 2|LOCAL|"});
  // An unassigned prefix is an answer, not an error: city and zone are empty, and so is the error
  // field.
  EXPECT_EQ(Records("818-202-0000"), std::vector<std::string>{"818-202-0000|number|818|202|||"});
  const std::vector<std::string> local = Records("555-1234");
  // Without an area code the word is answered for all eight, in file order: 818, 213, 714 and so
  // on to 909. The size is asserted first because the lines below index into the list.
  ASSERT_EQ(local.size(), 8u);
  EXPECT_EQ(local[0], "555-1234|local number|818|555|VAN NUYS|LOCAL|");
  EXPECT_EQ(local[1], "555-1234|local number|213|555|LOS ANGELES 2|LOCAL|");
  EXPECT_EQ(local[7], "555-1234|local number|909|555|||");
  const std::vector<std::string> prefix = Records("555");
  ASSERT_EQ(prefix.size(), 8u);
  EXPECT_EQ(prefix[2], "555|prefix|714|555|||");
}

TEST_F(QueryRecordsTest, AnAreaCodeGivesItsPrefixes) {
  const std::vector<std::string> listing = Records("818");
  // Prefixes 201 to 999 make 799 records, unassigned ones included. The index is the prefix minus
  // 201, so 300 is at 99 and 999 at 798.
  ASSERT_EQ(listing.size(), 799u);
  // The image holds "Burbank"; the record gives the city in capitals.
  EXPECT_EQ(listing[0], "818|area code|818|201|BURBANK|LOCAL|");
  EXPECT_EQ(listing[1], "818|area code|818|202|||");
  // Quote and comma appear as they are, since quoting belongs to the output format and not to the
  // record.
  EXPECT_EQ(listing[99], "818|area code|818|300|ST. \"JOE\", N|LD|");
  EXPECT_EQ(listing[798], "818|area code|818|999|BURBANK|LOCAL|");
}

TEST_F(QueryRecordsTest, ACityGivesItsOwnAreaCodesPrefixes) {
  // City 1 also stands at 213-201, but its own area code is 818, so that entry is left out. The
  // query field keeps the lower case as typed.
  EXPECT_EQ(Records("burbank"), (std::vector<std::string>{"burbank|city|818|201|BURBANK|LOCAL|",
                                                          "burbank|city|818|999|BURBANK|LOCAL|"}));
  // An underscore's blank is trimmed for the search, kept in the query.
  EXPECT_EQ(Records(" VAN NUYS").at(0), " VAN NUYS|city|818|555|VAN NUYS|LOCAL|");
  // A known city without prefixes still gives one record, with its area code and zone but an empty
  // prefix, which sets it apart from an unknown name.
  EXPECT_EQ(Records("EMPTYVILLE"), std::vector<std::string>{"EMPTYVILLE|city|213||EMPTYVILLE|LD|"});
  // An unknown name keeps the kind "city" and carries the reason in the error field; the kind
  // "error" is for words that are rejected outright.
  EXPECT_EQ(Records("NOWHERE"),
            std::vector<std::string>{"NOWHERE|city|||||City not supported by DIALMAP"});
}

TEST_F(QueryRecordsTest, RejectedWordsGiveTheReason) {
  const std::pair<const char*, const char*> cases[] = {
      {"150", "Prefix too low"},           {"ABCD5", "Mixing numbers and letters"},
      {"1000", "Prefix too high"},         {"212-555-1234", "Bad area code"},
      {"8185551234", "Unrecognized format"},
  };
  for (auto [word, reason] : cases) {
    EXPECT_EQ(Records(word), std::vector<std::string>{std::string(word) + "|error|||||" + reason});
  }
}

TEST_F(QueryRecordsTest, CodePage437ComesOutAsUtf8AndControlsAsThemselves) {
  // The literal is in two parts because the C of CHTERN would otherwise be read as part of the hex
  // escape.
  SetCity(2, "\x8e" "CHTERN");  // Ä in code page 437
  SetEntry(1, 202, 2);
  EXPECT_EQ(Records("818-202").at(0), "818-202|area code and prefix|818|202|ÄCHTERN|LD|");
  // The tab goes through unchanged, as escaping is left to the writer; \x81 is ü in code page 437.
  // The query is converted even when the word finds no city.
  EXPECT_EQ(Records("a\tb\x81").at(0), "a\tbü|city|||||City not supported by DIALMAP");
}

// A comma, a quote, a line feed or a carriage return brings quotes around the field, and quotes
// inside are doubled. A leading blank alone does not.
TEST(RecordFormatTest, CsvQuotesOnlyWhereNeeded) {
  const std::pair<const char*, const char*> cases[] = {
      {"VAN NUYS", "VAN NUYS"},        {"", ""},
      {" lead", " lead"},              {"A,B", "\"A,B\""},
      {"ST. \"JOE\"", "\"ST. \"\"JOE\"\"\""}, {"two\nlines", "\"two\nlines\""},
      {"cr\r", "\"cr\r\""},
  };
  for (auto [field, written] : cases) {
    std::string out;
    AppendCsvField(field, out);
    EXPECT_EQ(out, written) << field;
  }
}

TEST(RecordFormatTest, JsonEscapesQuotesBackslashesAndControls) {
  const std::pair<const char*, const char*> cases[] = {
      {"VAN NUYS", "\"VAN NUYS\""},      {"\"q\"", "\"\\\"q\\\"\""},
      {"a\\b", "\"a\\\\b\""},            {"t\tn\nr\r", "\"t\\tn\\nr\\r\""},
      {"\x01\x1f", "\"\\u0001\\u001f\""}, {"Ä\x7f", "\"Ä\x7f\""},
  };
  for (auto [text, written] : cases) {
    std::string out;
    AppendJsonString(text, out);
    EXPECT_EQ(out, written) << text;
  }
  std::string nul;
  // The length is given explicitly because a C string, as used in the table above, would end
  // before this character.
  AppendJsonString(std::string_view("\0", 1), nul);
  EXPECT_EQ(nul, "\"\\u0000\"");
}

TEST(RecordFormatTest, WholeRecordsAndAFailedWrite) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const QueryRecord record{"818-300", "area code and prefix", "818", "300", "ST. \"JOE\", N", "LD", ""};
  RecordWriter csv(RecordFormat::kCsv, fds[1]);
  csv.Header();
  csv.Write(record);
  RecordWriter json(RecordFormat::kJsonLines, fds[1]);
  // Called for JSON lines as well, where it must add nothing to the output.
  json.Header();
  json.Write(record);
  // The CSV writer is flushed first, so its text comes first in the pipe both writers share.
  ASSERT_TRUE(csv.Flush() && json.Flush());
  close(fds[1]);
  std::string out(4096, '\0');
  // The whole text is already in the pipe and is shorter than 4096 bytes, so one read takes it
  // all.
  out.resize(static_cast<size_t>(read(fds[0], out.data(), out.size())));
  close(fds[0]);
  EXPECT_EQ(out,
            "query,kind,area_code,prefix,city,zone,error\r\n"
            "818-300,area code and prefix,818,300,\"ST. \"\"JOE\"\", N\",LD,\r\n"
            "{\"query\":\"818-300\",\"kind\":\"area code and prefix\",\"area_code\":\"818\","
            "\"prefix\":\"300\",\"city\":\"ST. \\\"JOE\\\", N\",\"zone\":\"LD\",\"error\":\"\"}\n");

  // On Linux each write to /dev/full fails with ENOSPC, which stands for a full disk.
  const int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(full, 0);
  RecordWriter failing(RecordFormat::kCsv, full);
  failing.Write(record);
  // The failure has to show by the time of the flush, and error() must still give its cause
  // afterwards.
  EXPECT_FALSE(failing.Flush());
  EXPECT_EQ(failing.error(), ENOSPC);
  close(full);
}

TEST(LineReaderTest, LinesLineEndsAndALineTooLong) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const std::string input = "one\r\n\ntwo\n" + std::string(40, 'x') + "\nthree";
  // The input is small enough for the pipe's buffer, so the write returns before anything reads.
  ASSERT_EQ(write(fds[1], input.data(), input.size()), static_cast<ssize_t>(input.size()));
  // The reader sees the end of input only once the write end is closed; left open, the last call
  // would wait forever.
  close(fds[1]);
  // With a limit of 16 the line of 40 characters is too long. It must be reported once and skipped
  // whole, so that "three" is still read, even without a line end.
  LineReader reader(fds[0], 16);
  std::vector<std::string> lines;
  std::string_view line;
  for (LineReader::Result r; (r = reader.Next(line)) != LineReader::Result::kEnd;) {
    ASSERT_NE(r, LineReader::Result::kError);
    // The line is copied here because the next call to Next gives the view a new value.
    lines.push_back(r == LineReader::Result::kTooLong ? "<too long>" : std::string(line));
  }
  close(fds[0]);
  EXPECT_EQ(lines, (std::vector<std::string>{"one", "", "two", "<too long>", "three"}));
}

}  // namespace
}  // namespace dialmap
