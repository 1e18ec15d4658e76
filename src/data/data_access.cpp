#include "data/data_access.h"

#include "data/data_layout.h"
#include "text/text_rules.h"

namespace dialmap {
namespace {

bool IsValidEntry(int area_index, int prefix) {
  return area_index >= 1 && area_index <= kAreaCodeCount && IsServedPrefix(prefix);
}

int16_t SafeRows(uint8_t rows) { return (rows == 43 || rows == 50) ? rows : 25; }

int16_t SafeColor(uint8_t color) { return static_cast<int16_t>(color & 15); }

char Byte(int value) { return static_cast<char>(static_cast<uint8_t>(value)); }

}  // namespace

uint8_t PrefixTableFile::ReadEntry(int area_index, int prefix) const {
  if (!IsValidEntry(area_index, prefix)) return 0;
  return static_cast<uint8_t>(file_.ReadAt(PrefixEntryOffset(area_index, prefix), 1)[0]);
}

std::string CityTableFile::ReadRecord(int city_number) const {
  return file_.ReadAt(CityRecordOffset(city_number), kCityRecordSize);
}

std::optional<int16_t> CityTableFile::FindNumber(std::string_view name) const {
  const std::string wanted = UpperCase(Trim(name));
  for (int16_t n = 1; n <= kCityCount; ++n) {
    if (CityRecordName(ReadRecord(n)) == wanted) return n;
  }
  return std::nullopt;
}

std::string CityRecordName(std::string_view record) { return UpperCase(TrimRight(record)); }

uint8_t ReadPrefixEntry(const DataPaths& paths, int16_t area_index, int16_t prefix) {
  return PrefixTableFile(paths).ReadEntry(area_index, prefix);
}

std::string ReadCityName(const DataPaths& paths, int16_t city_number) {
  return CityTableFile(paths).ReadRecord(city_number);
}

std::optional<int16_t> FindCityNumber(const DataPaths& paths, std::string_view name) {
  return CityTableFile(paths).FindNumber(name);
}

Status WritePrefixEntry(const DataPaths& paths, int16_t area_index, int16_t prefix,
                        uint8_t city_number) {
  if (!IsValidEntry(area_index, prefix) || city_number > kCityCount) {
    return Status::Error("Not a prefix entry that can be written");
  }
  return OverwriteBytes(paths.prefix_file, PrefixEntryOffset(area_index, prefix),
                        std::string(1, Byte(city_number)), *paths.calls);
}

Status SaveColors(const DataPaths& paths, int16_t highlight, int16_t foreground,
                  int16_t background) {
  const std::string bytes{Byte(highlight), Byte(foreground), Byte(background)};
  return OverwriteBytes(paths.prefix_file, kHighlightOffset, bytes, *paths.calls);
}

Status SaveScreenRows(const DataPaths& paths, int16_t rows) {
  return OverwriteBytes(paths.prefix_file, kScreenRowsOffset, std::string(1, Byte(rows)),
                        *paths.calls);
}

DisplaySettings LoadSettings(const DataPaths& paths) {
  const std::string block =
      ReadOnlyFile(paths.prefix_file, *paths.calls).ReadAt(kSettingsOffset, 4);
  auto byte = [&](size_t i) { return static_cast<uint8_t>(block[i]); };
  return DisplaySettings{SafeColor(byte(0)), SafeColor(byte(1)), SafeColor(byte(2)),
                         SafeRows(byte(3))};
}

}  // namespace dialmap
