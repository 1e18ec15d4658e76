// The lookups on the headless screen, file accesses included, side by side
// (where libphonenumber is installed) with its offline geocoder parsing and
// describing the same numbers.
#include <benchmark/benchmark.h>
#ifdef DIALMAP_WITH_LIBPHONENUMBER
#include <phonenumbers/geocoding/phonenumber_offline_geocoder.h>
#include <phonenumbers/phonenumberutil.h>
#include <unicode/locid.h>
#endif

#include <string>

#include "lookup/area_code_listing.h"
#include "lookup/city_list.h"
#include "lookup/city_prefix_search.h"
#include "lookup/number_lookup.h"
#include "query/classify_query.h"
#include "screen/primitives.h"
#include "support/headless_program.h"

namespace dialmap {
namespace {

// Two benchmarks index this array with their argument, so its length and both DenseRange(0, 3)
// calls must change together.
const char* const kNumbers[] = {"818-555-1234", "213-555-0199", "310-825-4321", "909-621-8000"};

// Every prefix assigned, every city named: the files are read in full.
struct BenchProgram : testing::HeadlessProgram {
  // Builds both tables in memory before any timing starts: 203 names of 16 bytes each, 3248 bytes
  // in all, then the prefix bytes that refer to them.
  BenchProgram() {
    std::string cities;
    for (int n = 1; n <= 203; ++n) {
      std::string name = "CITY " + std::to_string(n);
      // Pads with blanks to the fixed record width; the longest name, "CITY 203", has 8
      // characters, so nothing is cut.
      name.resize(16, ' ');
      cities += name;
    }
    // Overwrites the 16th record, at offset 240. The replacement must stay exactly 16 characters
    // long, or every later record would shift.
    cities.replace(15 * 16, 16, "VAN NUYS        ");
    data.SetCityBytes(cities);
    std::string prefixes = data.PrefixBytes();
    // Cycles through 1 to 203 and never gives 0: i = 202 yields 203, i = 203 yields 1 again. Bytes
    // from 6400 on keep what PrefixBytes returned.
    for (int i = 0; i < 6400; ++i) prefixes[static_cast<size_t>(i)] = static_cast<char>(1 + i % 203);
    data.SetPrefixBytes(prefixes);
    ClearPane(program);
  }
};

void BM_ClassifyQuery(benchmark::State& state) {
  const char* const words[] = {"818-555-1234", "555-1234", "818", "VAN NUYS", "ABCD5", "555"};
  size_t i = 0;
  for (auto _ : state) {
    // The modulus must equal the number of words. DoNotOptimize keeps the compiler from dropping a
    // call whose result is unused.
    benchmark::DoNotOptimize(ClassifyQuery(words[i++ % 6]));
  }
}
BENCHMARK(BM_ClassifyQuery);

// One number per run (the argument picks it), for a ratio per number.
void BM_LookUpFullNumber(benchmark::State& state) {
  BenchProgram b;
  const char* number = kNumbers[state.range(0)];
  state.SetLabel(number);
  for (auto _ : state) {
    // A new string on each pass, so that every lookup starts from the same text; building it is
    // part of the measured time.
    std::string line = number;
    LookUpNumber(b.program, line);
    // Clearing only once the row has passed 20 spreads its cost over several lookups, unlike the
    // bare prefix benchmark, which clears on every pass.
    if (b.program.pane.row > 20) ClearPane(b.program);
  }
}
BENCHMARK(BM_LookUpFullNumber)->DenseRange(0, 3);

void BM_LookUpBarePrefix(benchmark::State& state) {
  BenchProgram b;
  for (auto _ : state) {
    std::string line = "555";
    LookUpNumber(b.program, line);
    ClearPane(b.program);
  }
}
BENCHMARK(BM_LookUpBarePrefix);

void BM_ListAreaCode(benchmark::State& state) {
  BenchProgram b;
  for (auto _ : state) ListAreaCode(b.program, "818");
}
BENCHMARK(BM_ListAreaCode);

void BM_SearchCityPrefixes(benchmark::State& state) {
  BenchProgram b;
  for (auto _ : state) {
    std::string name = "van nuys";
    SearchCityPrefixes(b.program, name);
  }
}
BENCHMARK(BM_SearchCityPrefixes);

void BM_ListCities(benchmark::State& state) {
  BenchProgram b;
  for (auto _ : state) ListCities(b.program);
}
BENCHMARK(BM_ListCities);

#ifdef DIALMAP_WITH_LIBPHONENUMBER
void BM_GeocoderParseAndDescribe(benchmark::State& state) {
  using i18n::phonenumbers::PhoneNumber;
  using i18n::phonenumbers::PhoneNumberOfflineGeocoder;
  using i18n::phonenumbers::PhoneNumberUtil;
  // The instance, geocoder and locale are obtained before the loop, so only parsing and describing
  // are timed.
  const PhoneNumberUtil& util = *PhoneNumberUtil::GetInstance();
  PhoneNumberOfflineGeocoder geocoder;
  const icu::Locale locale("en", "US");
  const char* text = kNumbers[state.range(0)];
  state.SetLabel(text);
  for (auto _ : state) {
    PhoneNumber number;
    util.Parse(text, "US", &number);
    benchmark::DoNotOptimize(geocoder.GetDescriptionForNumber(number, locale));
  }
}
BENCHMARK(BM_GeocoderParseAndDescribe)->DenseRange(0, 3);
#endif

}  // namespace
}  // namespace dialmap

BENCHMARK_MAIN();
