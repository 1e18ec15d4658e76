/*
 * Turns one query word into records that are passed to a sink one at a time. The constructor
 * renders city names, zones, area codes and prefixes once, so most fields of a record are views
 * into those tables. Answer first stores the word's UTF-8 form, then lets the word's kind choose
 * the branch. The branches take that form from the object, so they rely on Answer having set it,
 * and a sink must not call Answer on the same object.
 */
#include "tools/query_records.h"

#include "lookup/answers.h"
#include "lookup/area_codes.h"
#include "lookup/call_zones.h"
#include "query/classify_query.h"
#include "text/cp437.h"
#include "text/numeric_value.h"
#include "text/text_rules.h"

namespace dialmap {
namespace {

// By query kind, 0 (a rejected word) to 6.
constexpr std::array<std::string_view, 7> kKindNames = {
    "error", "prefix", "local number", "area code and prefix", "number", "area code", "city"};

constexpr std::string_view kNotACity = "City not supported by DIALMAP";

std::string_view KindName(int16_t kind) { return kKindNames[static_cast<size_t>(kind)]; }

}  // namespace

void AppendInputText(std::string_view cp437, std::string& utf8) {
  if (IsAscii(cp437)) {
    utf8 += cp437;
    return;
  }
  for (char c : cp437) {
    const auto code = static_cast<uint8_t>(c);
    if (code < 32 || code == 127) {
      utf8 += c;
    } else {
      AppendUtf8(Cp437ToUnicode(code), utf8);
    }
  }
}

QueryAnswerer::QueryAnswerer(const DataTables& tables) : tables_(tables) {
  for (size_t n = 0; n < cities_.size(); ++n) {
    const CityRecord record = tables_.Assigned(static_cast<uint8_t>(n));
    // A number without a city keeps its default entry, so its records carry an empty city and
    // zone.
    if (!record.NamesACity()) continue;
    cities_[n] = {Cp437ToUtf8(record.Name()), CallZoneName(record.text(), kHomeCity)};
  }
  // Slot 0 stays an empty string, since area indexes start at 1.
  for (int16_t a = 1; a <= kAreaCodeCount; ++a) area_codes_[static_cast<size_t>(a)] = AreaCodeText(a);
  for (int p = kFirstPrefix; p <= kLastPrefix; ++p) {
    prefixes_[static_cast<size_t>(p - kFirstPrefix)] = DecimalDigits(p);
  }
}

void QueryAnswerer::Answer(std::string_view word, const RecordSink& sink) {
  // An ASCII word is its own UTF-8 form.
  query_.clear();
  if (IsAscii(word)) {
    // Borrowed from the caller, not copied: the view holds only as long as the word does.
    query_view_ = word;
  } else {
    AppendInputText(word, query_);
    query_view_ = query_;
  }
  const std::string result = ClassifyQuery(word);
  const int16_t kind = QueryKind(result);
  if (kind == 0) {
    // The reason is a view of the local result, which outlives the sink call.
    sink({query_view_, KindName(0), {}, {}, {}, {}, result});
  } else if (kind <= 4) {
    AnswerNumber(word, kind, sink);
  } else if (kind == 5) {
    AnswerAreaCode(word, sink);
  } else {
    AnswerCity(word, sink);
  }
}

void QueryAnswerer::AnswerNumber(std::string_view word, int16_t kind, const RecordSink& sink) {
  // The qualifier is needed: the member of the same name hides the free function.
  const NumberAnswer answer = dialmap::AnswerNumber(tables_, word, kind);
  // Kinds 3 and 4 name a served area code: the classification saw to it.
  const std::string& given_area_code = area_codes_[static_cast<size_t>(AreaCodeIndex(answer.area_code))];
  const std::string& prefix = prefixes_[static_cast<size_t>(answer.prefix - kFirstPrefix)];
  for (const NumberEntry& entry : answer) {
    const CityText& city = cities_[entry.assignment.city_number];
    // Kinds 1 and 2 hold no area code, so each entry supplies its own.
    const std::string& area_code = kind >= 3 ? given_area_code : area_codes_[static_cast<size_t>(entry.area_index)];
    sink({query_view_, KindName(kind), area_code, prefix, city.name, city.zone, {}});
  }
}

void QueryAnswerer::AnswerAreaCode(std::string_view word, const RecordSink& sink) {
  const int16_t area_index = AreaCodeIndex(IntegerValue(word));
  const auto listing = ListingOf(tables_, area_index);
  for (size_t i = 0; i < listing.size(); ++i) {
    const CityText& city = cities_[listing[i].city_number];
    // Entry i of the listing belongs to prefix kFirstPrefix + i, the order in which prefixes_ was
    // filled.
    sink({query_view_, KindName(5), area_codes_[static_cast<size_t>(area_index)], prefixes_[i], city.name,
          city.zone, {}});
  }
}

void QueryAnswerer::AnswerCity(std::string_view word, const RecordSink& sink) {
  const CityAnswer answer = dialmap::AnswerCity(tables_, word);
  if (!answer.city_number) {
    sink({query_view_, KindName(6), {}, {}, {}, {}, kNotACity});
    return;
  }
  const std::string name = Trim(word);  // a city's name: short
  // The name comes from the typed word, not from cities_: "boston" is shown as "BOSTON".
  const std::string city = Cp437ToUtf8(UpperCase(name));
  const std::string_view zone = CallZoneName(name, kHomeCity);
  const std::string area_code = DecimalDigits(answer.area_code);
  // Without prefixes the loop below sends nothing, so this record alone answers the word.
  if (answer.prefixes.empty()) sink({query_view_, KindName(6), area_code, {}, city, zone, {}});
  for (int16_t prefix : answer.prefixes) {
    sink({query_view_, KindName(6), area_code, prefixes_[static_cast<size_t>(prefix - kFirstPrefix)], city,
          zone, {}});
  }
}

}  // namespace dialmap
