// Arbitrary bytes as the standard input of `dialmap-data query`: every
// line is answered or refused without a crash, every record has a known
// kind and well-formed UTF-8 fields, and the CSV and JSON forms of it keep
// to one line each.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

#include "data/data_layout.h"
#include "data/data_tables.h"
#include "text/cp437.h"
#include "tools/query_lines.h"
#include "tools/record_writer.h"

namespace {

using namespace dialmap;

// Every prefix assigned; names with code page 437 letters, a comma, a quote.
const ImageTables& Tables() {
  static const ImageTables tables = [] {
    std::string prefixes(kPrefixFileSize, '\0');
    for (int i = 0; i < kSettingsOffset; ++i) prefixes[static_cast<size_t>(i)] = static_cast<char>(1 + i % 203);
    std::string cities;
    for (int n = 1; n <= kCityCount; ++n) {
      std::string name = n % 3 == 0 ? "ST. \"\x8e\", " + std::to_string(n) : "CITY " + std::to_string(n);
      name.resize(kCityRecordSize, ' ');
      cities += name;
    }
    cities.replace(15 * kCityRecordSize, kCityRecordSize, "VAN NUYS        ");
    return ImageTables(prefixes, cities);
  }();
  return tables;
}

void Check(const QueryRecord& r) {
  static const std::set<std::string_view> kKinds = {
      "error", "prefix", "local number", "area code and prefix", "number", "area code", "city"};
  if (kKinds.count(r.kind) == 0) std::abort();
  std::string decoded;
  for (std::string_view field : {r.query, r.city, r.error}) {
    if (!Utf8ToCp437(field, decoded)) std::abort();
  }
  std::string csv, json;
  AppendCsvField(r.query, csv);
  AppendJsonString(r.query, json);
  const bool quoted = csv.front() == '"';
  if (!quoted && csv.find_first_of(",\r\n\"") != std::string::npos) std::abort();
  for (char c : json) {
    if (static_cast<uint8_t>(c) < 0x20) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static QueryAnswerer answerer(Tables());
  LineAnswerer lines(answerer, Check);
  std::string_view input(reinterpret_cast<const char*>(data), size);
  for (int64_t number = 1; !input.empty(); ++number) {
    const size_t end = std::min(input.find('\n'), input.size());
    lines.AnswerInput(input.substr(0, end), number);
    input.remove_prefix(std::min(end + 1, input.size()));
  }
  return 0;
}
