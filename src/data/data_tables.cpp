/*
 * Reads prefix entries and city records by position, from files or from an image in memory, behind
 * the DataTables interface. FileTables and HeldTables share the Read templates, which need nothing
 * from a file but ReadAt; they differ in when the files are opened. OperationTables takes the
 * program's held tables when there are some and otherwise makes its own. CityRecord and CityTable
 * bring their bytes to a fixed size, so callers need not handle short data.
 */
#include "data/data_tables.h"

#include <algorithm>

#include "text/text_rules.h"

namespace dialmap {
namespace {

// Every number a prefix entry can hold, so that the table answers as the
// record reads of the same numbers would, also for a damaged file.
constexpr int kMaxCityNumber = 255;
// 255 records of 16 bytes make 4080, beyond the 3248 of a full city file; the CityTable
// constructor fills the difference with zeros.
constexpr size_t kTableBytes = kMaxCityNumber * kCityRecordSize;

bool IsRecordNumber(int city_number) { return city_number >= 1 && city_number <= kMaxCityNumber; }

PrefixBlock ToBlock(const std::string& bytes) {
  // Starts as zeros, so prefixes that a short input does not reach count as unassigned.
  PrefixBlock block{};
  std::copy_n(bytes.begin(), std::min(bytes.size(), block.size()), block.begin());
  return block;
}

// The reads every kind of tables makes, over any file with ReadAt.
template <class File>
uint8_t ReadEntry(const File& file, int area_index, int prefix) {
  // Without this test, area index 2 and prefix 200 would give offset 799, the spare byte of the
  // first block.
  if (!IsValidEntry(area_index, prefix)) return 0;
  return static_cast<uint8_t>(file.ReadAt(PrefixEntryOffset(area_index, prefix), 1)[0]);
}

template <class File>
PrefixBlock ReadBlock(const File& file, int area_index) {
  if (area_index < 1 || area_index > kAreaCodeCount) return PrefixBlock{};
  // Reads 799 bytes of the 800, which leaves out the spare byte; the block of area index 2 starts
  // at 800.
  return ToBlock(file.ReadAt(PrefixEntryOffset(area_index, kFirstPrefix), kPrefixCount));
}

// A record past the end of a short file reads as 16 zero bytes.
template <class File>
CityRecord ReadRecord(const File& file, int city_number) {
  // Numbers start at 1, as 0 would give offset -16. DataTables::Assigned answers 0 with the blank
  // record and never gets here.
  return CityRecord(file.ReadAt(CityRecordOffset(city_number), kCityRecordSize));
}

template <class File>
CityTable ReadCities(const File& file) {
  return CityTable(file.ReadAt(0, kTableBytes));
}

}  // namespace

CityRecord::CityRecord(std::string_view bytes) {
  bytes_.fill('\0');
  std::copy_n(bytes.begin(), std::min(bytes.size(), bytes_.size()), bytes_.begin());
}

std::string CityRecord::Name() const { return UpperCase(TrimRight(text())); }

CityTable::CityTable(std::string bytes) : bytes_(std::move(bytes)) {
  // Pads or cuts to 4080 bytes, so the substr in Record stays inside for every number it accepts:
  // record 255 starts at 4064.
  bytes_.resize(kTableBytes, '\0');
}

CityRecord CityTable::Record(int city_number) const {
  // Gives 16 zero bytes, not the blank record of a default CityRecord; NamesACity tells the two
  // apart.
  if (!IsRecordNumber(city_number)) return CityRecord(std::string_view());
  return CityRecord(std::string_view(bytes_).substr(CityRecordOffset(city_number), kCityRecordSize));
}

std::optional<int16_t> CityTable::Find(std::string_view name) const {
  const size_t first = name.find_first_not_of(' ');
  // A name of blanks only becomes empty, and then equals the Name of an all-blank record.
  if (first == std::string_view::npos) name = {};
  else name = name.substr(first, name.find_last_not_of(' ') - first + 1);
  if (name.size() > kCityRecordSize) return std::nullopt;  // longer than any record
  const std::string wanted = UpperCase(name);
  for (int16_t n = 1; n <= kCityCount; ++n) {
    // Counting upwards makes the lowest number win when two records carry the same name.
    if (Record(n).Name() == wanted) return n;
  }
  return std::nullopt;
}

const ReadOnlyFile& FileTables::Prefixes() const {
  // Opened by the first read and kept in the mutable member, so later reads of this operation use
  // the same open file.
  if (!prefixes_) prefixes_.emplace(paths_.prefix_file, *paths_.calls);
  return *prefixes_;
}

const ReadOnlyFile& FileTables::Cities_() const {
  if (!cities_) cities_.emplace(paths_.city_file, *paths_.calls);
  return *cities_;
}

uint8_t FileTables::Entry(int area_index, int prefix) const {
  if (!IsValidEntry(area_index, prefix)) return 0;  // no file opened for nothing
  return ReadEntry(Prefixes(), area_index, prefix);
}

PrefixBlock FileTables::Block(int area_index) const { return ReadBlock(Prefixes(), area_index); }
CityRecord FileTables::Record(int city_number) const { return ReadRecord(Cities_(), city_number); }
CityTable FileTables::Cities() const { return ReadCities(Cities_()); }

uint8_t HeldTables::Entry(int area_index, int prefix) const {
  return ReadEntry(prefixes_, area_index, prefix);
}

PrefixBlock HeldTables::Block(int area_index) const { return ReadBlock(prefixes_, area_index); }
CityRecord HeldTables::Record(int city_number) const { return ReadRecord(cities_, city_number); }
CityTable HeldTables::Cities() const { return ReadCities(cities_); }

uint8_t ImageTables::Entry(int area_index, int prefix) const {
  if (!IsValidEntry(area_index, prefix)) return 0;
  const auto offset = static_cast<size_t>(PrefixEntryOffset(area_index, prefix));
  // An entry past the end of a short image counts as unassigned.
  return offset < prefixes_.size() ? static_cast<uint8_t>(prefixes_[offset]) : 0;
}

PrefixBlock ImageTables::Block(int area_index) const {
  if (area_index < 1 || area_index > kAreaCodeCount) return PrefixBlock{};
  const auto offset = static_cast<size_t>(PrefixEntryOffset(area_index, kFirstPrefix));
  // substr throws when its start lies beyond the end, hence the test; a block that is only partly
  // there is cut by substr and filled up by ToBlock.
  return ToBlock(offset < prefixes_.size() ? prefixes_.substr(offset, kPrefixCount) : std::string());
}

OperationTables::OperationTables(const Program& p) : tables_(p.held_tables) {
  // The tables made here live in own_ and go with this object. They keep a reference to p.data, so
  // p must outlive it.
  if (tables_ == nullptr) tables_ = &own_.emplace(p.data);
}

}  // namespace dialmap
