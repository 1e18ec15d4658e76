// What the lookups read from the two data files, behind one interface:
//
//   DataTables      prefix entries one at a time or a whole block, city
//                   records one at a time or the whole table;
//   FileTables      the files of one operation: each is opened (shared
//                   lock) at its first read and closed when the operation
//                   ends, so the next operation sees any edit;
//   HeldTables      the files kept open for a short run that has no
//                   editor: every read takes the lock for itself and reads
//                   the file as it is at that moment;
//   ImageTables     both files as read whole at one moment, for a tool
//                   that answers from that snapshot;
//   OperationTables what one lookup reads from: the run's held files, or
//                   files of its own.
//
// A block or the city table comes in one positioned read.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "data/data_layout.h"
#include "data/program.h"
#include "platform/files.h"

namespace dialmap {

// The 16 bytes of a city record, exactly as stored. An unassigned prefix
// entry gives the all-blank record, which names no city.
class CityRecord {
 public:
  CityRecord() = default;
  explicit CityRecord(std::string_view bytes);  // cut or zero-padded to 16
  std::string_view text() const { return {bytes_.data(), bytes_.size()}; }
  // Trailing blanks cut, upper-cased: the name as shown and compared.
  std::string Name() const;
  bool NamesACity() const { return text().find_last_not_of(' ') != std::string_view::npos; }

 private:
  static constexpr std::array<char, kCityRecordSize> kBlank = {
      ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  std::array<char, kCityRecordSize> bytes_ = kBlank;
};

// The entries of prefixes 201..999 of one area code block.
using PrefixBlock = std::array<uint8_t, kPrefixCount>;

// All records, read at once: the 203 of the file, and zeros for any number
// up to 255 past its end.
class CityTable {
 public:
  explicit CityTable(std::string bytes);  // zero-padded
  CityRecord Record(int city_number) const;
  // The first record of 1..203 whose name equals `name` trimmed at both ends and
  // upper-cased.
  std::optional<int16_t> Find(std::string_view name) const;

 private:
  std::string bytes_;
};

class DataTables {
 public:
  virtual ~DataTables() = default;
  // City number of area code index 1..8 and prefix 201..999; 0 for any
  // other (the spare byte of a block is never read).
  virtual uint8_t Entry(int area_index, int prefix) const = 0;
  virtual PrefixBlock Block(int area_index) const = 0;
  virtual CityRecord Record(int city_number) const = 0;
  virtual CityTable Cities() const = 0;

  // The record an entry points to; the blank record, and no read, for 0.
  CityRecord Assigned(uint8_t city_number) const {
    return city_number != 0 ? Record(city_number) : CityRecord();
  }
};

class FileTables : public DataTables {
 public:
  explicit FileTables(const DataPaths& paths) : paths_(paths) {}
  uint8_t Entry(int area_index, int prefix) const override;
  PrefixBlock Block(int area_index) const override;
  CityRecord Record(int city_number) const override;
  CityTable Cities() const override;

 private:
  const ReadOnlyFile& Prefixes() const;
  const ReadOnlyFile& Cities_() const;

  const DataPaths& paths_;
  mutable std::optional<ReadOnlyFile> prefixes_;  // closed after the city file
  mutable std::optional<ReadOnlyFile> cities_;
};

class HeldTables : public DataTables {
 public:
  explicit HeldTables(const DataPaths& paths)
      : prefixes_(paths.prefix_file, *paths.calls), cities_(paths.city_file, *paths.calls) {}
  uint8_t Entry(int area_index, int prefix) const override;
  PrefixBlock Block(int area_index) const override;
  CityRecord Record(int city_number) const override;
  CityTable Cities() const override;

 private:
  HeldFile prefixes_;
  HeldFile cities_;
};

class ImageTables : public DataTables {
 public:
  // The bytes of dialmap.dat and dmcity.dat; a short one reads as zeros
  // past its end, as the file would.
  ImageTables(std::string prefix_file, std::string city_file)
      : prefixes_(std::move(prefix_file)), cities_(std::move(city_file)) {}
  uint8_t Entry(int area_index, int prefix) const override;
  PrefixBlock Block(int area_index) const override;
  CityRecord Record(int city_number) const override { return cities_.Record(city_number); }
  CityTable Cities() const override { return cities_; }

 private:
  std::string prefixes_;
  CityTable cities_;
};

class OperationTables {
 public:
  explicit OperationTables(const Program& p);
  const DataTables& get() const { return *tables_; }

 private:
  std::optional<FileTables> own_;
  const DataTables* tables_;
};

}  // namespace dialmap
