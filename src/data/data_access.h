// Reading and writing the two data files. Every call opens the file it
// needs, transfers its bytes and closes it; nothing is cached, so a write
// is seen by the very next read. An operation that needs several reads
// holds the file open through one of the table objects for its duration.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "data/program.h"
#include "platform/files.h"
#include "platform/status.h"

namespace dialmap {

// The prefix table file, open for one operation.
class PrefixTableFile {
 public:
  explicit PrefixTableFile(const DataPaths& paths) : file_(paths.prefix_file, *paths.calls) {}
  // City number of area code index 1..8 and prefix 201..999; 0 for any
  // other index or prefix (the spare byte of a block is never read).
  uint8_t ReadEntry(int area_index, int prefix) const;

 private:
  ReadOnlyFile file_;
};

// The city table file, open for one operation.
class CityTableFile {
 public:
  explicit CityTableFile(const DataPaths& paths) : file_(paths.city_file, *paths.calls) {}
  // The 16 bytes of record `city_number`, exactly as stored.
  std::string ReadRecord(int city_number) const;
  // The record a prefix entry points to; the empty text, and no read, for
  // an unassigned entry (0).
  std::string ReadAssigned(uint8_t city_number) const {
    return city_number != 0 ? ReadRecord(city_number) : std::string();
  }
  // The first record 1..203 whose text, right-trimmed and upper-cased,
  // equals `name` trimmed at both ends and upper-cased.
  std::optional<int16_t> FindNumber(std::string_view name) const;

 private:
  ReadOnlyFile file_;
};

// A record's name as shown and compared: trailing blanks cut, upper-cased.
std::string CityRecordName(std::string_view record);

uint8_t ReadPrefixEntry(const DataPaths& paths, int16_t area_index, int16_t prefix);
std::string ReadCityName(const DataPaths& paths, int16_t city_number);
std::optional<int16_t> FindCityNumber(const DataPaths& paths, std::string_view name);

Status WritePrefixEntry(const DataPaths& paths, int16_t area_index, int16_t prefix,
                        uint8_t city_number);
Status SaveColors(const DataPaths& paths, int16_t highlight, int16_t foreground,
                  int16_t background);
Status SaveScreenRows(const DataPaths& paths, int16_t rows);

// The settings block, made safe for the screen: rows other than 25, 43 or
// 50 are taken as 25, colours keep their low four bits. The file is not
// changed.
DisplaySettings LoadSettings(const DataPaths& paths);

}  // namespace dialmap
