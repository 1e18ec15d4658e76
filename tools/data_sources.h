// The two data files as text sources and back.
//
// Sources (UTF-8, one record a line, "#" lines are comments):
//   cities.csv    city number,name  -- 1..203, at most 16 code page 437
//                 characters (code 0 written as U+2400); an unlisted number
//                 is an all-blank record
//   prefixes.csv  area code,prefix,city number  -- an unlisted prefix is 0;
//                 a number above 203 builds, with a warning
//   settings.csv  highlight|foreground|background|rows,value; then, for the
//                 bytes dialmap gives no meaning to, "<setting> byte,value"
//                 (a setting out of its range) and "spare <area code>,value"
//                 (the spare last byte of a block, else 0)
// Building checks every line and reports every fault by file and line; it
// gives an image only when there is none. Dumping gives the sources in
// their canonical form (comment header, records in file order, no
// unassigned prefixes, no blank cities, no spare bytes of 0), so that
// dump(build(canonical)) == canonical and build(dump(image)) == image for
// every image of the two files' sizes; one of another size is refused.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tools/source_error.h"

namespace dialmap {

constexpr const char* kCitiesSource = "cities.csv";
constexpr const char* kPrefixesSource = "prefixes.csv";
constexpr const char* kSettingsSource = "settings.csv";

struct SourceTexts {
  std::string cities;
  std::string prefixes;
  std::string settings;
};

// The bytes of dialmap.dat and dmcity.dat.
struct DataImage {
  std::string prefix_file;
  std::string city_file;
};

struct BuildResult {
  std::optional<DataImage> image;  // set only when `errors` is empty
  std::vector<SourceError> errors;
  // Legal but suspicious: a prefix given to a city of another area code
  // (the city search will not list it), to an all-blank city record or to
  // a number past the records.
  std::vector<SourceError> warnings;
};

struct DumpResult {
  std::optional<SourceTexts> sources;  // set only when `errors` is empty
  std::vector<SourceError> errors;
};

BuildResult BuildImage(const SourceTexts& sources);
DumpResult DumpImage(const DataImage& image);

}  // namespace dialmap
