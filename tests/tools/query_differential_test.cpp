// The records of `dialmap-data query` and the answers of the batch run
// (its pipe output) say the same, word by word: each word's records are
// turned back into the lines the screen program prints for it, and those
// must be the lines the batch run printed. Words from a table and words
// made at random, over the sample and over files of random bytes (short,
// long and of the right sizes), which also dump and build back.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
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

// Columns on the screen: one a character, whatever its UTF-8 length.
size_t Width(const std::string& utf8) {
  return static_cast<size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

std::string Padded(std::string text, size_t width) {
  return text + std::string(width - std::min(width, Width(text)), ' ');
}

// RFC 4180 records after the header line; a field is quoted where it holds
// a comma or a quote (city names of random bytes do).
std::vector<Record> ParseCsv(const std::string& csv) {
  std::vector<std::vector<std::string>> rows(1, std::vector<std::string>(1));
  bool quoted = false;
  for (size_t i = 0; i < csv.size(); ++i) {
    const char c = csv[i];
    std::string& field = rows.back().back();
    if (quoted) {
      if (c != '"') {
        field += c;
      } else if (i + 1 < csv.size() && csv[i + 1] == '"') {
        field += csv[++i];
      } else {
        quoted = false;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      rows.back().emplace_back();
    } else if (c == '\r' && i + 1 < csv.size() && csv[i + 1] == '\n') {
      rows.emplace_back(1);
      ++i;
    } else {
      field += c;
    }
  }
  rows.pop_back();  // after the last line end
  std::vector<Record> records;
  for (size_t i = 1; i < rows.size(); ++i) {
    std::vector<std::string>& f = rows[i];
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

// A row ends with its last entry's city as the record gives it: the pipe
// output cuts a row's trailing blanks, which the record has cut from the
// name, but keeps code 0, which shows as a blank on the screen and in the
// record alike.
void AddListing(const std::vector<Record>& records, std::vector<std::string>& lines) {
  lines.push_back("AREA CODE " + Upper(records[0].query));
  lines.push_back("-------------");
  std::string row;
  for (size_t i = 0; i < records.size(); ++i) {
    const Record& r = records[i];
    const std::string entry = " " + r.prefix + " - " + (r.city.empty() ? "NOT ASSIGNED" : r.city);
    row += i % 3 == 0 ? entry : Padded("", (i % 3 == 1 ? 26 : 54) - Width(row)) + entry;
    if (i % 3 == 2 || i + 1 == records.size()) {
      lines.push_back(row);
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

std::vector<std::string> RandomWords(size_t count, unsigned seed = 20261223) {
  static const std::string kAlphabet = "0123456789012345678901234567890123456789-----_ABEHLNSUVXYZaeh.&+#";
  static const std::vector<std::string> kShapes = {"###-###-####", "###-###", "###-####", "###"};
  std::mt19937 random(seed);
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

// The query's records for `words` against the batch run's pipe output,
// word by word, in `directory`.
void ExpectTheBatchRunsAnswers(const std::string& directory, const std::vector<std::string>& words) {
  // A command line, like a line of input, holds up to 200 words.
  std::vector<Record> records;
  for (size_t first = 0; first < words.size(); first += 100) {
    std::vector<std::string> args = {"query", "--data", directory, "--"};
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
    EXPECT_EQ(ScreenLines(own), BatchLines(word, directory));
  }
  EXPECT_EQ(next, records.size());
}

TEST(QueryDifferentialTest, RecordsSayWhatTheBatchRunPrints) {
  testing::TestDataDir data;
  data.SetPrefixBytes(testing::TestDataDir::ReadFile(std::string(DIALMAP_SAMPLE_DIR) + "/dialmap.dat"));
  data.SetCityBytes(testing::TestDataDir::ReadFile(std::string(DIALMAP_SAMPLE_DIR) + "/dmcity.dat"));
  std::vector<std::string> words = TableWords();
  for (const std::string& word : RandomWords(300)) words.push_back(word);
  ExpectTheBatchRunsAnswers(data.directory(), words);
}

std::string RandomBytes(size_t size, std::mt19937& random) {
  std::string bytes(size, '\0');
  for (char& byte : bytes) byte = static_cast<char>(random() % 256);
  return bytes;
}

// Cities that words of the table name, each at a number of the area code
// the name belongs to, stored in the case given, where the file has room.
void PutCities(std::string& city_file) {
  const std::pair<int, std::string> cities[] = {
      {16, "VAN NUYS"}, {5, "burbank"}, {40, "LOS ANGELES 3"}, {130, "SUNLAND-TUJUNGA"}, {201, "Glendale"}};
  for (const auto& [number, name] : cities) {
    const size_t offset = static_cast<size_t>(number - 1) * 16;
    if (offset + 16 <= city_file.size()) city_file.replace(offset, 16, Padded(name, 16));
  }
}

// Dumped and built again, files of the two sizes come back byte for
// byte; any other size is refused, naming it.
void ExpectDumpAndBuildBack(const testing::TestDataDir& data) {
  const std::string sources = data.directory() + "sources";
  const std::string built = data.directory() + "built";
  const PipedResult dump = RunPiped({.binary = DIALMAP_DATA_TOOL, .args = {"dump", data.directory(), sources}});
  const std::string prefix_file = data.PrefixBytes();
  const std::string city_file = data.CityBytes();
  if (prefix_file.size() != 6404 || city_file.size() != 3248) {
    EXPECT_EQ(dump.status, ExitStatus::Exited(1));
    const size_t size = prefix_file.size() != 6404 ? prefix_file.size() : city_file.size();
    EXPECT_NE(dump.err.find(": " + std::to_string(size) + " bytes, expected "), std::string::npos) << dump.err;
    return;
  }
  ASSERT_EQ(dump.status, ExitStatus::Exited(0)) << dump.err;
  const PipedResult build = RunPiped({.binary = DIALMAP_DATA_TOOL, .args = {"build", sources, built}});
  ASSERT_EQ(build.status, ExitStatus::Exited(0)) << build.err;
  EXPECT_EQ(testing::TestDataDir::ReadFile(built + "/dialmap.dat"), prefix_file);
  EXPECT_EQ(testing::TestDataDir::ReadFile(built + "/dmcity.dat"), city_file);
  std::filesystem::remove_all(sources);
  std::filesystem::remove_all(built);
}

// Every byte at random: spare bytes, settings out of range, city numbers
// past the 203 records, code 0 in names. Short files read as zeros past
// their end; a long city file gives those city numbers the records it
// holds past the 203rd.
TEST(QueryDifferentialTest, FilesOfRandomBytesAreAnsweredAsTheBatchRunAnswersThem) {
  const struct {
    unsigned seed;
    size_t prefix_size;
    size_t city_size;
  } kImages[] = {{1, 6404, 3248}, {2, 6404, 3248}, {3, 6404, 3248}, {4, 3000, 1000}, {5, 0, 0}, {6, 7000, 4000}};
  for (const auto& image : kImages) {
    SCOPED_TRACE("seed " + std::to_string(image.seed));
    std::mt19937 random(image.seed);
    testing::TestDataDir data;
    data.SetPrefixBytes(RandomBytes(image.prefix_size, random));
    std::string city_file = RandomBytes(image.city_size, random);
    PutCities(city_file);
    data.SetCityBytes(city_file);
    std::vector<std::string> words = TableWords();
    for (const std::string& word : RandomWords(40, image.seed)) words.push_back(word);
    ExpectTheBatchRunsAnswers(data.directory(), words);
    ExpectDumpAndBuildBack(data);
  }
}

}  // namespace
}  // namespace dialmap
