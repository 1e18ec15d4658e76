// The answers of `dialmap-data query` as records: each query word is
// classified and answered by the lookups' own answer code, from a snapshot
// of the data files, and every answer line becomes one record.
//
//   a full or partial number   one record per area code it names
//   an area code               its 799 prefixes
//   a city                     its prefixes (one record without a prefix
//                              when it has none; an error record when it
//                              is not a city of the table)
//   a word the classification rejects   one record with the reason
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "data/data_tables.h"
#include "data/data_layout.h"

namespace dialmap {

// The fields, in their order; every text is UTF-8.
struct QueryRecord {
  std::string_view query;
  std::string_view kind;  // "number", "local number", ... "city", "error"
  std::string_view area_code;
  std::string_view prefix;
  std::string_view city;  // empty when not assigned
  std::string_view zone;  // LOCAL, ZONE2, ZONE3, LD or empty
  std::string_view error;
};

constexpr std::array<std::string_view, 7> kQueryFields = {"query", "kind",  "area_code", "prefix",
                                                          "city",  "zone", "error"};

// Gets each record; the texts live until it returns.
using RecordSink = std::function<void(const QueryRecord&)>;

// A code page 437 text as UTF-8, control characters as themselves (a tab
// typed into a word comes back a tab).
void AppendInputText(std::string_view cp437, std::string& utf8);

class QueryAnswerer {
 public:
  // `tables` are read as they are now; they must not change afterwards,
  // for what they name is kept per city number.
  explicit QueryAnswerer(const DataTables& tables);

  // One query word (code page 437, as split from its line).
  void Answer(std::string_view word, const RecordSink& sink);

 private:
  struct CityText {
    std::string name;  // UTF-8, empty when the number names no city
    std::string_view zone;
  };

  void AnswerNumber(std::string_view word, int16_t kind, const RecordSink& sink);
  void AnswerAreaCode(std::string_view word, const RecordSink& sink);
  void AnswerCity(std::string_view word, const RecordSink& sink);

  const DataTables& tables_;
  std::array<CityText, 256> cities_;
  std::array<std::string, kAreaCodeCount + 1> area_codes_;
  std::array<std::string, kPrefixCount> prefixes_;
  std::string query_;             // the word being answered, as UTF-8 ...
  std::string_view query_view_;   // ... or the word itself when ASCII
};

}  // namespace dialmap
