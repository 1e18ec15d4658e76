// The records of `dialmap-data query` and the answers of the batch run
// (its pipe output) say the same, word by word: each word's records are
// turned back into the lines the screen program prints for it, and those
// must be the lines the batch run printed. Words from a table and words
// made at random.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/harness/piped_run.h"
#include "support/test_data_dir.h"

namespace dialmap {
namespace {

using e2e::ExitStatus;
using e2e::PipedResult;
using e2e::RunPiped;

// A run that takes longer has hung.
constexpr std::chrono::seconds kLimit{10};

struct Record {
  std::string query, kind, area_code, prefix, city, zone, error;
};

std::string Upper(std::string text) {
  for (char& c : text) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
  return text;
}

std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  return first == std::string::npos ? "" : text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string Padded(std::string text, size_t width) {
  text.resize(std::max(width, text.size()), ' ');
  return text;
}

// The words are ASCII without commas or quotes, and so are the sample's
// city names: no field is quoted.
std::vector<Record> ParseCsv(const std::string& csv) {
  std::vector<Record> records;
  std::istringstream lines(csv);
  std::string line;
  std::getline(lines, line);  // the header
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> f;
    std::istringstream fields(line);
    for (std::string field; std::getline(fields, field, ',');) f.push_back(field);
    f.resize(7);
    records.push_back({f[0], f[1], f[2], f[3], f[4], f[5], f[6]});
  }
  return records;
}

std::string ZoneSuffix(const std::string& zone) { return zone.empty() ? "" : " (" + zone + ")"; }

std::string ResultLine(const Record& r) {
  const bool with_area_code = r.kind == "number" || r.kind == "area code and prefix";
  const bool prefix = r.kind == "prefix" || r.kind == "area code and prefix";
  const std::string shown = with_area_code ? r.query.substr(4) : r.query;
  return std::string(prefix ? "The prefix " : "The number ") + Upper(shown) + " is " +
         (r.city.empty() ? "NOT ASSIGNED" : "assigned to " + r.city) + " in the " + r.area_code +
         " area code" + ZoneSuffix(r.zone);
}

void AddListing(const std::vector<Record>& records, std::vector<std::string>& lines) {
  lines.push_back("AREA CODE " + Upper(records[0].query));
  lines.push_back("-------------");
  std::string row;
  for (size_t i = 0; i < records.size(); ++i) {
    const Record& r = records[i];
    const std::string entry = " " + r.prefix + " - " + (r.city.empty() ? "NOT ASSIGNED" : Padded(r.city, 16));
    row += i % 3 == 0 ? entry : Padded("", (i % 3 == 1 ? 26 : 54) - row.size()) + entry;
    if (i % 3 == 2 || i + 1 == records.size()) {
      lines.push_back(row.substr(0, row.find_last_not_of(' ') + 1));
      row.clear();
    }
  }
}

void AddCity(const std::vector<Record>& records, std::vector<std::string>& lines) {
  const Record& first = records[0];
  const std::string name = Upper(Trimmed(first.query));
  if (!first.error.empty()) {
    lines.push_back(name + " - ERROR: " + first.error);
    return;
  }
  const std::string heading = name + " (" + first.area_code + " area code)" + ZoneSuffix(first.zone);
  lines.push_back(heading);
  lines.push_back(std::string(heading.size(), '-'));
  std::string prefixes;
  for (const Record& r : records) {
    if (!r.prefix.empty()) prefixes += " " + r.prefix;
  }
  for (size_t at = 0; at < prefixes.size(); at += 80) {
    const std::string row = prefixes.substr(at, 80);
    const size_t end = row.find_last_not_of(' ');
    if (end != std::string::npos) lines.push_back(row.substr(0, end + 1));
  }
}

// What the screen program prints for one word's records, without its
// empty lines.
std::vector<std::string> ScreenLines(const std::vector<Record>& records) {
  std::vector<std::string> lines;
  const std::string& kind = records.at(0).kind;
  if (kind == "error") {
    lines.push_back(Upper(records[0].query) + " - ERROR: " + records[0].error);
  } else if (kind == "area code") {
    AddListing(records, lines);
  } else if (kind == "city") {
    AddCity(records, lines);
  } else {
    for (const Record& r : records) lines.push_back(ResultLine(r));
  }
  return lines;
}

// The batch run's lines for `word`, without the title and empty lines.
std::vector<std::string> BatchLines(const std::string& word, const std::string& directory) {
  const PipedResult run =
      RunPiped({.binary = DIALMAP_BINARY, .args = {word}, .working_dir = directory, .limit = kLimit});
  std::vector<std::string> lines;
  std::istringstream out(run.out);
  for (std::string line; std::getline(out, line);) {
    if (!line.empty() && line.rfind("DIALMAP v4.0", 0) != 0) lines.push_back(line);
  }
  return lines;
}

std::vector<std::string> TableWords() {
  return {"818-555-1234", "555-1234", "818-555", "555", "213-818", "818", "909", "VAN_NUYS",
          "burbank", "_Glendale_", "LOS_ANGELES_3", "los_angeles_14", "SUNLAND-TUJUNGA", "NOWHERE",
          "150", "1000", "212-555-1234", "ABCD5", "0555", "8185551234", "555-12#4", "818-2.5",
          "&H333", "20.1E1", "999", "201", "805-999-0000", "LOS_ANGELES", "LOS_ANGELES_15", "ABC"};
}

std::vector<std::string> RandomWords(size_t count) {
  static const std::string kAlphabet = "0123456789012345678901234567890123456789-----_ABEHLNSUVXYZaeh.&+#";
  static const std::vector<std::string> kShapes = {"###-###-####", "###-###", "###-####", "###"};
  std::mt19937 random(20261223);
  std::vector<std::string> words;
  while (words.size() < count) {
    std::string word;
    if (random() % 2 == 0) {  // a number's shape, digits drawn at random
      for (char c : kShapes[random() % kShapes.size()]) word += c == '#' ? static_cast<char>('0' + random() % 10) : c;
    } else {
      for (size_t n = 1 + random() % 12; n > 0; --n) word += kAlphabet[random() % kAlphabet.size()];
    }
    // One word's records are told from the next one's by their query.
    const bool repeated = !words.empty() && words.back() == word;
    if (word[0] != '-' && Upper(word) != "/R" && !repeated) words.push_back(word);
  }
  return words;
}

TEST(QueryDifferentialTest, RecordsSayWhatTheBatchRunPrints) {
  testing::TestDataDir data;
  data.SetPrefixBytes(testing::TestDataDir::ReadFile(std::string(DIALMAP_SAMPLE_DIR) + "/dialmap.dat"));
  data.SetCityBytes(testing::TestDataDir::ReadFile(std::string(DIALMAP_SAMPLE_DIR) + "/dmcity.dat"));
  std::vector<std::string> words = TableWords();
  for (const std::string& word : RandomWords(300)) words.push_back(word);

  // A command line, like a line of input, holds up to 200 words.
  std::vector<Record> records;
  for (size_t first = 0; first < words.size(); first += 100) {
    std::vector<std::string> args = {"query", "--data", data.directory(), "--"};
    args.insert(args.end(), words.begin() + static_cast<std::ptrdiff_t>(first),
                words.begin() + static_cast<std::ptrdiff_t>(std::min(first + 100, words.size())));
    const PipedResult query = RunPiped({.binary = DIALMAP_DATA_TOOL, .args = args, .limit = kLimit});
    ASSERT_EQ(query.status, ExitStatus::Exited(0)) << query.err;
    for (Record& r : ParseCsv(query.out)) records.push_back(std::move(r));
  }

  size_t next = 0;
  for (const std::string& word : words) {
    SCOPED_TRACE(word);
    std::string as_split = word;
    std::replace(as_split.begin(), as_split.end(), '_', ' ');
    std::vector<Record> own;
    while (next < records.size() && records[next].query == as_split) own.push_back(records[next++]);
    ASSERT_FALSE(own.empty());
    EXPECT_EQ(ScreenLines(own), BatchLines(word, data.directory()));
  }
  EXPECT_EQ(next, records.size());
}

}  // namespace
}  // namespace dialmap
