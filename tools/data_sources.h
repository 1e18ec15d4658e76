// The two data files as text sources and back.
//
// Sources (UTF-8, one record a line, "#" lines are comments):
//   cities.csv    city number,name  -- 1..203, at most 16 code page 437
//                 characters; an unlisted number is an all-blank record
//   prefixes.csv  area code,prefix,city number  -- an unlisted prefix is 0
//   settings.csv  highlight|foreground|background|rows,value
// Building checks every line and reports every fault by file and line; it
// gives an image only when there is none. The spare last byte of each
// prefix block is always 0. Dumping gives the sources in their canonical
// form (comment header, records in file order, no unassigned prefixes and
// no blank cities), so that dump(build(canonical)) == canonical and
// build(dump(image)) == image. An image that sources cannot express (wrong
// size, a spare byte other than 0, a city number above 203, a setting out
// of range, code 0 in a name) is refused with its faults, not altered.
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
  // (the city search will not list it) or to an all-blank city record.
  std::vector<SourceError> warnings;
};

struct DumpResult {
  std::optional<SourceTexts> sources;  // set only when `errors` is empty
  std::vector<SourceError> errors;
};

BuildResult BuildImage(const SourceTexts& sources);
DumpResult DumpImage(const DataImage& image);
// What keeps an image from being dumped; empty for a sound one.
std::vector<SourceError> CheckImage(const DataImage& image);

}  // namespace dialmap
